#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/Paths.h"

namespace Platform {

namespace {

std::string SystemError() { return std::strerror(errno); }

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// The mode of the file being replaced, or the one a freshly created file would get (mkstemp
// makes its file private to the owner).
mode_t ModeForTarget(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) return existing.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary file of a save is "<target>.tmp-" and six characters from mkstemp.
bool IsTemporaryName(const std::string& name) {
  const size_t suffix = name.rfind(kTemporaryInfix);
  if (suffix == std::string::npos || suffix == 0) return false;
  const std::string random = name.substr(suffix + std::strlen(kTemporaryInfix));
  if (random.size() != 6) return false;
  for (char c : random)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void RemoveStaleTemporaryFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code listing;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator entry(folder, listing), end; !listing && entry != end; entry.increment(listing)) {
    std::error_code error;
    if (!IsTemporaryName(entry->path().filename().string()) || !entry->is_regular_file(error)) continue;
    const auto written = entry->last_write_time(error);
    if (!error && now - written > kStaleTemporaryAge) fs::remove(entry->path(), error);
  }
}

namespace {

// A temporary file beside the target is filled, synced and renamed over the target, so the
// target is either the old file or the whole new one. The reason on failure goes to `reason`.
using FillTemporaryFile = std::function<bool(int fd)>;

// Copied with read and write rather than std::filesystem::copy_file, which reports every failed
// write as an input/output error: a full disk has to be named as such.
bool CopyFileInto(int fd, const std::string& source, std::string& reason) {
  const int input = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) {
    reason = SystemError();
    return false;
  }
  struct stat status {};
  if (::fstat(input, &status) != 0 || !S_ISREG(status.st_mode)) {
    reason = "not a regular file";
    ::close(input);
    return false;
  }
  char buffer[64 * 1024];
  bool copied = true;
  while (copied) {
    const ssize_t got = ::read(input, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 && errno == EINTR) continue;
    copied = got > 0 && WriteAll(fd, buffer, size_t(got));
    if (!copied) reason = SystemError();
  }
  ::close(input);
  return copied;
}

bool ReplaceFile(const std::string& path, std::string& reason, const FillTemporaryFile& fill) {
  RemoveStaleTemporaryFiles(Platform::FolderOf(path));
  std::string tempPath = path + kTemporaryInfix + "XXXXXX";
  const int fd = ::mkstemp(tempPath.data());
  if (fd < 0) {
    reason = SystemError();
    return false;
  }
  bool written = fill(fd);
  if (!written && reason.empty()) reason = SystemError();
  if (written && ::fchmod(fd, ModeForTarget(path)) != 0) {
    written = false;
    reason = SystemError();
  }
  if (written && ::fsync(fd) != 0) {
    written = false;
    reason = SystemError();
  }
  if (::close(fd) != 0 && written) {
    written = false;
    reason = SystemError();
  }
  if (written && ::rename(tempPath.c_str(), path.c_str()) != 0) {
    written = false;
    reason = SystemError();
  }
  if (!written) {
    ::unlink(tempPath.c_str());
    return false;
  }
  SyncFolder(Platform::FolderOf(path));
  return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& text, std::string& reason) {
  return ReplaceFile(path, reason, [&](int fd) { return WriteAll(fd, text.data(), text.size()); });
}

bool ReplaceFileWithCopy(const std::string& source, const std::string& path, std::string& reason) {
  return ReplaceFile(path, reason, [&](int fd) { return CopyFileInto(fd, source, reason); });
}

}  // namespace Platform
