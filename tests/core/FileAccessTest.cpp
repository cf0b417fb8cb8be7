// The one way in and the one way out for the files of the run tree and the
// user's folders: whatever stands under a file's name, a read never waits nor
// fills the memory, and a write never lands anywhere but under its own name.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "core/Exception.h"
#include "core/FileAccess.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"
#include "support/TempDir.h"

using namespace sds;
namespace fs = boost::filesystem;

namespace {

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the program gets for the file: its text, or "refused: <reason>".
std::string Outcome(const std::string& path)
{
    try {
        return ReadUserFile(path);
    } catch (const xml::CLoadException& e) {
        EXPECT_EQ("Could not load " + path, e.what());
        return "refused: " + e.GetReason();
    }
}

class CPlainCounter : public xml::IPlainXmlHandler
{
public:
    void StartElement(std::string_view, const xml::CPlainAttribute*, std::size_t) override {}
    void Characters(std::string_view) override {}
    void EndElement() override {}
};

// Every kind of thing a user's folder may hold under a file's name.
class FileAccessTest : public ::testing::Test
{
protected:
    FileAccessTest()
    {
        Write(m_Dir.File("zone.dz"), "<scene/>");
        Write(m_Outside.File("theirs.dz"), "<scene/>");
        mkfifo(m_Dir.File("pipe.dz").c_str(), 0600);
        mkfifo(m_Outside.File("pipe").c_str(), 0600);
        fs::create_symlink("/dev/zero", m_Dir.File("zero.jumps"));
        fs::create_symlink(m_Outside.File("missing"), m_Dir.File("dangling.dz"));
        fs::create_symlink(m_Outside.File("pipe"), m_Dir.File("piped.dz"));
        fs::create_symlink(m_Outside.File("theirs.dz"), m_Dir.File("linked.dz"));
        fs::create_directories(m_Dir.File("folder.dz"));
        // Sparse: a byte over the drop zones' limit costs no disk.
        Write(m_Dir.File("huge.dz"), "");
        fs::resize_file(m_Dir.File("huge.dz"), MAX_DROP_ZONE_BYTES + 1);
        Write(m_Dir.File("huge.xml"), "");
        fs::resize_file(m_Dir.File("huge.xml"), MAX_DROP_ZONE_BYTES);
    }

    CTempDir m_Dir;
    CTempDir m_Outside;
};

TEST_F(FileAccessTest, OnlyARegularFileWithinItsKindsLimitIsRead)
{
    const struct {
        const char* Name;
        const char* Outcome;
    } cases[] = {
        {"zone.dz", "<scene/>"},
        {"linked.dz", "<scene/>"}, // a link to a file is read, as shared data is
        {"pipe.dz", "refused: it is a pipe, not a file"},
        {"piped.dz", "refused: it is a pipe, not a file"},
        {"zero.jumps", "refused: it is a device, not a file"},
        {"dangling.dz", "refused: it is a link to nothing"},
        {"missing.dz", "refused: No such file or directory"},
        {"folder.dz", "refused: it is a folder, not a file"},
        {"huge.dz", "refused: it holds more than the 4 MB such a file may"},
        {"huge.xml", "refused: it holds more than the 1 MB such a file may"}, // the configuration's limit
    };
    for (const auto& c : cases) {
        const std::string path = m_Dir.File(c.Name);
        EXPECT_EQ(c.Outcome, Outcome(path)) << c.Name;
        // Every reader of the program's files comes this way.
        if (std::string(c.Outcome).find("refused: ") == 0) {
            EXPECT_THROW(xml::LoadXmlFile(path), xml::CLoadException) << c.Name;
            EXPECT_THROW(xml::LoadXmlFileChildByChild(path, [](const xml::CNodePtr&) {}), xml::CLoadException)
                << c.Name;
            CPlainCounter plain;
            EXPECT_FALSE(xml::ReadPlainXmlFile(path, plain)) << c.Name;
            EXPECT_THROW(ReadBoundedFile(path, ByteLimitOf(path)), CException) << c.Name;
        } else {
            EXPECT_TRUE(xml::LoadXmlFile(path)->HasChild("scene")) << c.Name;
        }
    }
}

TEST_F(FileAccessTest, EachKindOfFileHasItsOwnLimit)
{
    const struct {
        const char* Name;
        std::uintmax_t Limit;
        std::size_t Nodes;
    } kinds[] = {
        {"../data/Skorvel/HomeField.dz", MAX_DROP_ZONE_BYTES, MAX_DROP_ZONE_NODES},
        {"../data/Tutorials/Tutorial1.Tutorial", MAX_DROP_ZONE_BYTES, MAX_DROP_ZONE_NODES},
        {"../data/Skorvel/HomeField/HomeField.tiles", MAX_DROP_ZONE_BYTES, MAX_DROP_ZONE_NODES},
        {"../data/physics/Navigator220.svg", MAX_CONFIGURATION_BYTES, MAX_CONFIGURATION_NODES},
        {"../data/DovuvUvozeVozediza/templates/Forces.template", MAX_CONFIGURATION_BYTES, MAX_CONFIGURATION_NODES},
        {"../data/DovuvUvozeVozediza/Thermals.ForceFields", MAX_SCENE_BYTES, MAX_SCENE_NODES},
        {"../conf/settings.xml", MAX_CONFIGURATION_BYTES, MAX_CONFIGURATION_NODES},
        {"../conf/graphics.cfg", MAX_CONFIGURATION_BYTES, MAX_CONFIGURATION_NODES},
        {"../conf/collision.conf", MAX_CONFIGURATION_BYTES, MAX_CONFIGURATION_NODES},
        {"../data/scripts/Camera1.lua", MAX_SCRIPT_BYTES, MAX_CONFIGURATION_NODES},
        {"../profiles/default/default.profile", MAX_PROFILE_BYTES, 0},
        {"../profiles/default/default.jumps", MAX_PROFILE_BYTES, 0},
        {"../profiles/default/Jump_2.trajectory", MAX_TRAJECTORY_BYTES, 0},
        {"session.rec", MAX_DATA_FILE_BYTES, MAX_DATA_FILE_NODES},
        {"../data/physics/Target.phs", MAX_DATA_FILE_BYTES, MAX_DATA_FILE_NODES},
    };
    for (const auto& kind : kinds) {
        EXPECT_EQ(kind.Limit, ByteLimitOf(kind.Name)) << kind.Name;
        EXPECT_EQ(kind.Nodes, NodeLimitOf(kind.Name)) << kind.Name;
    }
}

// A save cut off, or a user, may leave anything in the temporary file's place:
// the file is written under its own name all the same, and nothing lands
// where a link there leads.
TEST_F(FileAccessTest, ASaveIsNeverWrittenThroughWhatStandsInItsTemporarysPlace)
{
    const std::string target = m_Dir.File("settings.xml");
    const std::string temporary = target + xml::TEMPORARY_FILE_SUFFIX;
    const struct {
        const char* What;
        std::function<void()> Make;
    } leftovers[] = {
        {"nothing", [] {}},
        {"a file", [&] { Write(temporary, "<Settin"); }},
        {"a link to nothing outside", [&] { fs::create_symlink(m_Outside.File("made"), temporary); }},
        {"a link to a file outside", [&] { fs::create_symlink(m_Outside.File("theirs.dz"), temporary); }},
        {"a link to a pipe", [&] { fs::create_symlink(m_Outside.File("pipe"), temporary); }},
        {"a pipe", [&] { mkfifo(temporary.c_str(), 0600); }},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", temporary); }},
    };
    const xml::CNodePtr settings = xml::LoadXmlFromMemory("<Settings Units=\"Metric\"/>", "x")->GetChild("Settings");
    for (const auto& leftover : leftovers) {
        fs::remove(temporary);
        fs::remove(target);
        leftover.Make();
        EXPECT_TRUE(xml::SaveXmlFile(target, settings)) << leftover.What << ": " << xml::GetSaveFailure();
        EXPECT_EQ("Metric", xml::LoadXmlFile(target)->GetChild("Settings")->GetAttribute("Units")->GetValue())
            << leftover.What;
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary))) << leftover.What;
        EXPECT_FALSE(fs::exists(m_Outside.File("made"))) << leftover.What;
        EXPECT_EQ("<scene/>", Read(m_Outside.File("theirs.dz"))) << leftover.What;
        EXPECT_TRUE(fs::is_other(m_Outside.File("pipe"))) << leftover.What;
    }

    // A link in the file's own place is replaced, never written through.
    fs::remove(target);
    fs::create_symlink(m_Outside.File("theirs.dz"), target);
    int error = 0;
    EXPECT_TRUE(WriteNewFile(target, "<Settings/>", error));
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ("<Settings/>", Read(target));
    EXPECT_EQ("<scene/>", Read(m_Outside.File("theirs.dz")));
}

TEST_F(FileAccessTest, AWriteThatCannotBeMadeSaysWhyAndLeavesNothing)
{
    // A folder in the temporary file's place cannot be removed without
    // losing what it holds: the save is refused.
    const std::string target = m_Dir.File("presets.xml");
    fs::create_directories(target + xml::TEMPORARY_FILE_SUFFIX);
    Write(target + xml::TEMPORARY_FILE_SUFFIX + "/mine", "kept");
    int error = 0;
    EXPECT_FALSE(WriteNewFile(target, "<Presets/>", error));
    EXPECT_NE(0, error);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ("kept", Read(target + xml::TEMPORARY_FILE_SUFFIX + "/mine"));

    // Not committed: nothing is left behind.
    {
        CNewFile file(m_Dir.File("bindings.xml"));
        file.GetStream() << "<Bindings";
    }
    EXPECT_FALSE(fs::exists(m_Dir.File("bindings.xml")));
    EXPECT_FALSE(fs::exists(m_Dir.File("bindings.xml.tmp")));
}

} // namespace
