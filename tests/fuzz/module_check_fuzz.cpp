// The completeness check that runs before a script module is loaded. The bytes are never loaded:
// only the check reads them.
#include "FuzzSupport.h"
#include "platform/SharedLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = OrxFuzz::ScratchPath("module.so");
  OrxFuzz::WriteFile(input, data, size);
  std::string reason;
  Platform::IsCompleteSharedObject(input, reason);
  return 0;
}
