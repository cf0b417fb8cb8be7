// The jump log over a fake GUI: the list of the profile's jumps, its filters,
// the jump's information, and where its buttons lead in and out of a jump.

#include <functional>

#include <gtest/gtest.h>

#include "app/JumpRecord.h"
#include "core/XmlFile.h"
#include "gui/menus/DZMenuState.h"
#include "gui/menus/InGameMenuState.h"
#include "gui/menus/MainMenuState.h"
#include "gui/menus/StatisticsMenuState.h"
#include "gui/menus/TutorialMenuState.h"
#include "ScreensFixture.h"

using namespace sds;

namespace {

const char* const LIST = "wndStatistics/lbSelectJumps";
const char* const INFO = "wndStatistics/stInfo";
const char* const FILTER_DZ = "wndStatistics/chbFilterDZ";
const char* const FILTER_CONDITIONS = "wndStatistics/chbFilterConditions";
// Appended after any message, or shown alone, whenever the log gives way to shown trajectories.
const char* const HINT = "Press Esc or RMouse Button\nto see the Jump Log";

// Adds one Info row to a jump's information tree; Name and Units are set only when non-empty, so
// an empty name yields a row that the log prints as its bare value.
xml::CNodePtr Info(const xml::CNodePtr& jumpInfo, const std::string& name, const std::string& value,
                   const std::string& units = "")
{
    const xml::CNodePtr info = jumpInfo->AddChild("Info", value);
    if (!name.empty())
        info->AddAttribute("Name", name);
    if (!units.empty())
        info->AddAttribute("Units", units);
    return info;
}

// The fixture fills the profile with jump records and drives the log screen either from the main
// menu or from a paused jump.
class StatisticsTest : public ScreensTest
{
protected:
    // A jump as the game mode records it: its number, drop zone and preset,
    // then what the landing added.
    void AddJump(std::uint32_t number, const std::string& zone, const std::string& preset,
                 const std::function<void(const xml::CNodePtr&)>& landing = nullptr)
    {
        xml::CNodePtr info(new xml::CNode("Jump", false));
        Info(info, "Jump #", std::to_string(number));
        Info(info, "Drop zone name", zone);
        // An empty preset leaves out the Configuration row, which the log then treats as empty
        // conditions and omits from the title.
        if (!preset.empty())
            Info(info, "Configuration", preset);
        if (landing)
            landing(info);
        // Each record gets its number, zone, a trajectory file named after the number, zero
        // vectors and the built information tree.
        m_Engine.Profile().AddJump(CJumpRecord(number, zone, "jump" + std::to_string(number) + ".trj",
                                               CVector::ZERO, CVector::ZERO, info));
    }

    // Jumps 1 to 4: three at the home field, the second in another preset,
    // and the third at the lake.
    void AddFourJumps()
    {
        AddJump(1, "Home Field", "No wind");
        AddJump(2, "Home Field", "Long spot");
        AddJump(3, "Lake", "No wind");
        AddJump(4, "Home Field", "No wind");
    }

    // Returns a reference into the fake GUI, which the next list change overwrites; copy it to
    // compare the list before and after.
    const std::vector<std::string>& Listed() { return m_Gui.Get(LIST).Items; }
    std::string Selected() { return m_Gui.GetSelectedItem(LIST); }
    // Selecting alone does not notify the screen; the click delivers the selection event that the
    // screen reacts to.
    void Select(const std::string& title)
    {
        m_Gui.SelectItem(LIST, title);
        Click(LIST);
    }

    void OpenJumpLog()
    {
        OpenMainMenu();
        Click("wndMainMenu/btnJumpLog");
    }

    // The log after a landing: over the in-game menu of a jump.
    void OpenJumpLogInGame()
    {
        PauseJump();
        // Passing false opens the log without any trajectory, unlike the landing path, which
        // passes true with a message.
        GuiStates::ShowStatistics(*m_GuiEngine, false, "");
    }
};

// The list runs newest first and selects its top row; the text holds one Name: value line per row
// and converts values that carry Units.
TEST_F(StatisticsTest, ListsTheMostRecentJumpFirstWithItsInformation)
{
    AddJump(1, "Home Field", "No wind");
    AddJump(2, "Home Field", "Long spot");
    AddJump(3, "Home Field", "No wind", [](const xml::CNodePtr& third) {
        Info(third, "Landing type", "Normal landing");
        Info(third, "Landing speed", "4", "Speed");
        Info(third, "Score", "");
        Info(third, "", "Jump was not finished.");
    });

    OpenJumpLog();
    EXPECT_EQ(GuiStates::CStatisticsMenuState::GetSingleton(), CurrentScreen());
    EXPECT_EQ(std::vector<std::string>({"Jump#3, Home Field, No wind", "Jump#2, Home Field, Long spot",
                                        "Jump#1, Home Field, No wind"}),
              Listed());
    EXPECT_EQ("Jump#3, Home Field, No wind", Selected());
    // Score, whose value is empty, is left out of the text, the nameless row appears as its value
    // alone, and the speed shows converted to mph.
    EXPECT_EQ("Jump #: 3\nDrop zone name: Home Field\nConfiguration: No wind\nLanding type: Normal landing\n"
              "Landing speed: 8.9mph\nJump was not finished.\n",
              m_Gui.GetText(INFO));

    Select("Jump#1, Home Field, No wind");
    EXPECT_EQ("Jump #: 1\nDrop zone name: Home Field\nConfiguration: No wind\n", m_Gui.GetText(INFO));
    // The same title again leaves the text alone.
    m_Gui.SetText(INFO, "unchanged");
    Click(LIST);
    EXPECT_EQ("unchanged", m_Gui.GetText(INFO));
}

// A profile changed by hand may hold jumps alike in number, zone and
// conditions, or jumps without a number: each row still picks its own jump.
TEST_F(StatisticsTest, JumpsOfOneTitleAreToldApart)
{
    AddJump(4, "Home Field", "No wind", [](const xml::CNodePtr& jump) { Info(jump, "Landing type", "PLF"); });
    AddJump(4, "Home Field", "No wind", [](const xml::CNodePtr& jump) { Info(jump, "Landing type", "Running"); });
    // A preset literally named No wind (2) collides with the suffix given to a duplicate title.
    AddJump(4, "Home Field", "No wind (2)");
    AddJump(4, "Home Field", "No wind", [](const xml::CNodePtr& jump) { Info(jump, "Landing type", "StandUp"); });

    OpenJumpLog();
    // Suffixes follow the order of addition, with the oldest keeping the plain title: the second
    // jump becomes No wind (2), so the third's own No wind (2) is taken and gets (2) again, and
    // the fourth finds No wind and No wind (2) taken and gets (3).
    EXPECT_EQ(std::vector<std::string>({"Jump#4, Home Field, No wind (3)", "Jump#4, Home Field, No wind (2) (2)",
                                        "Jump#4, Home Field, No wind (2)", "Jump#4, Home Field, No wind"}),
              Listed());
    const struct
    {
        const char* m_Title;
        const char* m_Landing;
    } rows[] = {{"Jump#4, Home Field, No wind", "PLF"},
                {"Jump#4, Home Field, No wind (2)", "Running"},
                {"Jump#4, Home Field, No wind (3)", "StandUp"}};
    for (const auto& row : rows) {
        Select(row.m_Title);
        EXPECT_NE(std::string::npos, m_Gui.GetText(INFO).find(std::string("Landing type: ") + row.m_Landing))
            << row.m_Title << ": " << m_Gui.GetText(INFO);
    }
    // The collided row still maps to the third jump, which has no landing row.
    Select("Jump#4, Home Field, No wind (2) (2)");
    EXPECT_EQ("Jump #: 4\nDrop zone name: Home Field\nConfiguration: No wind (2)\n", m_Gui.GetText(INFO));
}

// The conditions filter stays greyed until the drop zone filter is ticked; with the newest jump, 4
// at Home Field, as reference, the zone filter keeps 4, 2 and 1, and the conditions filter then
// drops 2 for its other preset.
TEST_F(StatisticsTest, ConditionsNarrowOnlyAListOfOneDropZone)
{
    AddFourJumps();
    OpenJumpLog();
    EXPECT_TRUE(m_Gui.IsDisabled(FILTER_CONDITIONS));
    const std::vector<std::string> all = Listed();
    ASSERT_EQ(4u, all.size());

    Check(FILTER_DZ, true);
    EXPECT_EQ(std::vector<std::string>({"Jump#4, Home Field, No wind", "Jump#2, Home Field, Long spot",
                                        "Jump#1, Home Field, No wind"}),
              Listed());
    EXPECT_FALSE(m_Gui.IsDisabled(FILTER_CONDITIONS));

    Check(FILTER_CONDITIONS, true);
    EXPECT_EQ(std::vector<std::string>({"Jump#4, Home Field, No wind", "Jump#1, Home Field, No wind"}), Listed());

    // Unticking the zone filter disables the conditions box without clearing it, and the whole
    // list returns.
    Check(FILTER_DZ, false);
    EXPECT_TRUE(m_Gui.IsDisabled(FILTER_CONDITIONS));
    EXPECT_TRUE(m_Gui.IsChecked(FILTER_CONDITIONS)) << "disabled, not unchecked";
    EXPECT_EQ(all, Listed()) << "the conditions alone do not filter";

    Check(FILTER_DZ, true);
    EXPECT_EQ(2u, Listed().size()) << "both filters at once again";

    // Opened again, the ticks are kept, and so is the way to take the second off.
    OpenJumpLog();
    EXPECT_EQ(2u, Listed().size());
    EXPECT_FALSE(m_Gui.IsDisabled(FILTER_CONDITIONS));
}

// Out of a game the filters compare against the selected row, so choosing the lake jump before
// ticking leaves only that jump, still selected.
TEST_F(StatisticsTest, OutOfGameTheSelectedJumpIsTheReference)
{
    AddFourJumps();
    OpenJumpLog();
    Select("Jump#3, Lake, No wind");
    Check(FILTER_DZ, true);
    EXPECT_EQ(std::vector<std::string>({"Jump#3, Lake, No wind"}), Listed());
    EXPECT_EQ("Jump#3, Lake, No wind", Selected());
}

// In a game the newest jump, 4 at Home Field, is the reference whatever is selected, so the lake
// row drops out and the selection moves to the top remaining row.
TEST_F(StatisticsTest, InGameTheMostRecentJumpIsTheReference)
{
    AddFourJumps();
    OpenJumpLogInGame();
    Select("Jump#3, Lake, No wind");
    Check(FILTER_DZ, true);
    EXPECT_EQ(3u, Listed().size());
    EXPECT_EQ("Jump#4, Home Field, No wind", Selected()) << "the lake jump is not listed any more";
}

// Jumps without a Configuration row get a title without conditions and count as sharing empty
// conditions under the filter, so 1 and 3 stay and 2 goes.
TEST_F(StatisticsTest, AJumpWithoutConfigurationCountsAsEmptyConditions)
{
    AddJump(1, "Home Field", "");
    AddJump(2, "Home Field", "No wind");
    AddJump(3, "Home Field", "");
    OpenJumpLog();
    EXPECT_EQ(std::vector<std::string>({"Jump#3, Home Field", "Jump#2, Home Field, No wind", "Jump#1, Home Field"}),
              Listed());
    Check(FILTER_DZ, true);
    Check(FILTER_CONDITIONS, true);
    EXPECT_EQ(std::vector<std::string>({"Jump#3, Home Field", "Jump#1, Home Field"}), Listed());
}

TEST_F(StatisticsTest, AnEmptyLogLeavesTheListAndTextAlone)
{
    // Leftover list and text are seeded to prove that an empty profile makes the screen touch
    // neither.
    m_Gui.SetItems(LIST, {"left over"}, 0);
    m_Gui.SetText(INFO, "left over");
    OpenJumpLog();
    EXPECT_EQ(std::vector<std::string>({"left over"}), Listed());
    EXPECT_EQ("left over", m_Gui.GetText(INFO));
}

TEST_F(StatisticsTest, DoneAndTheJumpButtonsDependOnWhereTheLogWasOpened)
{
    AddJump(1, "Home Field", "No wind");
    // Each case sets the tutorial, opens the log where the case names, and checks the Done label,
    // its tooltip and whether the jump player and repeat buttons show; only a jump outside a
    // tutorial offers drop zone selection.
    const struct
    {
        const char* Where;
        bool InGame;
        const char* Tutorial;
        const char* Done;
        const char* Tooltip;
    } cases[] = {
        {"main menu", false, "", "Main menu", "Go to main menu"},
        {"after a jump", true, "", "Change DZ", "Show DZ selection dialog"},
        {"after a tutorial's jump", true, "Final turn", "Main menu", "Go to main menu"},
    };
    for (const auto& c : cases) {
        m_Game.m_CurrentTutorial = c.Tutorial;
        if (c.InGame)
            OpenJumpLogInGame();
        else
            OpenJumpLog();
        EXPECT_EQ(c.Done, m_Gui.GetText("wndStatistics/btnDone")) << c.Where;
        EXPECT_EQ(c.Tooltip, m_Gui.Get("wndStatistics/btnDone").Properties["Tooltip"]) << c.Where;
        EXPECT_EQ(c.InGame, Visible("wndStatistics/btnJumpPlayer")) << c.Where;
        EXPECT_EQ(c.InGame, Visible("wndStatistics/btnRepeatJump")) << c.Where;
        // The pops take away the log screen and engine states before the next case opens the log
        // again.
        m_GuiEngine->PopState();
        m_Engine.PopState();
        m_Engine.PopState();
    }
}

TEST_F(StatisticsTest, DoneLeavesTheJumpForTheDropZonesOrTheMainMenu)
{
    AddJump(1, "Home Field", "No wind");
    // From a jump, Done removes the game state and leaves the menu mode current; a tutorial's jump
    // ends at the main menu, any other at the drop zone selection.
    for (const char* tutorial : {"", "Final turn"}) {
        m_Game.m_CurrentTutorial = tutorial;
        OpenJumpLogInGame();
        Click("wndStatistics/btnDone");
        EXPECT_FALSE(m_Engine.HasState(&m_Game)) << tutorial;
        EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState()) << tutorial;
        if (*tutorial)
            EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
        else
            EXPECT_EQ(GuiStates::CDZMenuState::GetSingleton(), CurrentScreen());
    }
    // The log is cleared so that the out-of-game check sees only the lines written by that path.
    m_Log.m_Lines.clear();
    OpenJumpLog();
    Click("wndStatistics/btnDone");
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen()) << "out of game";
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState());
    EXPECT_FALSE(m_Log.HasContaining("not available"));
}

TEST_F(StatisticsTest, RepeatGoesBackToTheJumpAndRestartsIt)
{
    AddJump(1, "Home Field", "No wind");
    // A force-field scene's rows count the jump just made for the next.
    m_Game.m_Current = m_Game.Add(xml::LoadXmlFromMemory(
        "<scene FullName=\"Home Field\"><Preset><Info Name=\"Drop zone name\">Home Field</Info>"
        "<Info Name=\"Number of force fields\">0</Info><Info Name=\"Number of jumps\">0</Info></Preset></scene>",
        "scene.ForceFields"));
    OpenJumpLogInGame();
    Click("wndStatistics/btnRepeatJump");
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    EXPECT_EQ(1, m_Game.m_Restarts);
    // The scene's Preset rows are scanned for the Number of jumps entry, which Repeat raises from
    // 0 to 1 before the single restart.
    const xml::CNodePtr preset = m_Game.m_Current->GetWorkingTree()->GetChild("scene")->GetChild("Preset");
    std::string jumps;
    xml::ForEachChild(*preset, "Info", [&jumps](const xml::CNodePtr& row) {
        if (row->GetAttribute("Name")->GetValue() == "Number of jumps")
            jumps = row->GetValue();
    });
    EXPECT_EQ("1", jumps);
}

// With true and a message, ShowStatistics shows the newest jump's trajectory, hands control back
// to the game and sets the centre message to the given text followed by HINT.
TEST_F(StatisticsTest, AfterALandingTheTrajectoryIsShownWithTheMessage)
{
    AddJump(1, "Home Field", "No wind");
    AddJump(2, "Home Field", "No wind");
    PauseJump();
    GuiStates::ShowStatistics(*m_GuiEngine, true, "Nice landing!\n");
    EXPECT_EQ(std::vector<std::uint32_t>({2}), m_Game.m_Trajectories);
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState()) << "the menus make way for the trajectory";
    EXPECT_EQ(std::string("Nice landing!\n") + HINT, m_Game.m_CenterMessage);
}

// The jump player shows the newest jump first and then the selected one, here 3 and then 1.
TEST_F(StatisticsTest, TheJumpPlayerShowsTheSelectedJumpBesideTheLatest)
{
    AddJump(1, "Home Field", "No wind");
    AddJump(2, "Home Field", "No wind");
    AddJump(3, "Lake", "No wind");
    OpenJumpLogInGame();
    Select("Jump#1, Home Field, No wind");
    Click("wndStatistics/btnJumpPlayer");
    EXPECT_EQ(std::vector<std::uint32_t>({3, 1}), m_Game.m_Trajectories);
    EXPECT_EQ(HINT, m_Game.m_CenterMessage);

    // A path that cannot be shown is told ahead of the hint, not covered by it.
    OpenJumpLogInGame();
    Select("Jump#1, Home Field, No wind");
    m_Game.m_Refused = "The trajectory file Jump_1.trajectory is not shown: it cannot be opened.\n";
    Click("wndStatistics/btnJumpPlayer");
    EXPECT_EQ(m_Game.m_Refused + HINT, m_Game.m_CenterMessage);
    m_Game.m_Refused.clear();

    // A title that is not listed (the list changed under it) shows the latest alone.
    OpenJumpLogInGame();
    // A title that matches no jump, made current by SetItems and the click, falls back to the
    // newest jump alone.
    m_Gui.SetItems(LIST, {"Jump#9, Nowhere"}, 0);
    Click(LIST);
    Click("wndStatistics/btnJumpPlayer");
    EXPECT_EQ(std::vector<std::uint32_t>({3}), m_Game.m_Trajectories);
}

// With no jumps, the landing path shows no trajectory and no message, so the menu mode and the log
// screen stay current.
TEST_F(StatisticsTest, WithoutAJumpTheJumpPlayerStaysInTheMenus)
{
    PauseJump();
    GuiStates::ShowStatistics(*m_GuiEngine, true, "Landed");
    EXPECT_TRUE(m_Game.m_Trajectories.empty());
    EXPECT_EQ("", m_Game.m_CenterMessage);
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState());
    EXPECT_EQ(GuiStates::CStatisticsMenuState::GetSingleton(), CurrentScreen());
}

// Continue shows while the current tutorial has a later one in the list on disk.
TEST_F(StatisticsTest, ContinueTutorialIsOfferedUntilTheLastTutorial)
{
    AddJump(1, "Tutorial", "Straight in");
    m_Game.m_TutorialsOnDisk = {"Straight in", "Final turn", "Flare"};
    StartMenus();
    m_Game.m_CurrentTutorial = "Final turn";
    OpenJumpLogInGame();
    EXPECT_TRUE(Visible("wndStatistics/btnContinueTutorial"));

    // Continue moves to the next tutorial, Flare, which also names its drop zone, and starts a
    // fresh jump: the game is exited and entered again.
    Click("wndStatistics/btnContinueTutorial");
    EXPECT_EQ("Flare", m_Game.m_CurrentTutorial);
    EXPECT_EQ("Flare", m_Game.m_TutorialDropZone);
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    EXPECT_EQ(std::vector<std::string>({"Enter", "Pause", "Resume", "Exit", "Enter"}), m_Game.m_Calls) << "a new jump";

    // Flare is the last tutorial, so the button hides; it also hides out of a game, even with a
    // tutorial set.
    OpenJumpLogInGame();
    EXPECT_FALSE(Visible("wndStatistics/btnContinueTutorial")) << "after the last tutorial";
    m_GuiEngine->PopState();
    m_Engine.PopState();
    m_Game.m_CurrentTutorial = "Final turn";
    OpenJumpLog();
    EXPECT_FALSE(Visible("wndStatistics/btnContinueTutorial")) << "out of game";
}

// When the next tutorial fails to load, the log gives way to the tutorial screen with its window
// shown.
TEST_F(StatisticsTest, ANextTutorialThatFailsToLoadBringsTheTutorialScreenBack)
{
    m_Game.m_TutorialsOnDisk = {"Straight in", "Final turn", "Flare"};
    StartMenus();
    m_Game.m_CurrentTutorial = "Final turn";
    OpenJumpLogInGame();
    ClickFailingToLoad("wndStatistics/btnContinueTutorial", "The tutorial's drop zone cannot be read");
    EXPECT_EQ(GuiStates::CTutorialMenuState::GetSingleton(), CurrentScreen());
    EXPECT_TRUE(Visible("wndTutorial"));
}

} // namespace
