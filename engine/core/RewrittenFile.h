#pragma once
#include <string>

namespace Framework {

// A file the engine reads at start and writes back later (saved values, the master volume, the
// sprite tables). One that exists but was not read whole (it could not be read, or an entry was
// damaged) keeps its bytes: while the table is as it was read nothing is written, and once the
// table changes the new text goes beside the file as "<file>.new", so the entries that could not
// be read are never written over.
class RewrittenFile {
 public:
  static constexpr const char* kBesideSuffix = ".new";

  // After a read: whether the file was read whole (a missing or empty file is), why not, and
  // the text the table as read would be written as. A file not read whole gets one log line.
  void Read(const std::string& path, bool whole, const std::string& why, std::string textAsRead);
  bool ReadWhole() const { return mWhole; }

  // Where the table's text is to be written: the path itself for a file read whole, empty when
  // nothing is to be written, "<path>.new" once the table changed (logged the first time).
  std::string SaveTarget(const std::string& path, const std::string& text) const;

 private:
  bool mWhole = true;
  std::string mTextAsRead;
  mutable bool mToldBeside = false;
};

}  // namespace Framework
