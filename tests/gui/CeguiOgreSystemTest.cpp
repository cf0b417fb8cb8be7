// The GUI library's system on a real window: the files it reads through its
// resource provider arrive whole, the shipped font face among them, and its
// log is written under its own name only.

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <CEGUI/DataContainer.h>
#include <CEGUI/Logger.h>
#include <CEGUI/ResourceProvider.h>
#include <CEGUI/System.h>
#include <gtest/gtest.h>

#include "OgreTestWindow.h"
#include "support/TempDir.h"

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

// The logs folder comes with the run tree the user unpacked.
TEST(CeguiOgreSystem, ALinkUnderTheLogsNameIsReplacedNeverFollowed)
{
    COgreTestWindow window(64, 64);
    CTempDir dir;
    const std::string log = dir.File("CEGUI.log");
    const std::string elsewhere = dir.File("profile.xml");
    std::ofstream(elsewhere) << "jumps";
    ASSERT_EQ(0, ::symlink(elsewhere.c_str(), log.c_str()));
    CEGUI::Logger::getSingleton().setLogFilename(log);
    CEGUI::Logger::getSingleton().logEvent("a line", CEGUI::Errors);
    EXPECT_TRUE(boost::filesystem::is_regular_file(boost::filesystem::symlink_status(log)));
    const std::vector<char> kept = ReadFile(elsewhere);
    EXPECT_EQ("jumps", std::string(kept.begin(), kept.end()));
    const std::vector<char> written = ReadFile(log);
    EXPECT_NE(std::string::npos, std::string(written.begin(), written.end()).find("a line"));
}

} // namespace
