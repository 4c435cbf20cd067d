#pragma once
#include <cstdint>
#include <new>

#include "objects/Component.h"
#include "objects/MemoryPool.h"

namespace Framework {

// Makes components of one type in a pool, stamping the type id.
class ComponentCreator {
 public:
  explicit ComponentCreator(int32_t typeId) : mTypeId(typeId) {}
  virtual ~ComponentCreator() = default;
  // A default component in a block of the pool; null (nothing constructed) when the pool is full.
  virtual Component* Create(Allocator& pool) = 0;
  // A copy of source (a component of this type) in a block of the pool; null when full.
  virtual Component* Clone(Allocator& pool, const Component* source) = 0;
  // A fresh pool for components of this type.
  virtual Allocator* MakePool(uint32_t capacity) = 0;

  int32_t mTypeId;
};

template <typename T>
class ComponentCreatorType final : public ComponentCreator {
 public:
  explicit ComponentCreatorType(int32_t typeId) : ComponentCreator(typeId) {}

  Component* Create(Allocator& pool) override {
    void* block = pool.Allocate(uint32_t(sizeof(T)), 8);
    if (!block) return nullptr;
    return Stamp(new (block) T());
  }

  Component* Clone(Allocator& pool, const Component* source) override {
    const T* typedSource = dynamic_cast<const T*>(source);
    if (!typedSource) return nullptr;
    void* block = pool.Allocate(uint32_t(sizeof(T)), 8);
    if (!block) return nullptr;
    return Stamp(new (block) T(*typedSource));
  }

  Allocator* MakePool(uint32_t capacity) override { return new MemoryPool<T>(capacity); }

 private:
  Component* Stamp(T* component) {
    component->mNext = nullptr;
    component->mTypeId = mTypeId;
    return component;
  }
};

}  // namespace Framework
