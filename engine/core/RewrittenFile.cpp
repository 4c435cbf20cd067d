/*
 * Picks where a table's text may be saved, from the outcome of the last read: Read stores that
 * outcome with the text as read, and SaveTarget checks the new text against both.
 */
#include "core/RewrittenFile.h"

#include <utility>

#include "core/Logger.h"

namespace Framework {

void RewrittenFile::Read(const std::string& path, bool whole, const std::string& why, std::string textAsRead) {
  mWhole = whole;
  mTextAsRead = std::move(textAsRead);
  mToldBeside = false;
  if (!whole)
    LogLinef("%s was not read whole (%s): what was read is used, and the file is kept as it is; a changed table "
             "is saved beside it as %s%s.",
             path.c_str(), why.c_str(), path.c_str(), kBesideSuffix);
}

std::string RewrittenFile::SaveTarget(const std::string& path, const std::string& text) const {
  if (mWhole) return path;
  if (text == mTextAsRead) return {};
  const std::string beside = path + kBesideSuffix;
  if (!mToldBeside)
    LogLinef("%s was not read whole and is kept; the changed table is saved as %s.", path.c_str(), beside.c_str());
  // Mutable, so this const method can hold the log to one line per Read.
  mToldBeside = true;
  return beside;
}

}  // namespace Framework
