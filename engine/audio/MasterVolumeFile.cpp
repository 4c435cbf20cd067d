/*
 * Reads and writes the one-number text file that holds the master volume. Loading tells a
 * RewrittenFile whether the file was read whole, and saving asks that same object where the text
 * may go, so a save needs the object its load filled in.
 */
#include "audio/MasterVolumeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace Framework {

namespace {
constexpr size_t kReadBytes = 256;
}  // namespace

bool ParseMasterVolume(const std::string& text, float& volume) {
  std::istringstream stream(text);
  float parsed = 0.0f;
  // Extraction skips leading white space and stops after the number, so " 0.5 abc" gives 0.5.
  if (!(stream >> parsed)) return false;
  volume = parsed;
  return true;
}

std::string MasterVolumeText(float volume) {
  std::ostringstream stream;
  stream << volume << '\n';
  return stream.str();
}

float LoadMasterVolume(const std::string& path, RewrittenFile& file) {
  float volume = 1.0f;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  // A missing file is reported as read whole, unlike one that exists but cannot be opened.
  if (!stream && errno == ENOENT) {
    file.Read(path, true, {}, {});
    return volume;
  }
  // The number is at the start; a long file is not read whole for it.
  std::string start(kReadBytes, '\0');
  const size_t got = stream ? std::fread(start.data(), 1, start.size(), stream) : 0;
  const bool read = stream && !std::ferror(stream);
  // The error text is taken before fclose, which may change errno.
  const std::string reason = read ? std::string() : std::strerror(errno);
  if (stream) std::fclose(stream);
  start.resize(got);
  if (!read) {
    file.Read(path, false, "it cannot be read: " + reason, MasterVolumeText(volume));
    return volume;
  }
  // A blank file also counts as read whole, and the volume stays 1.
  const bool blank = start.find_first_not_of(" \t\r\n") == std::string::npos;
  const bool whole = ParseMasterVolume(start, volume) || blank;
  file.Read(path, whole, "it does not start with a number", MasterVolumeText(volume));
  return volume;
}

bool SaveMasterVolume(const std::string& path, float volume, const RewrittenFile& file, std::string& reason) {
  const std::string text = MasterVolumeText(volume);
  const std::string target = file.SaveTarget(path, text);
  if (target.empty()) return true;  // not read whole and unchanged: the file stays as it is
  return Platform::CreateFolderOf(target, reason) && Platform::ReplaceFileContents(target, text, reason);
}

}  // namespace Framework
