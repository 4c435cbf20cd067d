#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace Platform {

SharedLibrary::~SharedLibrary() { Close(); }

bool SharedLibrary::Open(const std::string& path, std::string& error) {
  Close();
  // A path without a slash would be searched for in the library path instead.
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  mHandle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle) {
    const char* reason = dlerror();
    error = reason ? reason : "unknown error";
    return false;
  }
  return true;
}

void SharedLibrary::Close() {
  if (mHandle) dlclose(mHandle);
  mHandle = nullptr;
}

void* SharedLibrary::Symbol(const char* name) const { return mHandle ? dlsym(mHandle, name) : nullptr; }

bool SharedLibrary::IsLoaded(const std::string& path) {
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

}  // namespace Platform
