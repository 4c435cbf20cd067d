#pragma once
#include <string>
#include <vector>

namespace Framework {

class Component;
class Composition;

// A game object as the script module and the components see it. Called by slot position: the
// order is a contract.
class IComposition {
 public:
  virtual Component* GetComponent(int typeId) const = 0;
  virtual Composition* GetParent() const = 0;
  virtual std::vector<Composition*> GetChildren() const = 0;
  virtual bool* GetActive() = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual int GetTag() const = 0;
  virtual std::string& GetName() = 0;

 protected:
  ~IComposition() = default;
};

}  // namespace Framework
