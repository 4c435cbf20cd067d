/*
 * Writes a tiny 64-bit shared object to a scratch folder, once whole and then with changed offsets
 * or sizes, and checks the verdict of Platform::IsCompleteSharedObject on each. The unchanged
 * module fits its file exactly, so the changed fields alone decide the verdict.
 */
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/SharedLibrary.h"
#include "support/TestFolders.h"

namespace {

// A 64-bit shared object header followed by one loadable segment header, as the loader sees them.
struct TinyModule {
  Elf64_Ehdr header{};
  Elf64_Phdr segment{};

  TinyModule() {
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_type = ET_DYN;
    header.e_phoff = sizeof(Elf64_Ehdr);
    header.e_phnum = 1;
    header.e_phentsize = sizeof(Elf64_Phdr);
    segment.p_type = PT_LOAD;
    // 64 + 56 = 120 bytes, and p_offset stays 0, so the segment ends exactly where the file does
    // and one more byte is too many.
    segment.p_filesz = sizeof(TinyModule);
  }
  std::string Bytes() const { return std::string(reinterpret_cast<const char*>(this), sizeof *this); }
};

TEST(SharedLibrary, TheCompletenessCheckCannotBeFooledByOffsetsThatWrap) {
  struct Case {
    const char* what;
    void (*change)(TinyModule&);
    bool complete;
  };
  const Case cases[] = {
      {"whole", [](TinyModule&) {}, true},
      {"segment past the end", [](TinyModule& m) { m.segment.p_filesz += 1; }, false},
      {"segment offset and size wrap to a small end",
       [](TinyModule& m) {
         // 2^64 - 16 plus 32 wraps to 16, which lies inside the 120 bytes; a check of the bare sum
         // would pass.
         m.segment.p_offset = UINT64_MAX - 15;
         m.segment.p_filesz = 32;
       },
       false},
      {"section table offset wraps",
       [](TinyModule& m) {
         // Here 2^64 - 64 plus one entry of 80 bytes also wraps to 16.
         m.header.e_shoff = UINT64_MAX - 63;
         m.header.e_shnum = 1;
         m.header.e_shentsize = 80;
       },
       false},
  };
  OrxTest::ScratchFolder folder;
  for (const Case& c : cases) {
    TinyModule module;
    c.change(module);
    OrxTest::WriteWholeFile(folder / "module.so", module.Bytes());
    std::string reason;
    EXPECT_EQ(Platform::IsCompleteSharedObject(folder / "module.so", reason), c.complete) << c.what << ": " << reason;
  }
}

}  // namespace
