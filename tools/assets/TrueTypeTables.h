#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Assets {

// The TrueType rasterizer trusts every offset a font holds. This walks what it will read (the
// table directory; the cmap subtables it may pick; head, hhea, maxp and hmtx; loca and every glyph
// of glyf with its points and components) and is true only when all of it lies inside the bytes.
// False with the reason otherwise.
bool CheckTrueTypeTables(const uint8_t* data, size_t size, std::string& reason);

}  // namespace Assets
