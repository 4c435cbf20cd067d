/*
 * Checks an ELF file's layout before dlopen sees it, then holds the handle until Close or
 * destruction. Open closes the former library first, so after a failed Open the object is empty.
 * Pointers obtained from Symbol must not be used once the library has been closed.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace Platform {

namespace {

// True when [offset, offset + length) lies inside a file of that size; no sum can wrap.
bool FitsInFile(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

}  // namespace

bool IsCompleteSharedObject(const std::string& path, std::string& reason) {
  // Opened at its end, so that tellg gives the file size.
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
  // Counts and entry sizes are 16-bit, so their products cannot wrap.
  const uint64_t sectionTableSize = uint64_t(header.e_shnum) * header.e_shentsize;
  const uint64_t segmentTableSize = uint64_t(header.e_phnum) * header.e_phentsize;
  // The entry size must match because the table is read straight into Elf64_Phdr objects. As an
  // example of the range test, offset 900 and length 200 in a file of 1000 bytes fail, since 200
  // exceeds the remaining 100.
  if (!FitsInFile(header.e_shoff, sectionTableSize, size) || !FitsInFile(header.e_phoff, segmentTableSize, size) ||
      header.e_phentsize != sizeof(Elf64_Phdr)) {
    reason = path + ": the file is truncated";
    return false;
  }
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  file.seekg(std::streamoff(header.e_phoff));
  file.read(reinterpret_cast<char*>(segments.data()), std::streamsize(segments.size() * sizeof(Elf64_Phdr)));
  // Only PT_LOAD segments are mapped. The size in the file is tested, not the size in memory,
  // which may be larger because of zero-filled data.
  for (const Elf64_Phdr& segment : segments)
    if (segment.p_type == PT_LOAD && !FitsInFile(segment.p_offset, segment.p_filesz, size)) {
      reason = path + ": the file is truncated";
      return false;
    }
  return bool(file);
}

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
  // Drops one reference; the library stays mapped while other handles hold it.
  if (mHandle) dlclose(mHandle);
  mHandle = nullptr;
}

void* SharedLibrary::Symbol(const char* name) const { return mHandle ? dlsym(mHandle, name) : nullptr; }

bool SharedLibrary::IsLoaded(const std::string& path) {
  // Same rule as in Open, so both name the same file.
  const std::string loadPath = path.find('/') == std::string::npos ? "./" + path : path;
  void* handle = dlopen(loadPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  // RTLD_NOLOAD loads nothing, yet a handle it returns counts as a reference that has to be given
  // back.
  dlclose(handle);
  return true;
}

}  // namespace Platform
