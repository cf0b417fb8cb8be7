// Files that scenes, drop zones and profiles name: only regular files of the
// run tree's data folder, read with a bound.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "WorkingDir.h"
#include "core/DataFile.h"
#include "core/Exception.h"
#include "core/XmlFile.h"
#include "support/TempDir.h"

using namespace sds;

namespace {

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A run tree with data/physics/Target.phs, a folder, a pipe, links to a
// shared folder (as the test run trees share the build's data) and to
// devices, and a file beside data/.
class DataFileTest : public ::testing::Test
{
protected:
    DataFileTest()
    {
        namespace fs = boost::filesystem;
        fs::create_directories(m_Dir.File("data/physics"));
        Write(m_Dir.File("data/physics/Target.phs"), "phs");
        Write(m_Dir.File("conf.xml"), "<sds/>");
        mkfifo(m_Dir.File("data/physics/Pipe.phs").c_str(), 0600);
        fs::create_directories(m_Shared.File("sounds"));
        Write(m_Shared.File("sounds/wind.ogg"), "ogg");
        fs::create_symlink(m_Shared.Path(), m_Dir.File("data/shared"));
        fs::create_symlink("/dev/zero", m_Dir.File("data/physics/Zero.phs"));
        fs::create_symlink("../../conf.xml", m_Dir.File("data/physics/Conf.phs"));
    }

    // Why the reference is refused; empty when it is taken.
    static std::string Refusal(const std::string& reference)
    {
        try {
            CheckDataFile(reference);
            return std::string();
        } catch (const CException& e) {
            return e.what();
        }
    }

    CWorkingDir m_Dir;
    CTempDir m_Shared;
};

TEST_F(DataFileTest, OnlyRegularFilesOfTheDataFolderAreTaken)
{
    const struct {
        const char* Reference;
        const char* Refusal; // a part of the reason; null when it is taken
    } cases[] = {
        {"../data/physics/Target.phs", nullptr},
        {"../data/physics/../physics/./Target.phs", nullptr},
        {"../data/shared/sounds/wind.ogg", nullptr}, // through a link directly in data/
        {"../bin/../data/physics/Target.phs", nullptr},
        {"/dev/zero", "it is an absolute path, not one into the data folder ../data"},
        {"", "it names nothing"},
        {"../conf.xml", "it leads out of the data folder ../data"},
        {"../data/../conf.xml", "it leads out of the data folder ../data"},
        {"../data/physics/Conf.phs", "it leads out of the data folder ../data"}, // a link out
        {"../data/physics/Zero.phs", "it leads out of the data folder ../data"}, // a link to a device
        {"../data/../../../../../../../../dev/zero", "it leads out of the data folder ../data"},
        {"../data/physics/Pipe.phs", "it is a pipe, not a file"},
        {"../data/physics", "it is a folder, not a file"},
        {"../data/physics/Missing.phs", "it cannot be found"},
    };
    for (const auto& c : cases) {
        const std::string refusal = Refusal(c.Reference);
        if (!c.Refusal)
            EXPECT_EQ("", refusal) << c.Reference;
        else
            EXPECT_NE(std::string::npos, refusal.find(c.Refusal)) << c.Reference << ": " << refusal;
    }
    EXPECT_NO_THROW(CheckDataFolder("../data/physics"));
    EXPECT_THROW(CheckDataFolder("../data/physics/Target.phs"), CException);
    EXPECT_THROW(CheckDataFolder("/tmp"), CException);
}

TEST_F(DataFileTest, ARefusalNamesTheElementTheAttributeAndTheReference)
{
    const xml::CNodePtr scene = xml::LoadXmlFromMemory(R"(<scene><Target File="/dev/zero"/></scene>)", "x")
                                    ->GetChild("scene");
    try {
        SceneDataFile(*scene->GetChild("Target"), "File", "/dev/zero");
        FAIL() << "an absolute path is taken";
    } catch (const CException& e) {
        EXPECT_EQ(0u, std::string(e.what()).find("scene->Target \"File\" '/dev/zero' cannot be used: it is an absolute path"))
            << e.what();
    }
    EXPECT_EQ("../data/physics/Target.phs", SceneDataFile(*scene, "File", "../data/physics/Target.phs"));
}

TEST_F(DataFileTest, AReadIsBoundedAndNeverWaits)
{
    EXPECT_EQ(3u, ReadBoundedFile("../data/physics/Target.phs", 3).size());
    EXPECT_THROW(ReadBoundedFile("../data/physics/Target.phs", 2), CException) << "over the bound";
    // Neither would end: a device gives bytes for ever, a pipe without a
    // writer waits for one.
    EXPECT_THROW(ReadBoundedFile("/dev/zero", 1024), CException);
    EXPECT_THROW(ReadBoundedFile("../data/physics/Pipe.phs", 1024), CException);
    try {
        ReadBoundedFile("../data/physics/Target.phs", 2);
    } catch (const CException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("../data/physics/Target.phs")) << e.what();
    }
}

} // namespace
