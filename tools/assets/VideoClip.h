#pragma once
#include <string>
#include <vector>

// orx-assets video W H FPS SECONDS R G B R2 G2 B2 OUT.mp4: a clip whose colour sweeps from the
// first colour to the second, with a red top row. Returns the tool's exit status.
int VideoCommand(const std::vector<std::string>& args);
