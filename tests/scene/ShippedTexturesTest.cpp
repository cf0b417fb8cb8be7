// The textures of the shipped materials that the start loads: each carries
// its own mipmaps or asks for none, since a texture whose mipmaps the
// renderer makes has Mesa compile shaders while the start-up screen shows.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include <boost/filesystem.hpp>
#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreImage.h>

#include "support/OgreTestEnvironment.h"

namespace {

namespace fs = boost::filesystem;

// Where the start's resource groups find their pictures.
const char* const kPictureFolders[] = {"../data/gfx/textures", "../data/gfx/dials", "../data/gfx/splash"};

std::string PicturePath(const std::string& name)
{
    for (const char* folder : kPictureFolders)
        if (fs::exists(fs::path(folder) / name))
            return (fs::path(folder) / name).string();
    return "";
}

Ogre::Image LoadImage(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(&bytes[0], bytes.size(), false));
    Ogre::Image image;
    image.load(stream, fs::path(path).extension().string().substr(1));
    return image;
}

// The picture carries every mipmap down to a pixel, the first smaller level
// the mean of the pixels it covers.
void ExpectOwnMipmaps(const std::string& path, const std::string& where)
{
    const Ogre::Image image = LoadImage(path);
    const std::uint32_t side = std::max(image.getWidth(), image.getHeight());
    ASSERT_EQ(static_cast<std::uint32_t>(std::log2(side)), image.getNumMipmaps()) << where;
    const Ogre::PixelBox top = image.getPixelBox(0, 0);
    const Ogre::PixelBox half = image.getPixelBox(0, 1);
    for (std::uint32_t y = 0; y < half.getHeight(); y += 7)
        for (std::uint32_t x = 0; x < half.getWidth(); x += 5) {
            Ogre::ColourValue mean = Ogre::ColourValue::ZERO;
            for (std::uint32_t dy = 0; dy < 2; ++dy)
                for (std::uint32_t dx = 0; dx < 2; ++dx)
                    mean += top.getColourAt(std::min(2 * x + dx, top.getWidth() - 1),
                                            std::min(2 * y + dy, top.getHeight() - 1), 0) /
                            4.0f;
            const Ogre::ColourValue got = half.getColourAt(x, y, 0);
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(mean[c], got[c], 1.0f / 255.0f) << where << " at " << x << ", " << y;
        }
}

TEST(ShippedTextures, WhatTheStartLoadsCarriesItsMipmapsOrAsksForNone)
{
    COgreTestEnvironment::Get();
    const std::regex unit(R"(^\s*texture\s+(\S+)(\s+\S+)?(\s+(\S+))?)");
    int checked = 0;
    for (const char* folder : {"../data/gfx/init", "../data/gfx/general"})
        for (const fs::directory_entry& script : fs::directory_iterator(folder)) {
            if (script.path().extension() != ".material")
                continue;
            std::ifstream file(script.path().string());
            for (std::string line; std::getline(file, line);) {
                std::smatch match;
                if (!std::regex_search(line, match, unit) || match[4] == "0")
                    continue;
                const std::string where = script.path().filename().string() + ": " + match[1].str();
                const std::string path = PicturePath(match[1]);
                ASSERT_FALSE(path.empty()) << where;
                ExpectOwnMipmaps(path, where);
                ++checked;
            }
        }
    EXPECT_GT(checked, 0);
}

// The default drop zone's own pictures and the sky box its level draws come
// with their mipmaps too: made by Mesa, they would have it compile shaders
// while the loading bar stands still.
TEST(ShippedTextures, TheDefaultLevelsPicturesCarryTheirMipmaps)
{
    COgreTestEnvironment::Get();
    const std::regex unit(R"(^\s*(anim_)?texture\s+(.*)$)");
    const std::pair<const char*, const char*> scripts[] = {
        {"../data/Skorvel/HomeField", "HomeField.material"},
        {"../data/gfx/sky", "Sky.material"},
    };
    int checked = 0;
    for (const auto& script : scripts) {
        std::ifstream file(std::string(script.first) + "/" + script.second);
        bool skyBox = false;
        for (std::string line; std::getline(file, line);) {
            skyBox = skyBox || line.find("material Sky/SkyBox") != std::string::npos;
            std::smatch match;
            // Of the sky's, only the sky box is drawn without shaders.
            if (!std::regex_search(line, match, unit) || (script.second == std::string("Sky.material") && !skyBox))
                continue;
            std::istringstream names(match[2].str());
            for (std::string name; names >> name && name.find('.') != std::string::npos;) {
                const std::string where = std::string(script.second) + ": " + name;
                ExpectOwnMipmaps(std::string(script.first) + "/" + name, where);
                ++checked;
            }
            if (skyBox && match[1].matched)
                break;
        }
    }
    // The ground, the buildings, the pond, the lights and smoke, six sky faces.
    EXPECT_GE(checked, 20);
}

} // namespace
