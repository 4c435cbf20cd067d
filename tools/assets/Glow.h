#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The particle texture of the sample game: a soft round glow.
namespace Assets {

// A square RGBA image of the colour whose alpha falls smoothly from 1 at the centre to 0 at
// the edge of the inscribed circle.
std::vector<uint8_t> GlowImage(int size, uint8_t r, uint8_t g, uint8_t b);

// orx-assets glow R G B SIZE OUT.dds: the glow as a DXT5 DDS with its mip-map chain.
int GlowCommand(const std::vector<std::string>& args);

}  // namespace Assets
