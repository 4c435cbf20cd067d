#pragma once
#include <string>

namespace Platform {

// $XDG_DOCUMENTS_DIR, else $HOME/Documents; empty when neither can be told.
std::string DocumentsFolder();

// The folder part of a path: "." for a bare file name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Content paths are written with backslashes in places; every open goes through this.
std::string NormalizeSeparators(std::string path);

}  // namespace Platform
