#pragma once
#include <string>
#include <vector>

// Vertex deformations and scene files for fixtures and the sample game; each command takes the
// whole argument list (command first) and returns the process status.
namespace Assets {

// deformation pulse FRAMES OUT.deformation: the built-in cube swelling to 1.3 times its size
// and back over the frames (the first and last frames are the rest shape, so it loops).
int DeformationCommand(const std::vector<std::string>& args);
// optdeformation arm|figure FRAMES OUT.optdeformation: the upper quarter of the character's
// vertices (by height) swelling sideways and back.
int OptimizedDeformationCommand(const std::vector<std::string>& args);
// scene two-objects OUT: a red box and a blue wedge with their two materials.
int SceneCommand(const std::vector<std::string>& args);

// The texts those commands write.
std::string PulseDeformationText(int frames);
std::string TwoObjectSceneText();

}  // namespace Assets
