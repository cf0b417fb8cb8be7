#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ddswriter {

// Writes RGBA bytes (row by row, top first) as an uncompressed 32-bit BGRA
// DDS file. With mipmaps, every smaller level down to 1 x 1 follows, each
// pixel the rounded mean of the 2 x 2 (or, past a side of 1, 2 x 1) pixels
// it covers in the level above: the program uploads them as they are, where
// a texture whose mipmaps the renderer makes has Mesa compile shaders for it.
// False when the file cannot be written.
bool WriteDds(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              bool mipmaps);

// The next smaller level of RGBA bytes, as WriteDds makes it.
std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int width, int height);

} // namespace ddswriter
