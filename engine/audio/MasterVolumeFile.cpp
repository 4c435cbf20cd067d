/*
 * Turns the master volume into one line of text and back, with parsing and formatting kept apart
 * from the file access that Load and Save add.
 */
#include "audio/MasterVolumeFile.h"

#include <fstream>
#include <sstream>

#include "platform/AtomicFile.h"

namespace Framework {

namespace {
constexpr size_t kReadBytes = 256;
}  // namespace

bool ParseMasterVolume(const std::string& text, float& volume) {
  std::istringstream stream(text);
  // A failed extraction can write 0 to its target, so the caller's volume is set only after
  // success.
  float parsed = 0.0f;
  if (!(stream >> parsed)) return false;
  volume = parsed;
  return true;
}

std::string MasterVolumeText(float volume) {
  std::ostringstream stream;
  stream << volume << '\n';
  return stream.str();
}

float LoadMasterVolume(const std::string& path) {
  float volume = 1.0f;
  std::ifstream file(path);
  if (!file) return volume;
  // The number is at the start; a long file is not read whole for it.
  std::string start(kReadBytes, '\0');
  file.read(start.data(), std::streamsize(start.size()));
  // Cuts the buffer to the bytes really read; a four-byte file leaves four characters.
  start.resize(size_t(file.gcount()));
  // The result can be ignored, since failure leaves the default of 1.
  ParseMasterVolume(start, volume);
  return volume;
}

bool SaveMasterVolume(const std::string& path, float volume, std::string& reason) {
  return Platform::ReplaceFileContents(path, MasterVolumeText(volume), reason);
}

}  // namespace Framework
