#pragma once
#include <string>

// A loaded shared object and its symbols.
namespace Platform {

// The loader maps a shared object's segments without checking that the file holds them, and a
// truncated file then faults when its code runs. True when the file is a 64-bit shared object
// whose segments and section table lie inside it; otherwise false with what is wrong.
bool IsCompleteSharedObject(const std::string& path, std::string& reason);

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
