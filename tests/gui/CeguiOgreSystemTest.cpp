// The GUI library's system on a real window: the files it reads through its
// resource provider arrive whole, the shipped font face among them.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <CEGUI/DataContainer.h>
#include <CEGUI/ResourceProvider.h>
#include <CEGUI/System.h>
#include <gtest/gtest.h>

#include "OgreTestWindow.h"

namespace {

std::vector<char> ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(CeguiOgreSystem, ReadsGuiFilesWholeAndRefusesMissingOnes)
{
    COgreTestWindow window(64, 64);
    CEGUI::ResourceProvider& provider = *CEGUI::System::getSingleton().getResourceProvider();
    for (const std::string file : {"DravonkelSans.ttf", "Dravonkel.layout", "Dravonkel.png"}) {
        SCOPED_TRACE(file);
        const std::vector<char> expected = ReadFile(SDS_RUN_DIR "/data/gui/" + file);
        ASSERT_FALSE(expected.empty());
        CEGUI::RawDataContainer data;
        provider.loadRawDataContainer(file, data, "");
        ASSERT_EQ(expected.size(), data.getSize());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reinterpret_cast<const char*>(data.getDataPtr())));
        provider.unloadRawDataContainer(data);
        EXPECT_EQ(nullptr, data.getDataPtr());
    }
    CEGUI::RawDataContainer missing;
    EXPECT_ANY_THROW(provider.loadRawDataContainer("NoSuchFile.layout", missing, ""));
    EXPECT_EQ(nullptr, missing.getDataPtr());
}

} // namespace
