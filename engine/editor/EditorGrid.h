#pragma once

namespace Framework {

class DebugDraw;

inline constexpr int kGridHalfExtent = 10;
inline constexpr float kGridAxisLength = 5.0f;

// The editor's ground grid on y = 0 (lines at -10 .. 9 in x and z, each 20 long; there is no
// line at +10) and the red, green and blue axis arrows from the origin.
void QueueEditorGrid(DebugDraw& draw);

}  // namespace Framework
