// The force-field edition's screens against a fake GUI and a fake game mode:
// the scene list with its scores, jumping and editing, creating a scene from
// the editor template, and the create and edit dialogs of a force field.

#include <fstream>
#include <limits>
#include <sstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "app/DropZoneList.h"
#include "app/EditionSelection.h"
#include "core/ConfigPath.h"
#include "core/XmlFile.h"
#include "forcefields/ForceFieldScene.h"
#include "forcefields/ForceFunctions.h"
#include "gui/menus/CreateForceField.h"
#include "gui/menus/EditForceField.h"
#include "gui/menus/EditorScreens.h"
#include "gui/menus/ForceFieldsState.h"
#include "gui/menus/PresetRows.h"
#include "ScreensFixture.h"

using namespace sds;
using GuiStates::CCreateForceField;
using GuiStates::CEditForceField;
using GuiStates::CForceFieldsState;

namespace {

const char* const kExtension = ".ForceFields";
// Suffix shared by the fixture's folder listing and by ScenePath, so the files the tests look for
// are the ones the listing picks up.
const char* const kFieldDropZones = "wndForceField/cbDropZones";
const char* const kFieldDescription = "wndForceField/mlbDZDescription";
const char* const kFieldWeight = "wndForceField/cbWeight";
const char* const kNewFieldName = "wndForceField/ebNewFieldName";

// A scene with two force fields, a camera of its own and a preset without one.
const char* const kRidgeScene = R"(<scene FullName="Ridge">
  <GroundLevel Value="12" />
  <Camera Pos="1,2,3" />
  <Preset>
    <Jumper Position="-150,200,0" Create="1" />
    <Wind><Region><Shape Position="0,0,0" /></Region><Region><Shape Position="9,0,0" /></Region></Wind>
  </Preset>
  <Target Position="150,0,0" />
  <BoundingBox Name="Boundaries" MinCorner="-200,0,0" MaxCorner="200,260,0"><Mesh Mesh="BoundaryWall" /></BoundingBox>
</scene>)";
// One without wind and without elevation, nor what the editor shows.
const char* const kCalm = R"(<scene FullName="Calm"><Preset><Camera Pos="4,5,6" /></Preset></scene>)";

// A force field as the editor's cursor makes it, filled as a template would.
const char* const kField = R"(<Wind><Region>
  <Shape Position="0,100,0" Size="100,100,100" />
  <JustCreated />
  <Radius Name="1" Position="30,100,0">30</Radius>
  <Radius Name="2" Position="0,130,0">31</Radius>
  <Radius Name="3" Position="-30,100,0">32</Radius>
  <Function>function CalculateForce() return CVector(1, 0, 0) end
function Update() end</Function>
  <Description>Blows to the right.</Description>
</Region></Wind>)";

// A force function that calls into math, string and table and still passes the check, so Ok is
// shown to accept a script using these libraries; the Ok test compares the stored text with it
// exactly, trailing newline included.
const char* const kValidFunction = "function CalculateForce()\n"
                                   "  return CVector(math.sin(Time), #string.rep('a', 2), table.unpack({0}))\n"
                                   "end\nfunction Update() end\n";

// Parses scene text held in memory, under the name passed as its file name; every scene built here
// shares that one name.
xml::CNodePtr Scene(const char* text)
{
    return xml::LoadXmlFromMemory(text, "scene.ForceFields");
}

// Value of the preset's "Info" row matched by name; GetChildById is given both attribute names,
// "Name" and "Id", as one comma-separated list.
std::string PresetRow(const xml::CNodePtr& preset, const std::string& name)
{
    return preset->GetChildById("Info", name, "Name,Id")->GetValue();
}

// Reads the whole file through its stream buffer, so a refused name can be checked to have left
// another scene's file unchanged, character for character.
std::string SceneFileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The shipped configuration of the force-field edition, its scenes in a folder of the test's own.
xml::CNodePtr ForceFieldConfig(const std::string& sceneFolder)
{
    // The edition is set and selected on the loaded root first; only after SelectEdition are the
    // three paths pointed at the test's folder and the source tree's folders.
    const xml::CNodePtr root = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds");
    root->GetChild("Application")->GetAttribute("Edition")->SetValue("DovuvUvozeVozediza");
    SelectEdition(root);
    // Scenes go to the test's own temporary folder, so each test starts from an empty folder,
    // which SceneFiles counts.
    SetConfigString(root, "Application->DropZones->>Path", sceneFolder + "/");
    // The editor template is the shipped default, whose Wind holds a Region, as the new-scene test
    // expects of every written scene.
    SetConfigString(root, "Application->Configs->EditorTemplate->>Path",
                    SDS_SOURCE_DIR "/data/DovuvUvozeVozediza/default");
    SetConfigString(root, "Application->Configs->ForceFieldFunctions->>Path",
                    SDS_SOURCE_DIR "/data/DovuvUvozeVozediza/templates/");
    return root;
}

// Listed as the first base so that it is constructed before ScreensTest, whose constructor is
// handed m_Scenes.Path(); bases are built in declaration order.
struct CSceneFolder
{
    // Temporary scene folder; NoTemplateFolderTest also builds from it a path that is never
    // created.
    CTempDir m_Scenes;
};

class ForceFieldScreensTest : protected CSceneFolder, public ScreensTest
{
protected:
    // The configuration is fixed here, but the menus are only started by EnterWith, after the
    // scenes are added.
    ForceFieldScreensTest() : ScreensTest(ForceFieldConfig(m_Scenes.Path()))
    {
        // The game mode lists the folder as the program's does.
        m_Game.m_ListDropZones = [this] {
            // Fills the game mode's drop zones and names from the folder's files with the suffix
            // and records unreadable ones; a test that swaps in an empty lambda makes a freshly
            // written scene unlistable.
            ListDirectory(m_Scenes.Path() + "/", kExtension, m_Game.m_DropZones, m_Game.m_Names, &m_Game.m_Unreadable);
        };
    }

    // The screen is a singleton, so every Select and BuildPreset in a test reaches the same
    // object.
    CForceFieldsState& Screen() { return *CForceFieldsState::GetSingleton(); }

    // The scenes given, in the game mode and the screen's list, and the screen shown.
    void EnterWith(std::initializer_list<const char*> scenes)
    {
        // Scenes are added before StartMenus and the selection screen, and menu mode is made
        // current last, so the list is filled from them when the screen is shown.
        for (const char* scene : scenes)
            m_Game.Add(Scene(scene));
        StartMenus();
        sds::GuiStates::GoToDZSelection(*m_GuiEngine);
        m_Engine.ChangeState(m_MenuMode.get());
    }

    // SelectItem alone only changes the combo box; the Click delivers the event the screen reacts
    // to, which is how the empty-selection case reaches the handler.
    void Select(const std::string& scene)
    {
        m_Gui.SelectItem(kFieldDropZones, scene);
        Click(kFieldDropZones);
    }

    // The name goes in as typed, surrounding spaces included, so the screen's own trimming is what
    // the tests see.
    void Create(const std::string& name)
    {
        m_Gui.SetText(kNewFieldName, name);
        Click("wndForceField/btnCreate");
    }

    // Full path of a scene file in the test folder, from a name given without the suffix.
    std::string ScenePath(const std::string& fileName) const { return m_Scenes.File(fileName + kExtension); }
    // Counts every entry in the folder, not only scene files, so any file written for a refused
    // name shows up.
    long SceneFiles() const
    {
        return std::distance(boost::filesystem::directory_iterator(m_Scenes.Path()),
                             boost::filesystem::directory_iterator());
    }

    // Working tree of a listed scene by full name; at() throws when the name is not listed, which
    // fails the test.
    xml::CNodePtr WorkingScene(const std::string& name)
    {
        return m_Game.m_DropZones.at(name)->GetWorkingTree()->GetChild("scene");
    }

    // Records a jump with optional "Score" and "Canopy ride time" rows; a null pointer leaves that
    // row out, as for a jump that ended before the canopy flew.
    void AddJump(const std::string& zone, const char* score, const char* rideTime)
    {
        xml::CNodePtr info(new xml::CNode("Jump", false));
        if (score)
            info->AddChild("Info", score)->AddAttribute("Name", "Score");
        if (rideTime)
            info->AddChild("Info", rideTime)->AddAttribute("Name", "Canopy ride time");
        // Numbers count from one: with two jumps recorded, the new one is number 3.
        const auto number = static_cast<std::uint32_t>(m_Engine.Profile().GetJumps().size() + 1);
        m_Engine.Profile().AddJump(CJumpRecord(number, zone, "jump.trj", CVector::ZERO, CVector::ZERO, info));
    }

    // All three conditions are needed, because Jump also makes the game mode current and leaves a
    // scene current, but clears m_Editing.
    bool OpenedInEditor(const std::string& scene) const
    {
        return m_Game.m_Current && m_Game.m_Current->GetFullName() == scene && m_Game.m_Editing &&
               m_Engine.GetCurrentState() == &m_Game;
    }
};

// The edition's screen is shown first, and both force-field dialogs are registered with the GUI
// engine by the time the menus start.
TEST_F(ForceFieldScreensTest, TheEditionHasTheForceFieldScreenAndItsDialogs)
{
    EnterWith({kRidgeScene});
    EXPECT_EQ(&Screen(), CurrentScreen());
    EXPECT_NE(nullptr, m_GuiEngine->FindScreen("wndCreateForceField"));
    EXPECT_NE(nullptr, m_GuiEngine->FindScreen("wndEditForceField"));
}

TEST_F(ForceFieldScreensTest, TheDescriptionCountsFieldsAndScoresOfTheSelectedScene)
{
    AddJump("Ridge", "10", "30.5");
    AddJump("Ridge", nullptr, nullptr); // ended before the canopy flew: no score, no ride time
    AddJump("Calm", "50", "100");
    EnterWith({kRidgeScene, kCalm});
    Select("Ridge");
    // 21 is the length of "Drop zone name: Ridge", so only the first row of the description is
    // compared.
    EXPECT_EQ("Drop zone name: Ridge", m_Gui.GetText(kFieldDescription).substr(0, 21));

    const xml::CNodePtr ridge = Screen().BuildPreset();
    EXPECT_EQ("2", PresetRow(ridge, "Number of force fields"));
    EXPECT_EQ("2", PresetRow(ridge, "Number of jumps"));
    EXPECT_EQ("10", PresetRow(ridge, "Your maximum score"));
    EXPECT_EQ("5", PresetRow(ridge, "Your average score")) << "a jump without a score counts as 0";
    EXPECT_EQ("30.5", PresetRow(ridge, "Your accumulated time"));

    Select("Calm");
    const xml::CNodePtr calm = Screen().BuildPreset();
    // Calm has no GroundLevel and no Wind, so elevation and field count both read 0.
    EXPECT_EQ("0", PresetRow(calm, "Drop zone elevation"));
    EXPECT_EQ("0", PresetRow(calm, "Number of force fields"));
    EXPECT_EQ("50", PresetRow(calm, "Your maximum score"));

    // An empty selection returns to the scene selected before.
    m_Gui.SetText(kFieldDropZones, "");
    // Clearing the text and clicking does not leave an empty selection; the screen goes back to
    // Calm.
    Click(kFieldDropZones);
    EXPECT_EQ("Calm", m_Gui.GetSelectedItem(kFieldDropZones));
}

// A maximum of -3 is reported as 0, and Calm, with no jumps, gives 0 in all four rows instead of
// anything divided by a count of zero.
TEST_F(ForceFieldScreensTest, NegativeScoresAndNoJumpsGiveZeros)
{
    AddJump("Ridge", "-3", "1");
    EnterWith({kRidgeScene, kCalm});
    Select("Ridge");
    EXPECT_EQ("0", PresetRow(Screen().BuildPreset(), "Your maximum score"));
    Select("Calm");
    const xml::CNodePtr calm = Screen().BuildPreset();
    for (const char* row : {"Number of jumps", "Your maximum score", "Your average score", "Your accumulated time"})
        EXPECT_EQ("0", PresetRow(calm, row)) << row;
}

// Worked numbers: scores 3e38+1e38=4e38 and times 3e38+3e38=6e38 both pass the float maximum of
// about 3.4e38, so the sums must not overflow to infinity.
TEST_F(ForceFieldScreensTest, ScoresAndTimesAsLargeAsAFloatHoldsAddUpToNumbers)
{
    // A profile edited by hand: two of these summed as floats were infinite.
    AddJump("Ridge", "3e38", "3e38");
    AddJump("Ridge", "1e38", "3e38");
    EnterWith({kRidgeScene});
    Select("Ridge");
    const xml::CNodePtr ridge = Screen().BuildPreset();
    // The average, 4e38/2=2e38, fits a float again and comes out exact; the accumulated time is
    // shown as the float maximum.
    EXPECT_EQ(ToString(2e38f), PresetRow(ridge, "Your average score"));
    EXPECT_EQ(ToString(std::numeric_limits<float>::max()), PresetRow(ridge, "Your accumulated time"));
}

// After the second weight is picked, text that names no entry leaves the preset's "Exit weight" at
// that pick.
TEST_F(ForceFieldScreensTest, AWeightTextInNeitherTableKeepsTheLastValidWeight)
{
    EnterWith({kRidgeScene});
    const std::vector<std::string> weights = m_Gui.Get(kFieldWeight).Items;
    ASSERT_GE(weights.size(), 2u);
    m_Gui.SelectItem(kFieldWeight, weights[1]);
    const std::string chosen = PresetRow(Screen().BuildPreset(), "Exit weight");
    m_Gui.SetText(kFieldWeight, "heavy");
    EXPECT_EQ(chosen, PresetRow(Screen().BuildPreset(), "Exit weight"));
}

TEST_F(ForceFieldScreensTest, JumpWritesThePresetIntoTheSceneAndStartsTheGame)
{
    EnterWith({kRidgeScene, kCalm});
    // Set beforehand so the test shows that Jump clears the editing flag.
    m_Game.m_Editing = true; // left over from an edit
    Select("Ridge");
    Click("wndForceField/btnJump");

    EXPECT_EQ("Ridge", m_Game.m_Current->GetFullName());
    EXPECT_FALSE(m_Game.m_Editing);
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());

    const xml::CNodePtr scene = WorkingScene("Ridge");
    const xml::CNodePtr preset = scene->GetChild("Preset");
    std::vector<std::string> rows;
    xml::ForEachChild(*preset, "Info", [&](const xml::CNodePtr& row) { rows.push_back(row->GetAttribute("Name")->GetValue()); });
    // The rows are checked in this exact order; AJumpFlownAgain relies on the order staying the
    // same when they are refreshed.
    EXPECT_EQ((std::vector<std::string>{"Drop zone name", "Drop zone elevation", "Number of force fields",
                                        "Number of jumps", "Your maximum score", "Your average score",
                                        "Your accumulated time", "Configuration", "Exit weight", "Canopy size",
                                        "Input type"}),
              rows);
    EXPECT_EQ("12", PresetRow(preset, "Drop zone elevation"));
    // Ridge's own two Regions survive into the working preset next to the rows the jump adds.
    EXPECT_EQ(2, std::distance(preset->GetChild("Wind")->GetChildrenBegin("Region"),
                               preset->GetChild("Wind")->GetChildrenEnd("Region")))
        << "the scene's own preset joins the jump's";
    EXPECT_EQ("-150,200,0", preset->GetChild("Jumper")->GetAttribute("Position")->GetValue());
    // Ridge's preset has no Camera, so the scene-level Camera's position is copied in.
    EXPECT_EQ("1,2,3", GetConfigString(preset, "Camera->>Pos", "")) << "the scene's camera, in a preset without one";
}

// Repeated, or flown from the editor, a jump flies its scene as it is then:
// the fields the editor left and the jumps made meanwhile are counted anew,
// in the rows' own places; a jump into no force-field scene is left alone.
TEST_F(ForceFieldScreensTest, AJumpFlownAgainCountsItsSceneAnew)
{
    // Worked numbers after the refresh: one Region is removed, leaving 1 field; jumps scored 10
    // and 70 give maximum 70 and average 40; times 30.5 and 40 sum to 70.5.
    AddJump("Ridge", "10", "30.5");
    EnterWith({kRidgeScene, kCalm});
    Select("Ridge");
    Click("wndForceField/btnJump");
    const xml::CNodePtr preset = WorkingScene("Ridge")->GetChild("Preset");
    const auto rows = [&preset] {
        std::vector<std::string> names;
        xml::ForEachChild(*preset, "Info", [&](const xml::CNodePtr& row) {
            names.push_back(row->GetAttribute("Name")->GetValue() + "=" + row->GetValue());
        });
        return names;
    };
    // Rows are kept as "name=value" so that row names can be compared place by place after the
    // refresh, with the values ignored.
    const std::vector<std::string> before = rows();
    ASSERT_EQ("1", PresetRow(preset, "Number of jumps"));

    const xml::CNodePtr wind = preset->GetChild("Wind");
    wind->RemoveChild(wind->GetChild("Region"));
    AddJump("Ridge", "70", "40");
    GuiStates::RefreshSceneRows(m_Game, m_Engine.Profile());
    EXPECT_EQ("1", PresetRow(preset, "Number of force fields"));
    EXPECT_EQ("2", PresetRow(preset, "Number of jumps"));
    EXPECT_EQ("70", PresetRow(preset, "Your maximum score"));
    EXPECT_EQ("40", PresetRow(preset, "Your average score"));
    EXPECT_EQ("70.5", PresetRow(preset, "Your accumulated time"));
    const std::vector<std::string> after = rows();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i].substr(0, before[i].find('=')), after[i].substr(0, after[i].find('='))) << i;

    // A drop zone's jump has no such rows to count.
    const xml::CNodePtr plain(new xml::CNode("Preset", false));
    // A preset with one row of its own and none of the scene's rows; after the refresh it must
    // still hold exactly that one row.
    GuiStates::AddRow(plain, "Altitude", "Distance", "900");
    GuiStates::RemoveChildren(*WorkingScene("Ridge"), "Preset");
    WorkingScene("Ridge")->AddChild(plain);
    GuiStates::RefreshSceneRows(m_Game, m_Engine.Profile());
    EXPECT_EQ(1, std::distance(plain->GetChildrenBegin("Info"), plain->GetChildrenEnd("Info")));
}

TEST_F(ForceFieldScreensTest, ASceneThatFailsToLoadBringsTheScreenBackWithTheReason)
{
    EnterWith({kRidgeScene, kCalm});
    Select("Ridge");
    // Only this click fails to load; the next Jump flies, so the failed load left the screen
    // usable.
    ClickFailingToLoad("wndForceField/btnJump", "The scene's target cannot be read");
    EXPECT_EQ(&Screen(), CurrentScreen());
    EXPECT_TRUE(Visible("wndForceField"));

    Click("wndForceField/btnJump");
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
}

TEST_F(ForceFieldScreensTest, ASceneOfNumbersThatAreNoneIsRefusedWithTheSceneAndTheValue)
{
    EnterWith({kRidgeScene, kCalm});
    // A position of NaNs is written into the working tree; both Jump and Edit must refuse it with
    // a box naming the scene, the node path and the value.
    SetConfigString(WorkingScene("Ridge"), "Preset->Jumper->>Position", "nan,nan,nan");
    Select("Ridge");
    for (const char* button : {"wndForceField/btnJump", "wndForceField/btnEdit"}) {
        SCOPED_TRACE(button);
        Click(button);
        // The top GUI state must be a message box; a null cast result means something else was
        // opened.
        const auto* box = dynamic_cast<sds::GuiStates::CMessageBoxState*>(m_GuiEngine->GetCurrentState());
        ASSERT_NE(nullptr, box);
        // find returning 0 means the text starts with the prefix; the file name in the parentheses
        // is not compared.
        EXPECT_EQ(0u, box->GetText().find("The scene \"Ridge\" (")) << box->GetText();
        EXPECT_NE(std::string::npos,
                  box->GetText().find(": scene/Preset/Jumper \"Position\" is 'nan,nan,nan', which is no number"))
            << box->GetText();
        EXPECT_TRUE(m_Log.HasContaining("Warning: The scene \"Ridge\""));
        EXPECT_NE(&m_Game, m_Engine.GetCurrentState()) << "neither flown nor edited";
        // The box is closed before the next button so that each button starts from the screen.
        Click("wndMessageBox/btnClose");
    }
}

TEST_F(ForceFieldScreensTest, EditOpensTheSceneInTheEditor)
{
    EnterWith({kRidgeScene, kCalm});
    Select("Ridge");
    Click("wndForceField/btnEdit");
    EXPECT_TRUE(OpenedInEditor("Ridge"));
    // Edit copies the scene's camera into the preset, as Jump does.
    EXPECT_EQ("1,2,3", GetConfigString(WorkingScene("Ridge"), "Preset->Camera->>Pos", ""));
}

TEST_F(ForceFieldScreensTest, ASceneTheEditorCannotShowIsRefusedNotOpened)
{
    // The editor would read its target, start and boundaries first: the program could not go on.
    EnterWith({kRidgeScene, kCalm});
    // Calm has no Target, so Edit stops with a message and neither opens the editor nor sets the
    // editing flag.
    Select("Calm");
    Click("wndForceField/btnEdit");
    EXPECT_EQ("The scene \"Calm\" (test.dz) cannot be edited: it has no \"Target\" with a \"Position\".",
              MessageBoxText());
    EXPECT_NE(&m_Game, m_Engine.GetCurrentState());
    EXPECT_FALSE(m_Game.m_Editing);
}

TEST_F(ForceFieldScreensTest, AScenesTheGameModeListedMeanwhileIsOfferedOnTheNextVisit)
{
    EnterWith({kRidgeScene, kCalm});
    Select("Ridge");
    // A scene added while another screen is shown is appended to the list on return, and the
    // earlier selection, Ridge, is kept.
    sds::GuiStates::GoToMainMenu(*m_GuiEngine);
    // The editor's "Start simulation" writes "LastEdit"; the game mode lists it.
    m_Game.Add(Scene(R"(<scene FullName="Last Edit"><Preset><Wind /></Preset></scene>)"));
    sds::GuiStates::GoToDZSelection(*m_GuiEngine);
    EXPECT_EQ((std::vector<std::string>{"Ridge", "Calm", "Last Edit"}), m_Gui.Get(kFieldDropZones).Items);
    EXPECT_EQ("Ridge", m_Gui.GetSelectedItem(kFieldDropZones)) << "the scene chosen before";
    Select("Last Edit");
    EXPECT_EQ("0", PresetRow(Screen().BuildPreset(), "Number of force fields"));
}

TEST_F(ForceFieldScreensTest, TypingTheNameOfAListedSceneOpensItWithoutWriting)
{
    EnterWith({kRidgeScene, kCalm});
    // The trimmed name matches listed Ridge, which is opened as it is: no file is written and the
    // folder is not listed again.
    Create("  Ridge ");
    EXPECT_TRUE(OpenedInEditor("Ridge"));
    EXPECT_EQ(0, SceneFiles());
    EXPECT_EQ(0, m_Game.m_DropZoneListings);
}

// The text typed, the full name expected back in the box and in the file, and the expected file
// name without suffix.
struct CNewScene
{
    std::string Typed;
    std::string FullName;
    std::string FileName;
};

std::string Repeat(const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// Used by gtest to print a parameter in failure output; only the typed text is printed.
void PrintTo(const CNewScene& scene, std::ostream* out)
{
    *out << ::testing::PrintToString(scene.Typed);
}

class NewSceneTest : public ForceFieldScreensTest, public ::testing::WithParamInterface<CNewScene>
{
};

// Each case: the box shows the cleaned full name, a single file is written from the template, it
// carries that full name, and it is opened in the editor.
TEST_P(NewSceneTest, IsWrittenFromTheTemplateListedAndOpened)
{
    const CNewScene& scene = GetParam();
    EnterWith({kRidgeScene});
    Create(scene.Typed);

    EXPECT_EQ(scene.FullName, m_Gui.GetText(kNewFieldName));
    ASSERT_TRUE(boost::filesystem::exists(ScenePath(scene.FileName))) << MessageBoxText();
    const xml::CNodePtr written = xml::LoadXmlFile(ScenePath(scene.FileName))->GetChild("scene");
    EXPECT_EQ(scene.FullName, written->GetAttribute("FullName")->GetValue());
    EXPECT_TRUE(written->GetChild("Preset")->GetChild("Wind")->HasChild("Region")) << "the editor template's";
    EXPECT_EQ(1, SceneFiles());
    EXPECT_TRUE(OpenedInEditor(scene.FullName));
}

// Worked cases: ": " and "//" each become one underscore; tab and \x01 become underscores in the
// full name too; a 51-character name is cut to 49 characters in the file name, while 50 are kept;
// 48 x's and three two-byte "é" (51 characters) keep one whole "é"; sixty "日" become 49; " & " and
// "!" each become one underscore.
INSTANTIATE_TEST_SUITE_P(
    Names, NewSceneTest,
    ::testing::Values(CNewScene{"  ab: cd  ", "ab: cd", "ab_cd"}, CNewScene{"a//b", "a//b", "a_b"},
                      CNewScene{"a\tb\x01", "a_b_", "a_b_"},
                      CNewScene{std::string(51, 'x'), std::string(51, 'x'), std::string(49, 'x')},
                      CNewScene{std::string(50, 'y'), std::string(50, 'y'), std::string(50, 'y')},
                      // Counted and cut by characters, never inside one.
                      CNewScene{std::string(48, 'x') + "\u00e9\u00e9\u00e9",
                                std::string(48, 'x') + "\u00e9\u00e9\u00e9", std::string(48, 'x') + "\u00e9"},
                      CNewScene{Repeat("\u00fc", 50), Repeat("\u00fc", 50), Repeat("\u00fc", 50)},
                      CNewScene{Repeat("\u65e5", 60), Repeat("\u65e5", 60), Repeat("\u65e5", 49)},
                      CNewScene{"Dünen & Wind!", "Dünen & Wind!", "Dünen_Wind_"}));

// A file a_b.ForceFields whose FullName is "a b" is written first; "a?b" maps to that file name
// and must be refused, not written over.
TEST_F(ForceFieldScreensTest, NewSceneNamesThatWouldLoseDataAreRefused)
{
    // Another scene's file, listed under another full name.
    std::ofstream(ScenePath("a_b")) << R"(<?xml version="1.0" ?><scene FullName="a b" />)";
    // The file's text is kept to prove that no refusal rewrote it.
    const std::string otherScene = SceneFileText(ScenePath("a_b"));
    EnterWith({kRidgeScene});

    const struct
    {
        const char* Typed;
        const char* Message;
    } cases[] = {
        {"  \t ", "Type a name for the new scene first."},
        {"LastEdit", "\"LastEdit\" keeps the scene last started from the editor. Please choose another name."},
        {" Last Edit", "\"Last Edit\" is the name of the scene last started from the editor. Please choose another name."},
        {"a?b", "Another scene is stored in the file \"a_b\". Please choose another name.\nFull path:\n\""},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.Typed);
        Create(refused.Typed);
        // Only the start is compared, because the last message goes on to give the full path.
        EXPECT_EQ(0u, MessageBoxText().find(refused.Message)) << MessageBoxText();
        EXPECT_EQ(1, SceneFiles());
        EXPECT_EQ(otherScene, SceneFileText(ScenePath("a_b")));
        // The message box is popped so that each case starts from the screen.
        m_GuiEngine->PopState();
        EXPECT_EQ(&Screen(), CurrentScreen());
    }
    // No refused name made any scene current.
    EXPECT_FALSE(m_Game.m_Current);
}

TEST_F(ForceFieldScreensTest, ASceneThatCannotBeWrittenOrListedIsReported)
{
    EnterWith({kRidgeScene});
    // The written file is not found when the folder is read.
    m_Game.m_ListDropZones = [] {};
    Create("Gone");
    EXPECT_EQ("Could not create new force field.", MessageBoxText());
    EXPECT_FALSE(m_Game.m_Current);
    m_GuiEngine->PopState();

    // The box says why, so that a folder gone or a full disk is not taken for a bad name.
    boost::filesystem::remove_all(m_Scenes.Path());
    // With the folder removed the write itself fails, and the box carries the system's reason and
    // the full path.
    Create("Nowhere");
    EXPECT_EQ("Were not able to create the file (No such file or directory).\nEntered file name for the Force Field may be not valid. Please "
              "try another one.\nNowhere\nFull path:\n\"" +
                  ScenePath("Nowhere") + "\"",
              MessageBoxText());
}

// The dialogs as the editor opens them: over an editor state, through the
// screens the menus hand the editor.
class ForceFieldDialogsTest : public ForceFieldScreensTest
{
protected:
    // Members are initialized in declaration order, so m_File is parsed before m_Wind takes its
    // Wind child; m_Field is only taken in the body, after EnterWith.
    ForceFieldDialogsTest() : m_Editor("editor"), m_File(Scene(kField)), m_Wind(m_File->GetChild("Wind"))
    {
        EnterWith({kRidgeScene});
        // The editor state is made current so the dialogs open over it, as they do from the
        // editor.
        m_Engine.ChangeState(&m_Editor);
        m_Field = m_Wind->GetChild("Region");
    }

    bool Open(bool create)
    {
        DovuvUvozeVozediza::IEditorScreens& screens = m_GuiEngine->GetEditorScreens();
        // Both dialogs are reached through the editor-screens interface, and the call returns
        // whether the dialog was entered.
        return create ? screens.GoToCreateForceField(m_Field) : screens.GoToEditForceField(m_Field);
    }

    // The field counts as being in the scene while it is still a child of the Wind node.
    bool InScene() const { return DovuvUvozeVozediza::IsChildOf(*m_Wind, m_Field); }
    // Back means the editor state is current again and no GUI state is left on the stack.
    bool BackInEditor() const { return m_Engine.GetCurrentState() == &m_Editor && !m_GuiEngine->HasStates(); }
    std::string Radius(const char* id) const { return m_Field->GetChildById("Radius", id, "Name,Id")->GetValue(); }

    CRecordingEngineState m_Editor;
    xml::CNodePtr m_File;
    xml::CNodePtr m_Wind;
    xml::CNodePtr m_Field;
};

// Creating from the last type and timing goes on to the edit dialog, still in menu mode, with a
// function that passes the check (empty result) and JustCreated still set.
TEST_F(ForceFieldDialogsTest, CreateFillsTheFieldFromTheChosenTemplatesAndGoesOnToEditing)
{
    ASSERT_TRUE(Open(true));
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState());
    EXPECT_EQ(CCreateForceField::GetSingleton(), CurrentScreen());
    const std::vector<std::string> types = m_Gui.Get("wndCreateForceField/cbForceType").Items;
    const std::vector<std::string> timings = m_Gui.Get("wndCreateForceField/cbForceTiming").Items;
    ASSERT_FALSE(types.empty());
    ASSERT_FALSE(timings.empty());
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    EXPECT_FALSE(m_Gui.GetText("wndCreateForceField/mleDescription").empty());

    m_Gui.SelectItem("wndCreateForceField/cbForceType", types.back());
    m_Gui.SelectItem("wndCreateForceField/cbForceTiming", timings.back());
    Click("wndCreateForceField/btnCreate");

    EXPECT_EQ(CEditForceField::GetSingleton(), CurrentScreen());
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState()) << "still in menu mode";
    EXPECT_EQ(m_Field->GetChild("Function")->GetValue(), m_Gui.GetText("wndEditForceField/mleForce"));
    EXPECT_EQ("", DovuvUvozeVozediza::CheckForceFunction(m_Field->GetChild("Function")->GetValue()));
    EXPECT_EQ(Radius("2"), m_Gui.GetText("wndEditForceField/ebRadius2"));
    EXPECT_TRUE(m_Field->HasChild("JustCreated"));
}

// Cancel in either dialog removes a field still marked JustCreated; once the mark is gone, Cancel
// keeps the field and drops the typed 99, while Delete removes even a confirmed field.
TEST_F(ForceFieldDialogsTest, CancelTakesOutOnlyAFieldThatWasNeverConfirmed)
{
    ASSERT_TRUE(Open(true));
    Click("wndCreateForceField/btnCancel");
    EXPECT_FALSE(InScene());
    EXPECT_TRUE(BackInEditor());

    m_Wind->AddChild(m_Field);
    ASSERT_TRUE(Open(false));
    Click("wndEditForceField/btnCancel");
    EXPECT_FALSE(InScene()) << "still marked just created";

    m_Wind->AddChild(m_Field);
    m_Field->RemoveChild(m_Field->GetChild("JustCreated"));
    ASSERT_TRUE(Open(false));
    m_Gui.SetText("wndEditForceField/ebRadius1", "99");
    Click("wndEditForceField/btnCancel");
    EXPECT_TRUE(InScene());
    EXPECT_EQ("30", Radius("1"));
    EXPECT_TRUE(BackInEditor());

    ASSERT_TRUE(Open(false));
    Click("wndEditForceField/btnDelete");
    EXPECT_FALSE(InScene());
    EXPECT_TRUE(BackInEditor());
}

// Radius texts are stored as typed, "wide" and empty included; Verify on a passing function keeps
// the dialog open; Ok clears JustCreated but leaves each radius Position alone.
TEST_F(ForceFieldDialogsTest, OkStoresTheEditsAsTypedAndConfirmsTheField)
{
    ASSERT_TRUE(Open(false));
    EXPECT_EQ("Blows to the right.", m_Gui.GetText("wndEditForceField/mleDescription"));
    m_Gui.SetText("wndEditForceField/mleForce", kValidFunction);
    m_Gui.SetText("wndEditForceField/ebRadius1", "12.5");
    m_Gui.SetText("wndEditForceField/ebRadius2", "wide");
    m_Gui.SetText("wndEditForceField/ebRadius3", "");
    m_Gui.SetText("wndEditForceField/mleDescription", "Gusty.");
    Click("wndEditForceField/btnVerify");
    EXPECT_EQ(CEditForceField::GetSingleton(), CurrentScreen()) << "a function that passes shows nothing";
    Click("wndEditForceField/btnOk");

    EXPECT_TRUE(BackInEditor());
    EXPECT_EQ("12.5", Radius("1"));
    EXPECT_EQ("wide", Radius("2"));
    EXPECT_EQ("", Radius("3"));
    EXPECT_EQ(kValidFunction, m_Field->GetChild("Function")->GetValue());
    EXPECT_EQ("Gusty.", m_Field->GetChild("Description")->GetValue());
    EXPECT_FALSE(m_Field->HasChild("JustCreated"));
    EXPECT_EQ("30,100,0", m_Field->GetChildById("Radius", "1", "Name,Id")->GetAttribute("Position")->GetValue());
}

// Text left in the widget by another field must be replaced by an empty description when a field
// without one is opened.
TEST_F(ForceFieldDialogsTest, AFieldWrittenWithoutADescriptionOpensWithAnEmptyOne)
{
    // A scene written by hand: the level flies the field and the editor shows it without one.
    m_Field->RemoveChild(m_Field->GetChild("Description"));
    m_Gui.SetText("wndEditForceField/mleDescription", "Left from another field.");
    ASSERT_TRUE(Open(false));
    EXPECT_EQ(CEditForceField::GetSingleton(), CurrentScreen());
    EXPECT_EQ("", m_Gui.GetText("wndEditForceField/mleDescription"));
    EXPECT_EQ("31", m_Gui.GetText("wndEditForceField/ebRadius2"));
    m_Gui.SetText("wndEditForceField/mleDescription", "Gusty.");
    Click("wndEditForceField/btnOk");
    EXPECT_TRUE(BackInEditor());
    EXPECT_EQ("Gusty.", m_Field->GetChild("Description")->GetValue());
}

// Each script must be refused with a box starting "Error: ", and the dialog must keep the user's
// text; the field keeps its function, its radius of 30 and its JustCreated mark, and io.open's
// file is not created.
TEST_F(ForceFieldDialogsTest, AFunctionThatFailsTheSandboxedCheckIsShownAndNothingIsWritten)
{
    const std::string before = m_Field->GetChild("Function")->GetValue();
    const char* const failing[] = {
        "function CalculateForce() return nil + 1 end function Update() end",
        "local f = io.open('/tmp/sds-escape', 'w') function CalculateForce() return CVector(0,0,0) end "
        "function Update() end",
        "os.remove('x') function CalculateForce() return CVector(0,0,0) end function Update() end",
        "dofile('x') function CalculateForce() return CVector(0,0,0) end function Update() end",
        "require('x') function CalculateForce() return CVector(0,0,0) end function Update() end",
        "debug.sethook() function CalculateForce() return CVector(0,0,0) end function Update() end",
        // It ended the program, and the editor's unsaved work with it.
        "function CalculateForce() Print('force at ' .. Pos) return CVector(0,0,0) end function Update() end",
    };
    ASSERT_TRUE(Open(false));
    for (const char* function : failing) {
        SCOPED_TRACE(function);
        m_Gui.SetText("wndEditForceField/mleForce", function);
        m_Gui.SetText("wndEditForceField/ebRadius1", "77");
        Click("wndEditForceField/btnOk");
        EXPECT_EQ(0u, MessageBoxText().find("Error: ")) << MessageBoxText();
        m_GuiEngine->PopState();
        EXPECT_EQ(CEditForceField::GetSingleton(), CurrentScreen()) << "the dialog stays";
        EXPECT_EQ(function, m_Gui.GetText("wndEditForceField/mleForce")) << "with the user's text";
    }
    EXPECT_EQ(before, m_Field->GetChild("Function")->GetValue());
    EXPECT_EQ("30", Radius("1"));
    EXPECT_TRUE(m_Field->HasChild("JustCreated"));
    EXPECT_FALSE(boost::filesystem::exists("/tmp/sds-escape"));
}

// Help opens over the dialog on its scripting tab, and popping it shows the dialog again.
TEST_F(ForceFieldDialogsTest, HelpOpensOverTheDialogOnTheScriptingTab)
{
    ASSERT_TRUE(Open(false));
    Click("wndEditForceField/btnHelp");
    EXPECT_EQ("wndHelp/tcSections/tabScripting", m_Gui.Get("wndHelp/tcSections").SelectedTab);
    EXPECT_EQ("wndHelp", CurrentScreen()->GetWindowName());
    m_GuiEngine->PopState();
    EXPECT_EQ(CEditForceField::GetSingleton(), CurrentScreen());
}

// The function templates are pointed at an empty folder, and StartMenus comes after the change so
// the menus read the new path.
class NoTemplatesTest : public ForceFieldScreensTest
{
protected:
    NoTemplatesTest()
    {
        SetConfigString(m_App.m_Config, "Application->Configs->ForceFieldFunctions->>Path", m_Empty.Path() + "/");
        StartMenus();
    }
    CTempDir m_Empty;
};

// m_Gone is a default member initializer run after the bases, so m_Scenes exists; the folder it
// names is never created.
class NoTemplateFolderTest : public ForceFieldScreensTest
{
protected:
    NoTemplateFolderTest()
    {
        SetConfigString(m_App.m_Config, "Application->Configs->ForceFieldFunctions->>Path", m_Gone);
        StartMenus();
    }
    const std::string m_Gone = m_Scenes.Path() + "/templates/";
};

// With no folder to read, the type list is empty and one notice gives the folder, the system's
// reason and the consequence.
TEST_F(NoTemplateFolderTest, TheMenusStartWithoutChoicesAndSayWhy)
{
    EXPECT_TRUE(m_Gui.Get("wndCreateForceField/cbForceType").Items.empty());
    EXPECT_EQ(std::vector<std::string>{"The folder of force-field templates " + m_Gone +
                                       " cannot be read (No such file or directory). New force fields cannot be "
                                       "made until it is back."},
              m_Engine.TakeNotices());
}

// OnCreate is called directly with a default event on a field set by hand; it must show the
// message and change nothing.
TEST_F(NoTemplatesTest, LeaveBothBoxesEmptyAndCreateFails)
{
    EXPECT_TRUE(m_Gui.Get("wndCreateForceField/cbForceType").Items.empty());
    EXPECT_TRUE(m_Gui.Get("wndCreateForceField/cbForceTiming").Items.empty());
    const xml::CNodePtr field = Scene(kField)->GetChild("Wind")->GetChild("Region");
    CCreateForceField::GetSingleton()->SetForceField(field);
    // The field is written out before and after, so any change anywhere in its subtree fails the
    // comparison.
    std::ostringstream before;
    xml::WriteNode(before, *field, "");
    // Before, the library's "ForceFieldFunctions does not have a child 'ForceFieldTiming'".
    CCreateForceField::GetSingleton()->OnCreate(CGUIEvent());
    EXPECT_EQ("A force field is made from a type and a timing, and the templates offer no type to choose. Cancel to "
              "go back to the editor.",
              MessageBoxText());
    std::ostringstream after;
    xml::WriteNode(after, *field, "");
    EXPECT_EQ(before.str(), after.str()) << "the field as it was";
}

} // namespace
