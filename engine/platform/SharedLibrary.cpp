#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace Platform {

namespace {

// The loader maps a shared object's segments without checking that the file holds them, and a
// truncated file then faults when its code runs. Checks that every segment and the section
// table lie inside the file; the reason says what is wrong.
bool IsCompleteSharedObject(const std::string& path, std::string& reason) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    reason = path + ": cannot be read";
    return false;
  }
  const uint64_t size = uint64_t(file.tellg());
  Elf64_Ehdr header{};
  file.seekg(0);
  if (size < sizeof header || !file.read(reinterpret_cast<char*>(&header), sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_type != ET_DYN) {
    reason = path + ": not a 64-bit shared object";
    return false;
  }
  const uint64_t sectionTableEnd = header.e_shoff + uint64_t(header.e_shnum) * header.e_shentsize;
  const uint64_t segmentTableEnd = header.e_phoff + uint64_t(header.e_phnum) * header.e_phentsize;
  if (sectionTableEnd > size || segmentTableEnd > size || header.e_phentsize != sizeof(Elf64_Phdr)) {
    reason = path + ": the file is truncated";
    return false;
  }
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  file.seekg(std::streamoff(header.e_phoff));
  file.read(reinterpret_cast<char*>(segments.data()), std::streamsize(segments.size() * sizeof(Elf64_Phdr)));
  for (const Elf64_Phdr& segment : segments)
    if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > size) {
      reason = path + ": the file is truncated";
      return false;
    }
  return bool(file);
}

}  // namespace

SharedLibrary::~SharedLibrary() { Close(); }

bool SharedLibrary::Open(const std::string& path, std::string& error) {
  Close();
  // A path without a slash would be searched for in the library path instead.
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  if (!IsCompleteSharedObject(loadPath, error)) return false;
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
