/*
 * Queues white grid lines and three coloured axis arrows through DebugDraw, with both sizes taken
 * from the header's constants.
 */
#include "editor/EditorGrid.h"

#include "graphics/DebugDraw.h"

namespace Framework {

void QueueEditorGrid(DebugDraw& draw) {
  const uint32_t white = DebugDraw::PackColor(255, 255, 255, 255);
  const float extent = float(kGridHalfExtent);
  // Each of the 20 passes adds one line along x and one along z; the first, at -10, queues two
  // edges of the square.
  for (int i = -kGridHalfExtent; i < kGridHalfExtent; ++i) {
    const float at = float(i);
    draw.AddLine(gmath::vec3(-extent, 0.0f, at), gmath::vec3(extent, 0.0f, at), white);
    draw.AddLine(gmath::vec3(at, 0.0f, -extent), gmath::vec3(at, 0.0f, extent), white);
  }
  const gmath::vec3 origin(0.0f, 0.0f, 0.0f);
  draw.AddArrow(origin, gmath::vec3(1.0f, 0.0f, 0.0f), kGridAxisLength, DebugDraw::PackColor(255, 0, 0, 255));
  draw.AddArrow(origin, gmath::vec3(0.0f, 1.0f, 0.0f), kGridAxisLength, DebugDraw::PackColor(0, 255, 0, 255));
  draw.AddArrow(origin, gmath::vec3(0.0f, 0.0f, 1.0f), kGridAxisLength, DebugDraw::PackColor(0, 0, 255, 255));
}

}  // namespace Framework
