/*
 * Draws Home Field's textures procedurally and writes each as "HomeField_<name>.dds" into a
 * folder. SaveZoneTextures calls Save once per texture with a lambda that maps a pixel's (u, v) to
 * a colour. Most lambdas blend two or three colours by meshgen's TileableFractal, whose result
 * lies in [0, 1]. Each call's period equals its scale on u, so every texture repeats seamlessly.
 * PatchShade gives the terrain's vertex shade from the same kind of noise, and Spot draws the soft
 * round sprites for smoke and lights.
 */
#include "dzgen/ZoneTextures.h"

#include <algorithm>
#include <cmath>

#include "meshgen/Textures.h"

namespace dzgen {

namespace {

using meshgen::CColour;
using meshgen::CImage;
using meshgen::Mix;
using meshgen::TileableFractal;

// A soft round spot of the colour, opaque at the centre.
CColour Spot(float u, float v, const CColour& colour, float sharpness)
{
    // r is twice the distance from the centre, clamped to 1, so alpha falls from 1 at the centre
    // to 0 at the edge circle and beyond. With sharpness 1.6, u = 0.75 and v = 0.5 give r = 0.5
    // and alpha of about 0.33.
    const float r = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2);
    CColour result = colour;
    result.a = std::pow(1 - r, sharpness);
    return result;
}

void Save(const std::string& folder, const std::string& name, int size,
          const std::function<CColour(float u, float v)>& colour)
{
    // The image is square, size pixels a side, and Fill samples the lambda at each pixel's centre.
    CImage image(size, size);
    image.Fill(colour);
    // With their mipmaps: the level uploads them as they are, where pictures
    // whose mipmaps the renderer made would have Mesa compile shaders for them
    // while the level loads.
    image.SaveDds(folder + "/HomeField_" + name + ".dds");
}

} // namespace

meshgen::CColour PatchShade(float u, float v)
{
    // The fractal's [0, 1] maps to a shade from 0.36 to 0.66. Green is raised by 4% and blue
    // lowered by 8%.
    const float shade = 0.36f + 0.3f * TileableFractal(u * 4, v * 4, 4, 4, 191);
    return CColour{shade, shade * 1.04f, shade * 0.92f};
}

void SaveZoneTextures(const std::string& folder)
{
    Save(folder, "Grass", 512, [](float u, float v) {
        const float patches = TileableFractal(u * 3, v * 3, 3, 6, 101);
        const float blades = TileableFractal(u * 128, v * 128, 128, 2, 102);
        // patches * 1.3 - 0.15 runs from -0.15 to 1.15 and Mix clamps it, so the extremes reach
        // the pure light and dark greens. The blades blend in by at most 20%.
        return Mix(Mix({0.27f, 0.42f, 0.15f}, {0.4f, 0.53f, 0.2f}, patches * 1.3f - 0.15f), {0.3f, 0.36f, 0.15f},
                   blades * 0.2f);
    });
    // Mown grass in strips, light one way and darker the other.
    Save(folder, "LandingArea", 256, [](float u, float v) {
        // Half of each repeat is light and half dark, one strip each.
        const float strip = u < 0.5f ? 1.0f : 0.0f;
        const float grain = TileableFractal(u * 32, v * 32, 32, 3, 103);
        return Mix(Mix({0.36f, 0.55f, 0.2f}, {0.47f, 0.66f, 0.27f}, strip), {0.33f, 0.45f, 0.18f}, grain * 0.3f);
    });
    // Rows of a ripening crop over brown soil.
    Save(folder, "Field", 256, [](float u, float v) {
        // Sixteen crop rows run across u. The crop weight is at least 0.35, so the soil never
        // shows through by more than 65%.
        const float row = 0.5f + 0.5f * std::cos(u * 2 * 3.14159265f * 16);
        const float ripeness = TileableFractal(u * 4, v * 4, 4, 4, 104);
        const CColour crop = Mix({0.55f, 0.58f, 0.22f}, {0.78f, 0.7f, 0.35f}, ripeness);
        return Mix({0.42f, 0.33f, 0.22f}, crop, 0.35f + 0.65f * row);
    });
    // Across the runway once, along it one dash of the centre line: concrete
    // with edge lines and the dashed centre line.
    Save(folder, "Runway", 256, [](float u, float v) {
        const float wear = TileableFractal(u * 16, v * 16, 16, 4, 111);
        const CColour concrete = Mix({0.42f, 0.42f, 0.4f}, {0.6f, 0.6f, 0.58f}, wear);
        // The edge lines are bands 0.03 wide near both sides, and the centre dash covers half the
        // repeat along u.
        const bool edge = (v > 0.05f && v < 0.08f) || (v > 0.92f && v < 0.95f);
        const bool centre = std::fabs(v - 0.5f) < 0.015f && u < 0.5f;
        return edge || centre ? Mix(concrete, {0.92f, 0.92f, 0.9f}, 0.85f) : concrete;
    });
    Save(folder, "Sand", 128, [](float u, float v) {
        return Mix({0.62f, 0.55f, 0.4f}, {0.78f, 0.72f, 0.55f}, TileableFractal(u * 16, v * 16, 16, 3, 121));
    });
    Save(folder, "Pond", 128, [](float u, float v) {
        return Mix({0.12f, 0.25f, 0.3f}, {0.25f, 0.42f, 0.48f}, TileableFractal(u * 8, v * 8, 8, 4, 131));
    });
    Save(folder, "HangarWall", 128, [](float u, float v) {
        const float ribs = 0.5f + 0.5f * std::cos(u * 2 * 3.14159265f * 16);
        return Mix({0.55f, 0.6f, 0.64f}, {0.75f, 0.79f, 0.82f}, ribs * 0.6f + 0.4f * TileableFractal(u * 4, v * 4, 4, 2, 141));
    });
    Save(folder, "HangarRoof", 128, [](float u, float v) {
        const float ribs = 0.5f + 0.5f * std::cos(u * 2 * 3.14159265f * 16);
        return Mix({0.3f, 0.32f, 0.34f}, {0.45f, 0.47f, 0.5f}, ribs * 0.6f + 0.4f * TileableFractal(u * 4, v * 4, 4, 2, 151));
    });
    Save(folder, "HangarDoor", 128, [](float u, float v) {
        // Draws four vertical seams, at u = 0, 0.25, 0.5 and 0.75, and one seam along the bottom.
        const bool seam = std::fmod(u * 4, 1.0f) < 0.03f || v < 0.04f;
        return seam ? CColour{0.2f, 0.22f, 0.25f} : Mix({0.35f, 0.42f, 0.52f}, {0.42f, 0.5f, 0.6f}, v);
    });
    Save(folder, "ClubWall", 128, [](float u, float v) {
        return Mix({0.86f, 0.8f, 0.66f}, {0.93f, 0.89f, 0.78f}, TileableFractal(u * 8, v * 8, 8, 3, 161));
    });
    Save(folder, "ClubRoof", 128, [](float u, float v) {
        const bool row = std::fmod(v * 8, 1.0f) < 0.12f;
        const float shade = TileableFractal(u * 16, v * 8, 16, 2, 171);
        return row ? CColour{0.3f, 0.12f, 0.08f} : Mix({0.55f, 0.2f, 0.12f}, {0.7f, 0.3f, 0.18f}, shade);
    });
    Save(folder, "Window", 64, [](float u, float v) {
        // A frame 0.08 wide with a mullion at u = 0.5. The pane lightens towards v = 0.
        const bool frame = u < 0.08f || u > 0.92f || v < 0.08f || v > 0.92f || std::fabs(u - 0.5f) < 0.03f;
        return frame ? CColour{0.95f, 0.95f, 0.95f} : Mix({0.15f, 0.25f, 0.4f}, {0.4f, 0.55f, 0.7f}, 1 - v);
    });
    Save(folder, "Smoke", 64, [](float u, float v) { return Spot(u, v, {0.92f, 0.92f, 0.9f}, 1.6f); });
    Save(folder, "Flare", 64, [](float u, float v) { return Spot(u, v, {1.0f, 1.0f, 1.0f}, 2.5f); });
}

} // namespace dzgen
