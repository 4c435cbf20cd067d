#pragma once
#include <string>

namespace Platform {

// $XDG_DOCUMENTS_DIR, else $HOME/Documents; empty when neither can be told.
std::string DocumentsFolder();

// The folder part of a path: "." for a bare file name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Creates the path's folder when it is missing (one level: its own folder must exist). False
// with the reason when it is missing and could not be made.
bool CreateFolderOf(const std::string& path, std::string& reason);

// Content paths are written with backslashes in places; every open goes through this.
std::string NormalizeSeparators(std::string path);

}  // namespace Platform
