#pragma once
#include <string>

// A loaded shared object and its symbols.
namespace Platform {

class SharedLibrary {
 public:
  SharedLibrary() = default;
  ~SharedLibrary();  // Close()
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Loads with every symbol bound now, kept local to this library; false with the reason.
  bool Open(const std::string& path, std::string& error);
  void Close();
  bool IsOpen() const { return mHandle != nullptr; }
  // Null when the library has no such symbol.
  void* Symbol(const char* name) const;

  // True while some library of that path is still mapped into the process.
  static bool IsLoaded(const std::string& path);

 private:
  void* mHandle = nullptr;
};

}  // namespace Platform
