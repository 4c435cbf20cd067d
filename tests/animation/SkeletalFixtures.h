#pragma once
// Small skeletal models and clips written out by hand, so the readers are checked against text
// that no writer of ours produced.
#include <string>

namespace OrxTest {

// A two-bone arm: "Upper" at the origin and "Lower" from the elbow at (0, 1, 0). Vertex 0 sits
// at the elbow, weighted half to each bone; vertex 1 is the tip (0, 2, 0), all "Lower".
inline const char* kArmModel = R"(arm made by hand
Vertices 3
0.5 1 0
0 2 0
0 0 0

Normals 3
1 0 0
1 0 0
1 0 0

TexCoords 3
0 0
1 1
0.5 0.5

Indices 3
0 1 2
Bones 2
0 Upper -1
Node 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
Offset 1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1
Rotation 1 0 0 0
Scale 1 1 1
Translation 0 0 0
Weights 2
0 0.5
2 1
1 Lower 0
Node 1 0 0 0  0 1 0 1  0 0 1 0  0 0 0 1
Offset 1 0 0 0  0 1 0 -1  0 0 1 0  0 0 0 1
Rotation 1 0 0 0
Scale 1 1 1
Translation 0 1 0
Weights 2
0 0.5
1 1
)";

// The elbow bends about Z: 0 at 0 s, 90 degrees at 1 s, back to 0 at 2 s; a fourth key ends it.
// The bone blocks come in the opposite order to the model's bones.
inline const char* kArmBendClip = R"(clip made by hand
Bones 2
Keys 4
Duration 3
Rate 30
Lower
Time 0
T 0 1 0
S 1 1 1
R 1 0 0 0
Time 1
T 0 1 0
S 1 1 1
R 0.70710678 0 0 0.70710678
Time 2
T 0 1 0
S 1 1 1
R 1 0 0 0
Time 3
T 0 1 0
S 1 1 1
R 1 0 0 0
Upper
Time 0
T 0 0 0
S 1 1 1
R 1 0 0 0
Time 1
T 0 0 0
S 1 1 1
R 1 0 0 0
Time 2
T 0 0 0
S 1 1 1
R 1 0 0 0
Time 3
T 0 0 0
S 1 1 1
R 1 0 0 0
)";

}  // namespace OrxTest
