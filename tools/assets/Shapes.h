#pragma once
#include "graphics/MeshFile.h"

namespace Assets {

// A unit sphere about the origin: `slices` around the vertical axis, `stacks` from pole to
// pole, texture u around and v from the south pole (0) up to the north pole (1); triangles
// wind counter-clockwise seen from outside, as the built-in cube does.
Framework::MeshData MakeSphereMesh(int slices, int stacks);

// Turns each triangle so that it winds counter-clockwise seen from outside a mesh that is
// star-shaped about the origin; drops triangles of no area.
void OrientOutwards(Framework::MeshData& mesh);

}  // namespace Assets
