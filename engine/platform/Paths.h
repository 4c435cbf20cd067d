#pragma once
#include <string>

namespace Platform {

// $XDG_DOCUMENTS_DIR, else $HOME/Documents; empty when neither can be told.
std::string DocumentsFolder();

// Content paths are written with backslashes in places; every open goes through this.
std::string NormalizeSeparators(std::string path);

}  // namespace Platform
