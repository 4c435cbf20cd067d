#pragma once
#include <sys/resource.h>

#include <csignal>

// A write failure injected the way the system makes one: while it lives, a write that would take
// a file past the limit fails with EFBIG (as a full disk fails with ENOSPC) instead of raising
// SIGXFSZ. The process's own limit and signal handling come back when it goes.
namespace OrxTest {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &mSaved);
    mSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = mSaved;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mSaved);
    std::signal(SIGXFSZ, mSavedHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit mSaved{};
  void (*mSavedHandler)(int) = SIG_DFL;
};

}  // namespace OrxTest
