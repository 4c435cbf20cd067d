// The saved master volume: any file reads to a number without harm, and a number written
// reads back to the same text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "audio/MasterVolumeFile.h"

namespace {

std::string ScratchPath() {
  return "/tmp/orx_master_volume_fuzz_" + std::to_string(::getpid()) + ".txt";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = ScratchPath();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  Framework::RewrittenFile file;
  const float volume = Framework::LoadMasterVolume(path, file);
  std::string reason;
  if (!Framework::SaveMasterVolume(path, volume, file, reason)) std::abort();
  const float saved = Framework::LoadMasterVolume(path, file);
  if (Framework::MasterVolumeText(saved) != Framework::MasterVolumeText(volume)) std::abort();
  std::remove(path.c_str());
  return 0;
}
