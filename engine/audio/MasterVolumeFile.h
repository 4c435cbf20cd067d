#pragma once
#include <string>

#include "core/RewrittenFile.h"

// The saved master volume: a text file holding one number (the first number is all that is
// read; anything after it is ignored).
namespace Framework {

inline constexpr const char* kSettingsDataPath = "Resources/SavedData/SettingsData.txt";

// The first number of the text; false (volume untouched) when the text does not start with one.
// The value is not clamped.
bool ParseMasterVolume(const std::string& text, float& volume);
// The volume in the stream's default form (up to six significant digits) and a line feed.
std::string MasterVolumeText(float volume);

// The file's volume, or 1 when the file is missing or holds no number; file learns whether it
// was read whole (one that cannot be read, or starts with something else, is kept).
float LoadMasterVolume(const std::string& path, RewrittenFile& file);
// Replaces the file whole (its folder is made when missing); false with the reason when it could
// not be written (the old file stays). A file not read whole is kept (see RewrittenFile).
bool SaveMasterVolume(const std::string& path, float volume, const RewrittenFile& file, std::string& reason);

}  // namespace Framework
