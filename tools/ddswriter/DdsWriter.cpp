/*
 * Turns an RGBA image into the bytes of an uncompressed DDS file and writes them. WriteDds counts
 * the mip levels and fills the 128-byte block of magic word and header. It then appends each
 * level's pixels reordered to BGRA. Between levels it calls HalveRgba with the current width and
 * height, and halves those sizes itself so they stay in step with the data.
 */
#include "ddswriter/DdsWriter.h"

#include <algorithm>
#include <fstream>

namespace ddswriter {

std::vector<std::uint8_t> HalveRgba(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    const int halfWidth = std::max(1, width / 2);
    const int halfHeight = std::max(1, height / 2);
    // A side already at 1 is not halved, so each output pixel averages 2 x 1 or 1 x 2 source
    // pixels instead of 2 x 2.
    const int stepX = width > 1 ? 2 : 1;
    const int stepY = height > 1 ? 2 : 1;
    std::vector<std::uint8_t> half(static_cast<std::size_t>(halfWidth) * halfHeight * 4);
    for (int y = 0; y < halfHeight; ++y)
        for (int x = 0; x < halfWidth; ++x)
            for (int c = 0; c < 4; ++c) {
                unsigned sum = 0;
                for (int dy = 0; dy < stepY; ++dy)
                    for (int dx = 0; dx < stepX; ++dx)
                        sum += rgba[((static_cast<std::size_t>(y) * stepY + dy) * width + x * stepX + dx) * 4 + c];
                const unsigned count = static_cast<unsigned>(stepX * stepY);
                // Rounds to nearest: pixels 1, 2, 2 and 2 sum to 7, and (7 + 2) / 4 gives 2.
                half[(static_cast<std::size_t>(y) * halfWidth + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + count / 2) / count);
            }
    return half;
}

bool WriteDds(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, bool mipmaps)
{
    int levels = 1;
    // One level per halving of the longer side until it reaches 1: a 4 x 2 image gives 3 levels, 4
    // x 2, 2 x 1 and 1 x 1.
    if (mipmaps)
        for (int side = std::max(width, height); side > 1; side /= 2)
            ++levels;
    std::uint32_t header[32] = {};
    header[0] = 0x20534444; // "DDS "
    header[1] = 124;
    header[2] = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000; // caps, height, width, pitch, pixel format
    if (mipmaps)
        header[2] |= 0x20000; // the mipmap count
    header[3] = static_cast<std::uint32_t>(height);
    header[4] = static_cast<std::uint32_t>(width);
    header[5] = static_cast<std::uint32_t>(width) * 4;
    header[7] = mipmaps ? static_cast<std::uint32_t>(levels) : 0;
    header[19] = 32;
    header[20] = 0x40 | 0x1; // RGB with alpha
    header[22] = 32;
    header[23] = 0x00ff0000;
    header[24] = 0x0000ff00;
    header[25] = 0x000000ff;
    header[26] = 0xff000000;
    header[27] = 0x1000; // a texture
    if (mipmaps)
        header[27] |= 0x8 | 0x400000; // complex, with mipmaps
    std::vector<std::uint8_t> bytes(sizeof(header));
    // Each word goes out low byte first, so the file is little-endian whatever the host.
    for (std::size_t i = 0; i < 32; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<std::uint8_t>(header[i] >> (8 * b));

    std::vector<std::uint8_t> level = rgba;
    for (int i = 0; i < levels; ++i) {
        // Bytes past the last whole pixel are skipped; the channel swap matches the colour masks
        // set in the header.
        for (std::size_t p = 0; p + 3 < level.size(); p += 4) {
            const std::uint8_t bgra[4] = {level[p + 2], level[p + 1], level[p], level[p + 3]};
            bytes.insert(bytes.end(), bgra, bgra + 4);
        }
        if (i + 1 < levels) {
            level = HalveRgba(level, width, height);
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
        }
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream's state after the write: false if opening or writing failed.
    return static_cast<bool>(file);
}

} // namespace ddswriter
