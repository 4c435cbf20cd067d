#pragma once
#include <string>
#include <string_view>

#include "graphics/MeshFile.h"

namespace Assets {

// Reads a Wavefront OBJ text: "v", "vt" and "vn" lines and "f" faces of three or more corners
// (v, v/vt, v//vn or v/vt/vn, negative numbers counting back from the latest entry); polygons
// are split into fans. Each distinct corner becomes one vertex; vertices without a normal get
// the area-weighted normal of their faces. Other lines (groups, materials, smoothing) are
// skipped. False with the reason and the line number on a bad line or a reference out of range.
bool ParseObjText(std::string_view text, Framework::MeshData& mesh, std::string& error);
bool ReadObjFile(const std::string& path, Framework::MeshData& mesh, std::string& error);

}  // namespace Assets
