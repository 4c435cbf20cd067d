/*
 * Gives tests a temporary folder, an environment variable or a working folder that is undone when
 * its object is destroyed, and reads and writes whole files.
 */
#include "support/TestFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace OrxTest {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the X's in place, so pattern then holds the real name. If it fails, mPath
  // stays empty and the destructor removes nothing.
  std::string pattern = (fs::temp_directory_path() / "orx-test-XXXXXX").string();
  if (mkdtemp(pattern.data())) mPath = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  if (!mPath.empty()) fs::remove_all(mPath, error);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : mName(name) {
  const char* old = std::getenv(name);
  // Tells an unset variable from an empty one, so the destructor can unset it again.
  mHadValue = old != nullptr;
  if (old) mOldValue = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (mHadValue) setenv(mName.c_str(), mOldValue.c_str(), 1);
  else unsetenv(mName.c_str());
}

ScopedWorkingFolder::ScopedWorkingFolder(const std::string& folder) : mOldFolder(fs::current_path().string()) {
  fs::create_directories(folder);
  fs::current_path(folder);
}

ScopedWorkingFolder::~ScopedWorkingFolder() {
  std::error_code error;
  fs::current_path(mOldFolder, error);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

}  // namespace OrxTest
