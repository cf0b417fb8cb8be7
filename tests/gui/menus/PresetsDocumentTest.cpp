// The presets file: finding, matching, storing and deleting presets.

#include <fstream>
#include <iterator>

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include "core/XmlFile.h"
#include "gui/menus/PresetsDocument.h"
#include "support/CapturingLogMgr.h"
#include "support/DiskResourceMgr.h"
#include "support/TempDir.h"

using sds::GuiStates::CPresetsDocument;

namespace {

// Reads the whole file into a string, byte for byte.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PresetsDocumentTest : public ::testing::Test
{
protected:
    // A document of one preset "P" with the rows given.
    CPresetsDocument Document(const std::string& rows)
    {
        // Each call overwrites presets.xml, so every case starts from a fresh file: P with the
        // rows given, then an empty Q. The temporary stream is flushed and closed at the end of
        // the statement, before the document reads the file.
        std::ofstream(m_Folder.File("presets.xml")) << "<Presets>\n\t<Preset Name=\"P\">" << rows
                                                     << "</Preset>\n\t<Preset Name=\"Q\" />\n</Presets>";
        return CPresetsDocument(m_Folder.File("presets.xml"));
    }

    static xml::CNodePtr Settings(const std::string& rows)
    {
        // Wraps the rows in a Preset element, standing for the settings the menus build.
        return xml::LoadXmlFromMemory("<Preset>" + rows + "</Preset>", "settings.xml")->GetChild("Preset");
    }

    CDiskResourceMgr m_Resources;
    CTempDir m_Folder;
};

// Values match as texts; every stored row needs a built row whose attributes
// it carries. The built settings may hold more rows than the preset.
TEST_F(PresetsDocumentTest, APresetMatchesSettingsThatHoldEachOfItsRows)
{
    const std::string built = R"(<Info Name="Altitude" Units="Distance">60.96</Info><Info Name="Altimeter">Neptune</Info>)";
    // From the cases: a stored row missing from the built settings fails the match, while built
    // rows absent from the preset do not. A stored row may carry extra attributes such as Note,
    // but it must hold every attribute of a built row with the same text. So a missing Units or
    // Units="Speed" fails, and 60.960 differs from 60.96 though the numbers are equal.
    const struct
    {
        const char* Stored;
        bool Matches;
    } cases[] = {
        {R"(<Info Name="Altitude" Units="Distance">60.96</Info><Info Name="Altimeter">Neptune</Info>)", true},
        {R"(<Info Name="Altimeter">Neptune</Info>)", true},
        {R"(<Info Name="Altitude" Units="Distance" Note="x">60.96</Info>)", true},
        {R"(<Info Name="Altitude">60.96</Info>)", false},
        {R"(<Info Name="Altitude" Units="Distance">60.960</Info>)", false},
        {R"(<Info Name="Altitude" Units="Speed">60.96</Info>)", false},
        {R"(<Info Name="Altimeter">Neptune</Info><Info Name="Input type">Student</Info>)", false},
    };
    // The document is rebuilt for each case; the built settings always hold both rows.
    for (const auto& c : cases)
        EXPECT_EQ(c.Matches, Document(c.Stored).PresetMatches(Settings(built), "P")) << c.Stored;
}

TEST_F(PresetsDocumentTest, StoringReplacesAndMovesLastAndDeletingRemoves)
{
    CPresetsDocument presets = Document(R"(<Info Name="Altimeter">Neptune</Info>)");
    EXPECT_EQ((std::vector<std::string>{"P", "Q"}), presets.GetNames());

    // Storing under an existing name replaces that preset's rows and moves it to the end, so the
    // order P, Q becomes Q, P.
    presets.StorePreset("P", Settings(R"(<Info Name="Altimeter">AltimasterIII (feet)</Info>)"));
    EXPECT_EQ((std::vector<std::string>{"Q", "P"}), presets.GetNames());
    EXPECT_EQ("AltimasterIII (feet)", presets.FindPreset("P")->GetChild("Info")->GetValue());

    // Deleting a name the file never held throws CNoNodeException; the repeated delete of P below
    // is expected not to throw.
    EXPECT_THROW(presets.DeletePreset("R"), xml::CNoNodeException);
    presets.DeletePreset("Q");
    presets.DeletePreset("P");
    EXPECT_TRUE(presets.GetNames().empty());
    presets.DeletePreset("P");
    EXPECT_FALSE(presets.PresetMatches(Settings(""), "P")) << "no preset matches nothing";

    // What is written is what a fresh document reads.
    presets.StorePreset("New", Settings(R"(<Info Name="Random wind">1</Info>)"));
    // Save reports success. A new document then reads the same file from disk, so the check covers
    // the written text and not the in-memory tree.
    ASSERT_TRUE(presets.Save());
    const CPresetsDocument reread(m_Folder.File("presets.xml"));
    EXPECT_EQ(std::vector<std::string>{"New"}, reread.GetNames());
    EXPECT_EQ("1", reread.FindPreset("New")->GetChild("Info")->GetValue());
}

TEST_F(PresetsDocumentTest, AFileThatCannotBeUsedIsSetAside)
{
    CCapturingLogMgr log;
    // Two files that cannot be used: one with the wrong root element and one cut off before its
    // end.
    for (const char* damaged : {"<Settings />", "<Presets><Preset Name=\"P\">"}) {
        SCOPED_TRACE(damaged);
        // Removed on each pass so that the .bad file read below is this pass's damaged text and
        // not the previous one's.
        boost::filesystem::remove(m_Folder.File("presets.xml.bad"));
        std::ofstream(m_Folder.File("presets.xml")) << damaged;
        const CPresetsDocument presets(m_Folder.File("presets.xml"));
        EXPECT_TRUE(presets.GetNames().empty()) << "no built-in copy here: no presets";
        EXPECT_EQ(damaged, ReadFile(m_Folder.File("presets.xml.bad")));
        EXPECT_NE(std::string::npos, presets.GetNotice().find("It is kept as " + m_Folder.File("presets.xml.bad")))
            << presets.GetNotice();
    }
}

TEST_F(PresetsDocumentTest, APresetWithoutANameCostsOnlyItself)
{
    CCapturingLogMgr log;
    // A Preset without a Name and one whose Name is a single blank both count as having no Name;
    // positions in the notice count from 1.
    const std::string text = "<Presets><Preset /><Preset Name=\" \"/><Preset Name=\"P\" /></Presets>";
    std::ofstream(m_Folder.File("presets.xml")) << text;
    const CPresetsDocument presets(m_Folder.File("presets.xml"));
    EXPECT_EQ(std::vector<std::string>{"P"}, presets.GetNames());
    EXPECT_EQ("The file " + m_Folder.File("presets.xml") +
                  " has values that cannot be used:\nPreset 1 has no Name; it is left out.\n"
                  "Preset 2 has no Name; it is left out.\nThe file keeps them until you save or delete a preset.",
              presets.GetNotice());
    // Only the nameless presets are dropped, so on opening the file is neither set aside nor
    // rewritten.
    EXPECT_FALSE(boost::filesystem::exists(m_Folder.File("presets.xml.bad")));
    EXPECT_EQ(text, ReadFile(m_Folder.File("presets.xml")));
}

// A preset without a Name, first in the file or not, nor one known by an Id,
// stands in the way of finding, replacing or deleting the named ones.
TEST_F(PresetsDocumentTest, PresetsAreFoundByTheirNameWhateverStandsFirst)
{
    CCapturingLogMgr log;
    // Two kinds of first preset: one with no attributes, and one whose Id equals the name sought,
    // which must not be taken for P.
    for (const char* first : {"<Preset />", "<Preset Id=\"P\" />"}) {
        SCOPED_TRACE(first);
        std::ofstream(m_Folder.File("presets.xml"))
            << "<Presets>" << first << R"(<Preset Name="P"><Info Name="Altimeter">Neptune</Info></Preset></Presets>)";
        CPresetsDocument presets(m_Folder.File("presets.xml"));
        ASSERT_EQ(std::vector<std::string>{"P"}, presets.GetNames());
        EXPECT_EQ("Neptune", presets.FindPreset("P")->GetChild("Info")->GetValue());

        // StorePreset must find the existing P behind the unusable first preset; otherwise a
        // second P would appear in the names.
        presets.StorePreset("P", Settings(R"(<Info Name="Altimeter">AltimasterIII (feet)</Info>)"));
        EXPECT_EQ(std::vector<std::string>{"P"}, presets.GetNames()) << "replaced, not added beside";
        EXPECT_EQ("AltimasterIII (feet)", presets.FindPreset("P")->GetChild("Info")->GetValue());
        presets.DeletePreset("P");
        EXPECT_TRUE(presets.GetNames().empty());
    }
}

// Two presets of one name, as a hand-edited file may hold, are one preset:
// listed once as the first, which is the one applied; the one saved under
// that name is the one found afterwards, and deleting it leaves none behind.
TEST_F(PresetsDocumentTest, APresetNameHeldTwiceIsOnePreset)
{
    // P appears twice, holding A and then B, with Q between the two.
    const std::string text = R"(<Presets><Preset Name="P"><Info Name="Altimeter">A</Info></Preset><Preset Name="Q" />)"
                             R"(<Preset Name="P"><Info Name="Altimeter">B</Info></Preset></Presets>)";
    std::ofstream(m_Folder.File("presets.xml")) << text;
    CPresetsDocument presets(m_Folder.File("presets.xml"));
    // P is listed once, at its first position, and FindPreset returns that first copy, holding A.
    EXPECT_EQ((std::vector<std::string>{"P", "Q"}), presets.GetNames());
    EXPECT_EQ("A", presets.FindPreset("P")->GetChild("Info")->GetValue());
    // After the store, the names are Q then P and the value found is C, so the copy holding B no
    // longer shadows it.
    presets.StorePreset("P", Settings(R"(<Info Name="Altimeter">C</Info>)"));
    EXPECT_EQ((std::vector<std::string>{"Q", "P"}), presets.GetNames());
    EXPECT_EQ("C", presets.FindPreset("P")->GetChild("Info")->GetValue());

    // The file is written again because the first document was changed; deleting P once must
    // remove both copies.
    std::ofstream(m_Folder.File("presets.xml")) << text;
    CPresetsDocument again(m_Folder.File("presets.xml"));
    again.DeletePreset("P");
    EXPECT_EQ(std::vector<std::string>{"Q"}, again.GetNames());
}

TEST_F(PresetsDocumentTest, ASaveKeepsTheHeaderCommentAndRemovesWhatACutSaveLeft)
{
    const std::string header = "<!--\n\tJump presets, written back whenever one is saved.\n-->\n";
    // An XML declaration, a header comment and an empty root, beside a leftover .tmp holding a
    // cut-off save.
    std::ofstream(m_Folder.File("presets.xml")) << "<?xml version=\"1.0\" ?>\n" << header << "<Presets />\n";
    std::ofstream(m_Folder.File("presets.xml.tmp")) << "<Presets><Pre";
    CCapturingLogMgr log;

    CPresetsDocument presets(m_Folder.File("presets.xml"));
    // Opening removes the leftover temporary file and raises no notice for it.
    EXPECT_FALSE(boost::filesystem::exists(m_Folder.File("presets.xml.tmp")));
    EXPECT_EQ("", presets.GetNotice());
    presets.StorePreset("New", Settings(R"(<Info Name="Random wind">1</Info>)"));
    ASSERT_TRUE(presets.Save());
    // Both saves of the same document must succeed.
    ASSERT_TRUE(presets.Save()) << "and again";
    // A find result of 0 means the file begins with the declaration, the header and the Presets
    // root on its own line.
    EXPECT_EQ(0u, ReadFile(m_Folder.File("presets.xml")).find("<?xml version=\"1.0\" ?>\n" + header + "<Presets>\n"))
        << ReadFile(m_Folder.File("presets.xml"));
}

} // namespace
