// The completeness check that runs before a script module is loaded. The bytes are never loaded:
// only the check reads them. A file it passes has its segment table and every loadable segment
// inside it (checked here in 128-bit sums, which cannot wrap).
#include <elf.h>

#include <cstring>

#include "FuzzSupport.h"
#include "platform/SharedLibrary.h"

namespace {

__extension__ typedef unsigned __int128 Wide;

bool Inside(Wide offset, Wide length, size_t size) { return offset + length <= size; }

void CheckSegmentsInside(const uint8_t* data, size_t size) {
  Elf64_Ehdr header;
  std::memcpy(&header, data, sizeof header);
  OrxFuzz::Check(Inside(header.e_phoff, uint64_t(header.e_phnum) * sizeof(Elf64_Phdr), size) &&
                     Inside(header.e_shoff, uint64_t(header.e_shnum) * header.e_shentsize, size),
                 "a module whose header tables pass the end was taken as complete");
  for (size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, data + header.e_phoff + i * sizeof segment, sizeof segment);
    OrxFuzz::Check(segment.p_type != PT_LOAD || Inside(segment.p_offset, segment.p_filesz, size),
                   "a module whose segment passes the end was taken as complete");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = OrxFuzz::ScratchPath("module.so");
  OrxFuzz::WriteFile(input, data, size);
  std::string reason;
  if (Platform::IsCompleteSharedObject(input, reason)) CheckSegmentsInside(data, size);
  return 0;
}
