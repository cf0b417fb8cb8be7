#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <boost/filesystem.hpp>

#include "AppFixture.h"
#include "FullProfile.h"
#include "app/ProfileMgr.h"
#include "core/ConfigPath.h"
#include "core/Exception.h"
#include "core/FileAccess.h"
#include "core/XmlFile.h"
#include "support/TempDir.h"

using namespace sds;
namespace fs = boost::filesystem;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

CJumpRecord MakeJump(std::uint32_t number)
{
    xml::CNodePtr info(new xml::CNode("JumpInfo", false));
    info->AddChild("Info", "1:23")->AddAttribute("Name", "Flight time");
    info->AddChild("Info", std::to_string(number))->AddAttribute("Name", "Jump #");
    xml::CNodePtr landing = info->AddChild("LandingInfo");
    landing->AddChild("Info", "3.5")->AddAttribute("Units", "m/s");
    return CJumpRecord(number, "Skorvel \"North\" & <South>", "Jump_" + std::to_string(number) + ".trajectory",
                       CVector(1.5f, 2000.0f, -3.25f), CVector(0.0f, 0.5f, 100.0f), info);
}

const char* const VALID_PROFILE = "<Profile Name=\"x\" Path=\"y\"><Jump Number=\"1\" Location=\"L\" DataFile=\"J\" "
                                  "StartPos=\"0,0,0\" FinishPos=\"1,1,1\"/></Profile>";

} // namespace

class Profiles : public ::testing::Test
{
protected:
    std::string Folder() const { return m_Dir.File("profiles") + "/"; }
    std::string FileOf(const std::string& name) const { return Folder() + name + "/" + name + ".profile"; }
    std::string AddedOf(const std::string& name) const { return Folder() + name + "/" + name + ".jumps"; }

    std::unique_ptr<CProfileMgr> MakeMgr(const std::string& path = "")
    {
        return std::unique_ptr<CProfileMgr>(
            new CProfileMgr(ParseElement("<Profiles Path=\"" + (path.empty() ? Folder() : path) + "\"/>")));
    }

    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const std::string& line : m_Log.m_Lines)
            if (line.compare(0, 7, "Error: ") == 0)
                errors.push_back(line);
        return errors;
    }

    CCapturingLogMgr m_Log;
    CMessageCapture m_XmlMessages;
    CTempDir m_Dir;
};

TEST_F(Profiles, EmptyFolderGetsADefaultProfile)
{
    auto mgr = MakeMgr();
    EXPECT_EQ(std::vector<std::string>{"default"}, mgr->GetProfiles());
    EXPECT_TRUE(m_Log.Has("Created profile default"));
    ASSERT_TRUE(mgr->GetCurrentProfile());
    EXPECT_EQ("default", mgr->GetCurrentProfile()->GetName());

    const xml::CNodePtr profile = xml::LoadXmlFile(FileOf("default"))->GetChild("Profile");
    EXPECT_EQ("default", profile->GetAttribute("Name")->GetValue());
    EXPECT_EQ(Folder() + "default/", profile->GetAttribute("Path")->GetValue());
    EXPECT_EQ(2u, profile->GetAttributes().size());
    EXPECT_TRUE(profile->GetChildren().empty());
}

TEST_F(Profiles, FolderPathGetsItsSeparator)
{
    auto mgr = MakeMgr(m_Dir.File("nested"));
    EXPECT_EQ(m_Dir.File("nested") + "/", mgr->GetPath());
    EXPECT_TRUE(fs::exists(m_Dir.File("nested/default/default.profile")));
}

TEST_F(Profiles, OnlyFoldersWithTheirOwnFileAreProfiles)
{
    for (const char* name : {"bob", "Zed", "anna"})
        WriteFile(FileOf(name), VALID_PROFILE);
    fs::create_directories(Folder() + "empty");
    WriteFile(Folder() + "loose.profile", VALID_PROFILE);
    WriteFile(Folder() + "wrong/other.profile", VALID_PROFILE);

    auto mgr = MakeMgr();
    EXPECT_EQ((std::vector<std::string>{"Zed", "anna", "bob"}), mgr->GetProfiles());
    EXPECT_FALSE(m_Log.HasContaining("Created profile"));
    EXPECT_FALSE(mgr->GetCurrentProfile());
}

TEST_F(Profiles, StoredNameAndPathCannotMoveTheProfile)
{
    WriteFile(FileOf("anna"), "<Profile Name=\"root\" Path=\"" + m_Dir.File("elsewhere") + "/\"/>");
    auto mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    EXPECT_EQ("anna", mgr->GetCurrentProfile()->GetName());
    EXPECT_EQ(Folder() + "anna/", mgr->GetCurrentProfile()->GetPath());
    mgr->GetCurrentProfile()->AddJump(MakeJump(1));
    EXPECT_TRUE(fs::exists(AddedOf("anna")));
    EXPECT_TRUE(mgr->GetCurrentProfile()->Save());
    EXPECT_FALSE(fs::exists(m_Dir.File("elsewhere")));
    EXPECT_NE(std::string::npos, ReadFile(FileOf("anna")).find("Path=\"" + Folder() + "anna/\""));
}

TEST_F(Profiles, SelectingLoadsCreatesAndSavesThePrevious)
{
    auto mgr = MakeMgr();
    mgr->SelectProfile("default", true);
    fs::remove(FileOf("default"));

    mgr->SelectProfile("pilot", true);
    EXPECT_EQ("pilot", mgr->GetCurrentProfile()->GetName());
    EXPECT_TRUE(m_Log.Has("Created profile pilot"));
    // Releasing the previous profile wrote it again.
    EXPECT_TRUE(fs::exists(FileOf("default")));
    EXPECT_EQ((std::vector<std::string>{"default", "pilot"}), mgr->GetProfiles());

    EXPECT_THROW(mgr->SelectProfile("ghost", false), CException);
    EXPECT_EQ("pilot", mgr->GetCurrentProfile()->GetName());
}

TEST_F(Profiles, JumpsSurviveSaveAndLoadUnchanged)
{
    {
        auto mgr = MakeMgr();
        mgr->CreateProfile("anna");
        EXPECT_TRUE(mgr->GetCurrentProfile()->AddJump(MakeJump(1)));
        EXPECT_TRUE(mgr->GetCurrentProfile()->AddJump(MakeJump(2)));
    }
    const auto load = [this] {
        auto mgr = MakeMgr();
        mgr->SelectProfile("anna", false);
        const std::shared_ptr<CProfile> profile = mgr->GetCurrentProfile();
        EXPECT_EQ(Folder() + "anna/", profile->GetPath());
        EXPECT_EQ(2u, profile->GetJumps().size());
        for (std::uint32_t i = 0; i < 2 && i < profile->GetJumps().size(); ++i) {
            const CJumpRecord expected = MakeJump(i + 1);
            const CJumpRecord& jump = profile->GetJumps()[i];
            EXPECT_EQ(expected.Number, jump.Number);
            EXPECT_EQ(expected.Location, jump.Location);
            EXPECT_EQ(expected.DataFile, jump.DataFile);
            EXPECT_EQ(expected.StartPos, jump.StartPos);
            EXPECT_EQ(expected.FinishPos, jump.FinishPos);
            EXPECT_EQ(expected.GetInfo()->GetChildren().size(), jump.GetInfo()->GetChildren().size());
            EXPECT_TRUE(xml::Contains(*expected.GetInfo(), *jump.GetInfo()));
            EXPECT_TRUE(xml::Contains(*jump.GetInfo(), *expected.GetInfo()));
        }
        return mgr;
    };
    // The jumps as they were appended, then as a whole write holds them.
    auto mgr = load();
    EXPECT_TRUE(mgr->GetCurrentProfile()->Save());
    EXPECT_FALSE(fs::exists(AddedOf("anna")));
    const std::string written = ReadFile(FileOf("anna"));
    mgr = load();
    // Loading and saving again gives the same file, byte for byte.
    EXPECT_TRUE(mgr->GetCurrentProfile()->Save());
    EXPECT_EQ(written, ReadFile(FileOf("anna")));
}

TEST_F(Profiles, AProfileReadsAsTheFullXmlReaderReadsIt)
{
    // Written by the program, then edited by hand: values that cannot be
    // read, attributes in another order or quoted otherwise, references,
    // other elements, blanks; then beyond the fast reader (a comment).
    {
        auto mgr = MakeMgr();
        mgr->CreateProfile("anna");
        for (std::uint32_t number = 1; number <= 3; ++number)
            mgr->GetCurrentProfile()->AddJump(MakeJump(number));
        mgr->GetCurrentProfile()->Save();
    }
    const std::string written = ReadFile(FileOf("anna"));
    const std::string edited =
        written.substr(0, written.rfind("</Profile>")) +
        "<Jump FinishPos='1,2,3' StartPos=\"nan,0,0\" DataFile=\"J&#233;\" Number=\" 12 \" Location=\"&lt;L&gt;\" "
        "Extra=\"x\">\n<Info Name=\"Landing\" Units=\"Speed\">  \xC3\xA9 &amp; 2 </Info>text<Other/></Jump>\n"
        "<Note>kept out</Note><Jump Number=\"abc\" DataFile=\"J\"/>\n</Profile>\n";
    const std::string commented = std::string(edited).insert(edited.find("<Profile"), "<!-- by hand -->\n");
    for (const std::string& text : {written, edited, commented}) {
        SCOPED_TRACE(text);
        WriteFile(FileOf("anna"), text);
        std::vector<CJumpRecord> expected;
        {
            CMessageCapture quiet;
            xml::ForEachChild(*xml::LoadXmlFile(FileOf("anna"))->GetChild("Profile"), "Jump",
                              [&expected](const xml::CNodePtr& jump) {
                                  xml::TrimNodeValues(*jump);
                                  expected.push_back(CJumpRecord::FromNode(jump));
                              });
        }
        const CProfile profile(FileOf("anna"));
        ASSERT_EQ(expected.size(), profile.GetJumps().size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const CJumpRecord& jump = profile.GetJumps()[i];
            EXPECT_EQ(expected[i].Number, jump.Number);
            EXPECT_EQ(expected[i].Location, jump.Location);
            EXPECT_EQ(expected[i].DataFile, jump.DataFile);
            EXPECT_EQ(expected[i].StartPos, jump.StartPos);
            EXPECT_EQ(expected[i].FinishPos, jump.FinishPos);
            EXPECT_EQ(expected[i].Unreadable, jump.Unreadable);
            std::ostringstream a, b;
            xml::WriteNode(a, *expected[i].ToNode(), "");
            xml::WriteNode(b, *jump.ToNode(), "");
            EXPECT_EQ(a.str(), b.str());
        }
    }
    EXPECT_EQ(5u, CProfile(FileOf("anna")).GetJumps().size());
}

TEST_F(Profiles, AJumpKeepsACompactCopyOfItsRows)
{
    xml::CNodePtr info(new xml::CNode("JumpInfo", false));
    for (int row = 0; row < 30; ++row)
        info->AddChild("Info", std::to_string(row * 1.5f))->AddAttribute("Name", "Row " + std::to_string(row));
    const CJumpRecord jump(1, "Home Field", "Jump_1.trajectory", CVector::ZERO, CVector::ZERO, info);
    std::ostringstream text;
    xml::WriteNode(text, *info, "");
    // A profile keeps every jump of its user: the rows take fewer bytes than
    // their text in the file, and the node they came from is not held.
    EXPECT_LT(jump.GetInfoSize(), text.str().size());
    info->AddChild("Info", "later");
    EXPECT_EQ(30u, jump.GetInfo()->GetChildren().size());
}

// A place that is not three finite numbers near the scene would be drawn as
// nowhere; it is kept as it stood, and the jump with it.
TEST_F(Profiles, AJumpsPlaceIsThreeNumbersNearTheSceneOrKeptAsUnreadable)
{
    const struct
    {
        const char* text;
        bool read;
    } cases[] = {{"1, -2.5 ,3e2", true}, {"\t0,0,0\r\n", true}, {"1000000,-1000000,0", true},
                 {"1000001,0,0", false}, {"nan,0,0", false},    {"inf,0,0", false},
                 {"1,2", false},         {"1,2,3,4", false},    {"1,2,3m", false},
                 {"1 2,3,4", false},     {"", false},           {",,", false}};
    for (const auto& c : cases) {
        const CJumpRecord jump = CJumpRecord::FromTexts({"1", "L", "J", c.text, "0,0,0"}, xml::CPackedNodes());
        EXPECT_EQ(c.read, jump.Unreadable.count("StartPos") == 0) << c.text;
        EXPECT_EQ(c.read ? xml::ParseVector(c.text) : CVector::ZERO, jump.StartPos) << c.text;
    }
}

TEST_F(Profiles, AJumpMissingAValueCostsOnlyThatValue)
{
    const std::vector<CJumpRecord> jumps = CProfile::ReadJumps(
        ParseElement("<Profile><Jump Number=\"\" DataFile=\"J\" StartPos=\"0,0,0\"/>"
                     "<Jump Number=\"2\" Location=\"L\" DataFile=\"J2\" StartPos=\"0,0,0\" FinishPos=\"1,1,1\"/>"
                     "</Profile>"));
    ASSERT_EQ(2u, jumps.size());
    EXPECT_EQ((std::map<std::string, std::string>{{"FinishPos", ""}, {"Number", ""}}), jumps[0].Unreadable);
    EXPECT_EQ(0u, jumps[0].Number);
    EXPECT_EQ("", jumps[0].Location);
    EXPECT_EQ(CVector::ZERO, jumps[0].FinishPos);
    EXPECT_EQ(2u, jumps[1].Number);
    EXPECT_TRUE(jumps[1].Unreadable.empty());
}

TEST_F(Profiles, NumbersAndPositionsThatCannotBeReadAreKeptAsTheyWereAndWarnedAbout)
{
    const std::string jumps =
        "<Profile Name=\"anna\" Path=\"x\">"
        "<Jump Number=\"abc\" Location=\"L\" DataFile=\"J1\" StartPos=\"nan,nan,nan\" FinishPos=\"1,2,3\" />"
        "<Jump Number=\"99999999999\" Location=\"L\" DataFile=\"J2\" StartPos=\"1,inf,3\" FinishPos=\"4,5\" />"
        "<Jump Number=\" 7 \" Location=\"L\" DataFile=\"J3\" StartPos=\"1, 2, 3\" FinishPos=\"-1,0.5,2\" />"
        "<Jump Number=\"8\" Location=\"L\" DataFile=\"J4\" StartPos=\"0,0,2000000\" FinishPos=\"1e39,0,0\" />"
        "</Profile>";
    WriteFile(FileOf("anna"), jumps);
    auto mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    const std::shared_ptr<CProfile> profile = mgr->GetCurrentProfile();
    ASSERT_EQ(4u, profile->GetJumps().size());

    // What cannot be read counts 0, never NaN; what can is read.
    const CJumpRecord& first = profile->GetJumps()[0];
    EXPECT_EQ(0u, first.Number);
    EXPECT_EQ(CVector::ZERO, first.StartPos);
    EXPECT_EQ(CVector(1.0f, 2.0f, 3.0f), first.FinishPos);
    EXPECT_EQ(7u, profile->GetJumps()[2].Number);
    EXPECT_TRUE(profile->GetJumps()[2].Unreadable.empty());

    // A place beyond any scene (1e39 is no float at all) is no place either.
    EXPECT_EQ(CVector::ZERO, profile->GetJumps()[3].FinishPos);
    EXPECT_EQ(3u, profile->GetReadWarnings().size());
    EXPECT_TRUE(m_Log.Has("Warning: Profile " + FileOf("anna") +
                          ", jump 1: Number 'abc', StartPos 'nan,nan,nan' cannot be read; kept as it is"));
    EXPECT_TRUE(m_Log.Has("Warning: Profile " + FileOf("anna") +
                          ", jump 2: FinishPos '4,5', Number '99999999999', StartPos '1,inf,3' cannot be read; "
                          "kept as it is"));
    // The box names each value, as the log does.
    const std::vector<std::string> notices = mgr->TakeNotices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(0u, notices[0].find("The file " + FileOf("anna") +
                                  " has values that cannot be used:\n"
                                  "jump 1: Number 'abc', StartPos 'nan,nan,nan' cannot be read; kept as it is.\n"))
        << notices[0];

    // Written back, the texts are as they were, not zeros.
    ASSERT_TRUE(profile->Save());
    const std::string written = ReadFile(FileOf("anna"));
    for (const char* kept : {"Number=\"abc\"", "StartPos=\"nan,nan,nan\"", "Number=\"99999999999\"",
                             "StartPos=\"1,inf,3\"", "FinishPos=\"4,5\"", "StartPos=\"0,0,2000000\"",
                             "FinishPos=\"1e39,0,0\""})
        EXPECT_NE(std::string::npos, written.find(kept)) << kept << "\n" << written;
}

TEST_F(Profiles, DamagedProfilesAreReportedWhenSelectedAndLeftUntouched)
{
    WriteFile(FileOf("anna"), VALID_PROFILE);
    // Each with where and why its box says it cannot be read.
    const struct
    {
        const char* first;
        const char* second;
        const char* reason;
    } damaged[] = {
        {"cut", "<Profile Name=\"cut\"><Jump Num", " cannot be read (line 1, char 30: equal sign expected)."},
        {"other", "<Other/>", "does not have a child 'Profile'"},
    };
    for (const auto& profile : damaged)
        WriteFile(FileOf(profile.first), profile.second);
    // The jumps added to a sound profile file that are not XML.
    WriteFile(FileOf("withadded"), VALID_PROFILE);
    WriteFile(AddedOf("withadded"), "<AddedJumps After=\"1\">\n<Jump Number=\"2\" <<\n<Jump Number=\"3\"");

    // The list reads none of them.
    auto mgr = MakeMgr();
    EXPECT_EQ((std::vector<std::string>{"anna", "cut", "other", "withadded"}), mgr->GetProfiles());
    EXPECT_TRUE(Errors().empty());

    // Asked for by the settings at start-up: the first good profile is used,
    // and the user is told why and which in the damaged file's own notice.
    for (const auto& profile : damaged) {
        mgr = MakeMgr();
        mgr->SelectProfile(profile.first, true);
        EXPECT_TRUE(m_Log.HasContaining(std::string("Error: Profile '") + profile.first + "' could not be loaded: "));
        EXPECT_EQ("anna", mgr->GetCurrentProfile()->GetName());
        const std::vector<std::string> notices = mgr->TakeNotices();
        ASSERT_EQ(1u, notices.size()) << profile.first;
        EXPECT_NE(std::string::npos, notices[0].find(FileOf(profile.first))) << notices[0];
        EXPECT_NE(std::string::npos, notices[0].find(profile.reason)) << notices[0];
        EXPECT_NE(std::string::npos, notices[0].find(" Until then the jumps are recorded in profile 'anna'."))
            << notices[0];
    }
    mgr = MakeMgr();
    mgr->SelectProfile("withadded", true);
    EXPECT_EQ("anna", mgr->GetCurrentProfile()->GetName());
    EXPECT_TRUE(m_Log.HasContaining("Error: Profile 'withadded' could not be loaded: the jumps added to it in " +
                                    AddedOf("withadded") + " cannot be read"));

    // Later on the current profile stays.
    mgr->SelectProfile("other", true);
    EXPECT_EQ("anna", mgr->GetCurrentProfile()->GetName());
    mgr.reset();
    for (const auto& profile : damaged)
        EXPECT_EQ(profile.second, ReadFile(FileOf(profile.first)));
    EXPECT_EQ(VALID_PROFILE, ReadFile(FileOf("withadded")));
}

// What a user unpacks in a profile's folder may be a pipe, a device or a file
// far larger than any profile: the profile is refused at once, with the file
// and why, and another is used.
TEST_F(Profiles, AProfileWhoseFilesAreNoFilesIsRefusedWithoutWaiting)
{
    WriteFile(FileOf("anna"), VALID_PROFILE);
    CTempDir outside;
    const struct {
        const char* Name;
        std::function<void(const std::string& profile, const std::string& added)> Make;
        const char* Named; // "profile" or "added"
        const char* Reason;
    } cases[] = {
        {"piped", [](const std::string& profile, const std::string&) { mkfifo(profile.c_str(), 0600); }, "profile",
         "it is a pipe, not a file"},
        {"zero", [](const std::string&, const std::string& added) { fs::create_symlink("/dev/zero", added); },
         "added", "it is a device, not a file"},
        {"pipedadded", [](const std::string&, const std::string& added) { mkfifo(added.c_str(), 0600); }, "added",
         "it is a pipe, not a file"},
        {"huge", [](const std::string& profile, const std::string&) { fs::resize_file(profile, 1ull << 40); },
         "profile", "it holds more than the 96 MB such a file may"},
    };
    for (const auto& c : cases) {
        fs::create_directories(Folder() + c.Name);
        if (std::string(c.Named) == "added" || std::string(c.Name) == "huge")
            WriteFile(FileOf(c.Name), VALID_PROFILE);
        c.Make(FileOf(c.Name), AddedOf(c.Name));
    }
    for (const auto& c : cases) {
        auto mgr = MakeMgr();
        mgr->SelectProfile(c.Name, true);
        EXPECT_EQ("anna", mgr->GetCurrentProfile()->GetName()) << c.Name;
        const std::vector<std::string> notices = mgr->TakeNotices();
        ASSERT_EQ(1u, notices.size()) << c.Name;
        const std::string named = std::string(c.Named) == "added" ? AddedOf(c.Name) : FileOf(c.Name);
        EXPECT_NE(std::string::npos, notices[0].find(named)) << notices[0];
        EXPECT_NE(std::string::npos, notices[0].find(c.Reason)) << notices[0];
    }
}

// A save cut off, or a user, may leave links where the profile's files are
// written: the jumps land in the profile's folder and nowhere else.
TEST_F(Profiles, AJumpIsNeverWrittenThroughALinkInTheProfilesFolder)
{
    CTempDir outside;
    auto mgr = MakeMgr();
    mgr->CreateProfile("anna");
    fs::create_symlink(outside.File("jumps"), AddedOf("anna") + ".tmp");
    fs::create_symlink(outside.File("profile"), FileOf("anna") + ".tmp");
    EXPECT_TRUE(mgr->GetCurrentProfile()->AddJump(MakeJump(1)));
    EXPECT_TRUE(mgr->GetCurrentProfile()->AddJump(MakeJump(2)));
    mgr.reset();
    EXPECT_TRUE(fs::is_empty(outside.Path()));
    mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    EXPECT_EQ(2u, mgr->GetCurrentProfile()->GetJumps().size());
}

TEST_F(Profiles, WhenNoProfileCanBeReadANewOneIsMade)
{
    WriteFile(FileOf("default"), "not a profile");
    auto mgr = MakeMgr();
    EXPECT_EQ(std::vector<std::string>{"default"}, mgr->GetProfiles());
    mgr->SelectProfile("default", true);
    EXPECT_EQ("default2", mgr->GetCurrentProfile()->GetName());
    EXPECT_TRUE(m_Log.Has("Created profile default2"));
    const std::vector<std::string> notices = mgr->TakeNotices();
    ASSERT_EQ(1u, notices.size());
    EXPECT_NE(std::string::npos, notices[0].find(" Until then the jumps are recorded in profile 'default2'."))
        << notices[0];
    EXPECT_EQ("not a profile", ReadFile(FileOf("default")));
}

TEST_F(Profiles, NamesThatCannotBeFolderNamesAreRefused)
{
    auto mgr = MakeMgr();
    const std::vector<std::string> refused = {
        "", "a/b", "a\\b", "..", "../escape", "a..b", ".", "tab\tname", std::string("nul\0x", 5), "del\x7f",
        // Its file would be a name, but not the file its save writes first.
        std::string(244, 'n'),
    };
    const auto before = std::distance(fs::directory_iterator(m_Dir.Path()), fs::directory_iterator());
    for (const std::string& name : refused) {
        for (bool create : {false, true}) {
            try {
                if (create)
                    mgr->CreateProfile(name);
                else
                    mgr->SelectProfile(name, true);
                FAIL() << name;
            } catch (const CException& e) {
                EXPECT_NE(std::string::npos, std::string(e.what()).find("is not allowed: it ")) << e.what();
            }
        }
    }
    try {
        mgr->CreateProfile("../escape");
    } catch (const CException& e) {
        EXPECT_STREQ("The profile name '../escape' is not allowed: it contains a slash or a backslash", e.what());
    }
    EXPECT_EQ(before, std::distance(fs::directory_iterator(m_Dir.Path()), fs::directory_iterator()));
    EXPECT_EQ(std::vector<std::string>{"default"}, mgr->GetProfiles());

    for (const char* name : {"Anna Smith", "a.b", "\xc3\x89milie"})
        mgr->CreateProfile(name);
    EXPECT_EQ((std::vector<std::string>{"Anna Smith", "a.b", "default", "\xc3\x89milie"}), mgr->GetProfiles());

    // The longest name allowed keeps its jumps.
    const std::string longest(243, 'n');
    mgr->CreateProfile(longest);
    EXPECT_TRUE(m_Log.Has("Created profile " + longest));
    EXPECT_TRUE(mgr->GetCurrentProfile()->AddJump(MakeJump(1)));
    EXPECT_NE(std::string::npos, ReadFile(AddedOf(longest)).find("Jump_1.trajectory"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Profiles, CreatingAnExistingProfileKeepsItsJumps)
{
    auto mgr = MakeMgr();
    mgr->CreateProfile("anna");
    mgr->GetCurrentProfile()->AddJump(MakeJump(1));
    try {
        mgr->CreateProfile("anna");
        FAIL();
    } catch (const CException& e) {
        EXPECT_STREQ("Profile 'anna' already exists", e.what());
    }
    EXPECT_EQ(1u, mgr->GetCurrentProfile()->GetJumps().size());
    EXPECT_NE(std::string::npos, ReadFile(AddedOf("anna")).find("Jump_1.trajectory"));
}

TEST_F(Profiles, AJumpIsAppendedWholeOrNotAtAll)
{
    auto mgr = MakeMgr();
    mgr->CreateProfile("anna");
    mgr->GetCurrentProfile()->AddJump(MakeJump(1));
    mgr->GetCurrentProfile()->AddJump(MakeJump(2));
    const std::string file = FileOf("anna");
    const std::string added = AddedOf("anna");
    const std::string profileFile = ReadFile(file);
    const std::string twoJumps = ReadFile(added);

    // A jump is appended: nothing written before is written again.
    mgr->GetCurrentProfile()->AddJump(MakeJump(3));
    const std::string threeJumps = ReadFile(added);
    EXPECT_EQ(twoJumps, threeJumps.substr(0, twoJumps.size()));
    EXPECT_EQ(profileFile, ReadFile(file));
    // A profile this short is written whole when released.
    mgr.reset();
    EXPECT_FALSE(fs::exists(added));
    EXPECT_NE(std::string::npos, ReadFile(file).find("Jump_3.trajectory"));

    const auto numbers = [](const CProfile& profile) {
        std::vector<std::uint32_t> read;
        for (const CJumpRecord& jump : profile.GetJumps())
            read.push_back(jump.Number);
        return read;
    };
    // Killed in the middle of the next append: half a jump is left at the
    // end, and the next jump goes in its place.
    const std::string third = threeJumps.substr(twoJumps.size());
    WriteFile(file, profileFile);
    WriteFile(added, threeJumps + third.substr(0, third.size() / 2));
    mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3}), numbers(*mgr->GetCurrentProfile()));
    EXPECT_TRUE(m_Log.HasContaining("Warning: Profile " + file + ": the last jump of " + added +
                                    " was cut off while it was written; it is left out"));
    // The user is told which jump the jump log lacks, once.
    EXPECT_EQ((std::vector<std::string>{"Jump 3 of profile 'anna' was cut off while it was written to " + added +
                                        " (the program was ended during the write): it is not in the jump log."}),
              mgr->TakeNotices());
    EXPECT_TRUE(mgr->TakeNotices().empty());
    EXPECT_TRUE(mgr->GetCurrentProfile()->AddJump(MakeJump(4)));
    const std::string fourJumps = ReadFile(added);
    EXPECT_EQ(threeJumps, fourJumps.substr(0, threeJumps.size()));
    // Killed before the release.
    mgr.reset();
    WriteFile(file, profileFile);
    WriteFile(added, fourJumps);
    mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4}), numbers(*mgr->GetCurrentProfile()));

    // A whole write never writes over the old file's data (a second name for
    // it still reads the old jumps), and takes in the added ones.
    fs::create_hard_link(file, file + ".before");
    EXPECT_TRUE(mgr->GetCurrentProfile()->Save());
    EXPECT_EQ(profileFile, ReadFile(file + ".before"));
    EXPECT_FALSE(fs::exists(added));
    // Stopped after the whole write, before the added jumps' file was
    // removed: none is read twice. Killed in the middle of the next whole
    // write: half a temporary file is left, and removed.
    WriteFile(added, fourJumps);
    WriteFile(file + ".tmp", profileFile.substr(0, profileFile.size() / 2));
    mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4}), numbers(*mgr->GetCurrentProfile()));
    EXPECT_FALSE(fs::exists(added));
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    EXPECT_TRUE(Errors().empty());

    // A write that cannot even start is reported and leaves the files as they
    // were; the jump is written with the next one.
    const std::string allInFile = ReadFile(file);
    fs::create_directory(added + ".tmp");
    EXPECT_FALSE(mgr->GetCurrentProfile()->AddJump(MakeJump(5)));
    EXPECT_TRUE(m_Log.Has("Error: Could not save profile 'anna' into " + file));
    EXPECT_EQ(allInFile, ReadFile(file));
    EXPECT_FALSE(fs::exists(added));
    EXPECT_EQ(5u, mgr->GetCurrentProfile()->GetJumps().size());
    fs::remove(added + ".tmp");
    EXPECT_TRUE(mgr->GetCurrentProfile()->AddJump(MakeJump(6)));
    mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}), numbers(*mgr->GetCurrentProfile()));

    // A new profile that cannot be written says so, and not that it was created.
    fs::create_directories(FileOf("bea") + ".tmp");
    mgr->CreateProfile("bea");
    EXPECT_TRUE(m_Log.Has("Error: Could not save profile 'bea' into " + FileOf("bea")));
    EXPECT_FALSE(m_Log.Has("Created profile bea"));
}

// Every jump is kept while the program runs and listed in the jump log: a
// file holding more than a profile may is refused whole with why, whether
// the plain reader reads it or the full one (a comment sends it there), and
// added jumps past the bound are not taken for a last jump cut off.
TEST_F(Profiles, AFileHoldingMoreThanAProfileMayIsRefused)
{
    const std::string jump =
        "<Jump Number=\"1\" Location=\"L\" DataFile=\"J\" StartPos=\"0,0,0\" FinishPos=\"1,1,1\"/>\n";
    const auto jumps = [&jump](std::size_t count) {
        std::string text;
        text.reserve(count * jump.size());
        for (std::size_t i = 0; i < count; ++i)
            text += jump;
        return text;
    };
    std::string rows;
    for (int i = 0; i < 500; ++i)
        rows += "<Info Name=\"n\">1</Info>";
    const std::string crowded = jump.substr(0, jump.size() - 3) + ">" + rows + "</Jump>\n";
    const struct
    {
        const char* m_Name;
        std::string m_Jumps;
        const char* m_Reason;
    } cases[] = {
        {"as many jumps as it may", jumps(200000), ""},
        {"a jump more", jumps(200001), "it holds more than the 200000 jumps a profile may"},
        {"a jump of more rows than a jump may have", jumps(1) + crowded,
         " holds more than 1000 elements and attributes"},
    };
    for (const auto& c : cases)
        for (const std::string prolog : {"", "<!-- by hand -->"}) {
            SCOPED_TRACE(c.m_Name + prolog);
            WriteFile(FileOf("anna"), prolog + "<Profile>\n" + c.m_Jumps + "</Profile>\n");
            try {
                const CProfile profile(FileOf("anna"));
                EXPECT_EQ(200000u, profile.GetJumps().size());
                EXPECT_STREQ("", c.m_Reason);
            } catch (const xml::CLoadException& e) {
                EXPECT_NE(std::string::npos, e.GetReason().find(c.m_Reason)) << e.GetReason();
                EXPECT_STRNE("", c.m_Reason);
            }
        }

    WriteFile(FileOf("anna"), VALID_PROFILE);
    WriteFile(AddedOf("anna"), "<AddedJumps After=\"1\">\n" + jumps(1) + crowded);
    try {
        const CProfile profile(FileOf("anna"));
        ADD_FAILURE() << "read " << profile.GetJumps().size() << " jumps";
    } catch (const CException& e) {
        EXPECT_EQ("the jumps added to it in " + AddedOf("anna") +
                      " cannot be read (entry 2 holds more than 1000 elements and attributes)",
                  e.what());
    }
}

// A profile file changed by hand while jumps were added after it: no jump of
// either is lost.
TEST_F(Profiles, AddedJumpsAfterAnEditedProfileFileAreKept)
{
    std::string added;
    {
        auto mgr = MakeMgr();
        mgr->CreateProfile("anna");
        mgr->GetCurrentProfile()->AddJump(MakeJump(1));
        added = ReadFile(AddedOf("anna"));
    }
    WriteFile(FileOf("anna"), "<Profile><Jump Number=\"7\" Location=\"L\" DataFile=\"J\" StartPos=\"0,0,0\" "
                              "FinishPos=\"1,1,1\"/></Profile>");
    WriteFile(AddedOf("anna"), added);
    auto mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    ASSERT_EQ(2u, mgr->GetCurrentProfile()->GetJumps().size());
    EXPECT_EQ(7u, mgr->GetCurrentProfile()->GetJumps()[0].Number);
    EXPECT_EQ(1u, mgr->GetCurrentProfile()->GetJumps()[1].Number);
    EXPECT_TRUE(mgr->GetCurrentProfile()->AddJump(MakeJump(2)));
    EXPECT_FALSE(fs::exists(AddedOf("anna")));
    mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    EXPECT_EQ(3u, mgr->GetCurrentProfile()->GetJumps().size());
}

// The count of profile-file jumps the added ones follow, edited into no
// number or away: the jumps of both files are kept and written together, where
// an empty one refused the whole profile.
TEST_F(Profiles, AddedJumpsAfterACountOfNoNumberAreKept)
{
    for (const char* start : {"<AddedJumps After=\"\">", "<AddedJumps After=\"abc\">", "<AddedJumps After=\"-1\">",
                              "<AddedJumps After=\"1e9\">", "<AddedJumps>"}) {
        SCOPED_TRACE(start);
        fs::remove_all(Folder());
        WriteFile(FileOf("anna"), "<Profile><Jump Number=\"1\" Location=\"L\" DataFile=\"J\" StartPos=\"0,0,0\" "
                                  "FinishPos=\"1,1,1\"/></Profile>");
        WriteFile(AddedOf("anna"), std::string("<?xml version=\"1.0\" ?>\n") + start +
                                       "\n<Jump Number=\"2\" Location=\"L\" DataFile=\"J2\" StartPos=\"0,0,0\" "
                                       "FinishPos=\"1,1,1\" />\n");
        {
            auto mgr = MakeMgr();
            mgr->SelectProfile("anna", false);
            EXPECT_EQ("anna", mgr->GetCurrentProfile()->GetName());
            ASSERT_EQ(2u, mgr->GetCurrentProfile()->GetJumps().size());
            EXPECT_EQ(2u, mgr->GetCurrentProfile()->GetJumps()[1].Number);
            EXPECT_TRUE(mgr->TakeNotices().empty());
        }
        EXPECT_FALSE(fs::exists(AddedOf("anna"))) << "written together into the profile file";
        auto mgr = MakeMgr();
        mgr->SelectProfile("anna", false);
        EXPECT_EQ(2u, mgr->GetCurrentProfile()->GetJumps().size());
    }
}

// A jump's "DataFile" comes from a file anyone may edit: read from elsewhere,
// or from a device or a pipe, it could hold the program or show another's data.
TEST_F(Profiles, TrajectoryFilesAreReadOnlyAsRegularFilesOfTheProfilesFolder)
{
    WriteFile(FileOf("anna"), VALID_PROFILE);
    auto mgr = MakeMgr();
    mgr->SelectProfile("anna", false);
    const std::shared_ptr<CProfile> profile = mgr->GetCurrentProfile();
    const std::string folder = profile->GetPath();
    WriteFile(folder + "Jump_1.trajectory", "<Trajectory/>");
    WriteFile(Folder() + "Outside.trajectory", "<Trajectory/>");
    boost::filesystem::create_directories(folder + "Jump_2.trajectory");
    boost::filesystem::create_symlink("../Outside.trajectory", folder + "Jump_3.trajectory");

    const CJumpRecord good(1, "L", "Jump_1.trajectory", CVector::ZERO, CVector::ZERO, nullptr);
    std::string reason;
    EXPECT_EQ(folder + "Jump_1.trajectory", profile->GetDataFilePath(good, reason));
    EXPECT_TRUE(reason.empty());

    for (const char* name : {"../../../../../../../../../../dev/zero", "/dev/zero", "../Outside.trajectory",
                             "sub/Jump_1.trajectory", "..", ".", "", "Jump_9.trajectory", "Jump_2.trajectory",
                             "Jump_3.trajectory"}) {
        const CJumpRecord jump(1, "L", name, CVector::ZERO, CVector::ZERO, nullptr);
        EXPECT_EQ("", profile->GetDataFilePath(jump, reason)) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
}

// A jump kept past what a profile may hold made the whole profile unreadable
// at its next load: the profile says it is full before. The last jump it
// takes reads back.
TEST_F(Profiles, AProfileSaysItIsFullBeforeAJumpWouldMakeItUnreadable)
{
    WriteFile(FileOf("anna"), FullProfileText());
    EXPECT_EQ("it holds the 200000 jumps a profile may", CProfile(FileOf("anna")).WhyFull(MakeJump(200001)));

    // The added jumps filled to where one more jump just fits: jumps of long
    // place names, and one to make up the rest.
    WriteFile(FileOf("bert"), VALID_PROFILE);
    const auto bytes = [](const CJumpRecord& record) {
        std::ostringstream out;
        xml::WriteNode(out, *record.ToNode(), "");
        return out.str().size();
    };
    const auto named = [](std::uint32_t number, std::size_t length) {
        CJumpRecord record = MakeJump(number);
        record.Location.assign(length, 'L');
        return record;
    };
    const CJumpRecord fits = MakeJump(100);
    std::ostringstream added;
    added << "<?xml version=\"1.0\" ?>\n<AddedJumps After=\"1\">\n";
    std::uint32_t number = 2;
    for (; MAX_PROFILE_BYTES - bytes(fits) - static_cast<std::size_t>(added.tellp()) > 8192; ++number)
        xml::WriteNode(added, *named(number, 4096).ToNode(), "");
    const std::size_t left = MAX_PROFILE_BYTES - bytes(fits) - static_cast<std::size_t>(added.tellp());
    xml::WriteNode(added, *named(number, left - bytes(named(number, 0))).ToNode(), "");
    WriteFile(AddedOf("bert"), added.str());
    ASSERT_EQ(MAX_PROFILE_BYTES - bytes(fits), fs::file_size(AddedOf("bert")));
    {
        CProfile profile(FileOf("bert"));
        ASSERT_EQ(number, profile.GetJumps().size());
        EXPECT_EQ("", profile.WhyFull(fits));
        ASSERT_TRUE(profile.AddJump(fits));
        // Full to the byte: any jump more is past what the reader takes.
        EXPECT_EQ("its jumps fill the 96 MB a profile's file may hold", profile.WhyFull(MakeJump(101)));
    }
    EXPECT_EQ(number + 1, CProfile(FileOf("bert")).GetJumps().size());
}
