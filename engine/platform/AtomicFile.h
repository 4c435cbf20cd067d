#pragma once
#include <chrono>
#include <string>

namespace Platform {

// A save writes "<target>.tmp-XXXXXX" first. One that a kill interrupted leaves that file behind;
// the next save into the folder removes such files once they are this old (a younger one may be
// another program's save in progress).
inline constexpr std::chrono::minutes kStaleTemporaryAge{2};
inline constexpr const char* kTemporaryInfix = ".tmp-";
void RemoveStaleTemporaryFiles(const std::string& folder);

// Writes the text to a temporary file beside the target and renames it over the target, so the
// target is either the old file or the whole new one; false with the reason when anything failed
// (the old file is then untouched).
bool ReplaceFileContents(const std::string& path, const std::string& text, std::string& reason);

// The same for a copy of another file: the source is copied into a temporary file beside the
// target, which is then renamed over it. False with the reason when anything failed.
bool ReplaceFileWithCopy(const std::string& source, const std::string& path, std::string& reason);

}  // namespace Platform
