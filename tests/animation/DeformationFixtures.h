#pragma once
#include <initializer_list>
#include <sstream>
#include <string>

namespace OrxTest {

// Frame k puts vertex i at (k, i, 0), so an uploaded x reads as the interpolated frame number.
inline std::string DeformationText(int vertexCount, int frameCount) {
  std::ostringstream text;
  text << "made by hand\nVertices " << vertexCount << "\nFrames " << frameCount << "\n";
  for (int k = 0; k < frameCount; ++k)
    for (int i = 0; i < vertexCount; ++i) text << k << " " << i << " 0\n";
  return text.str();
}

// An optimized deformation of the listed vertices: frame k puts each at (k, 7, 0).
inline std::string OptimizedText(std::initializer_list<int> indices, int frameCount) {
  std::ostringstream text;
  text << "made by hand\nIndices " << indices.size() << "\n";
  for (int index : indices) text << index << " ";
  text << "\nFrames " << frameCount << "\n";
  for (int k = 0; k < frameCount; ++k)
    for (size_t i = 0; i < indices.size(); ++i) text << k << " 7 0\n";
  return text.str();
}

}  // namespace OrxTest
