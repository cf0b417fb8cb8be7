// The GUI engine and its screens against a fake GUI service.

#include <algorithm>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "app/Engine.h"
#include "core/ConfigPath.h"
#include "core/FlareCue.h"
#include "core/XmlFile.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/HelpState.h"
#include "gui/menus/InGameMenuState.h"
#include "gui/menus/MainMenuState.h"
#include "gui/menus/MessageBoxState.h"
#include "ScreensFixture.h"
#include "app/EditionSelection.h"
#include "support/DiskResourceMgr.h"

using namespace sds;

namespace {

// The edition text is the configured title and edition joined by a newline. Building the fixture
// pushes no engine state and enters no screen.
TEST_F(ScreensTest, MainMenuShowsTheTitleAndEditionFromTheConfiguration)
{
    EXPECT_EQ("Dravonkel\nSkorvel Personal", m_Gui.Get("wndMainMenu/stEdition").Text);
    EXPECT_FALSE(m_Engine.HasStates());
    EXPECT_FALSE(m_GuiEngine->HasStates()) << "the constructor enters no screen";
}

// The second change to the screen already on top logs no second "Displaying" line, so the screen
// was not exited and entered again.
TEST_F(ScreensTest, ChangingToTheCurrentScreenDoesNotEnterItAgain)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    GuiStates::GoToMainMenu(*m_GuiEngine);
    EXPECT_EQ(1, Logged("Displaying wndMainMenu"));
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
}

// Entering menu mode connects the mouse and keyboard and shows the cursor. Popping it undoes all
// three and also closes the main menu, hiding its window.
TEST_F(ScreensTest, MenuModeStartsAndStopsTheGuiInputs)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    m_Engine.ChangeState(m_MenuMode.get());
    EXPECT_TRUE(m_Gui.m_MouseConnected && m_Gui.m_KeyboardConnected && m_Gui.m_CursorVisible);

    m_Engine.PopState();
    EXPECT_FALSE(m_Gui.m_MouseConnected || m_Gui.m_KeyboardConnected || m_Gui.m_CursorVisible);
    EXPECT_FALSE(m_GuiEngine->HasStates()) << "leaving menu mode closes the top screen";
    EXPECT_FALSE(Visible("wndMainMenu"));
}

TEST_F(ScreensTest, AnEmptyScreenStackLeavesMenuModeOnTheNextFrame)
{
    m_Engine.ChangeState(&m_Game);
    GuiStates::ShowHelp(*m_GuiEngine);
    m_Engine.PushState(m_MenuMode.get());

    // Closing help empties the screen stack, but menu mode only notices in Update. It then pops
    // itself, so the game gets Resume and the inputs are disconnected.
    Click("wndHelp/btnClose");
    EXPECT_FALSE(m_GuiEngine->HasStates());
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState()) << "menu mode stays until the next frame";

    m_Engine.Update(CTiming());
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    EXPECT_EQ("Resume", m_Game.m_Calls.back());
    EXPECT_FALSE(m_Gui.m_MouseConnected);
}

TEST_F(ScreensTest, HelpOverTheMainMenuPausesItWithoutUnsubscribing)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    // The Help button pushes the help screen over the main menu, hiding the main window without
    // exiting the screen.
    Click("wndMainMenu/btnHelp");
    EXPECT_EQ(GuiStates::CHelpState::GetSingleton(), CurrentScreen());
    EXPECT_FALSE(Visible("wndMainMenu"));
    EXPECT_TRUE(Visible("wndHelp"));

    // The fake GUI delivers events to hidden windows too, so this click shows that the covered
    // main menu still handles its Exit button.
    Click("wndMainMenu/btnExit");
    EXPECT_TRUE(m_Engine.m_QuitRequested) << "a covered screen keeps its subscriptions";

    Click("wndHelp/btnClose");
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_TRUE(Visible("wndMainMenu"));
    EXPECT_FALSE(Visible("wndHelp"));
    EXPECT_EQ(1, Logged("Displaying wndMainMenu")) << "uncovering only shows the window";

    Click("wndHelp/btnClose");
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen()) << "help's Close is gone with help";
}

TEST_F(ScreensTest, EachEnterLogsOneLineBeforeSubscribing)
{
    // The log is cleared so that only these calls are counted: the main menu enters once, help
    // enters twice with the main menu uncovered in between, and nothing else is logged.
    m_Log.m_Lines.clear();
    GuiStates::GoToMainMenu(*m_GuiEngine);
    GuiStates::ShowHelp(*m_GuiEngine);
    Click("wndHelp/btnClose");
    GuiStates::ShowHelp(*m_GuiEngine);
    EXPECT_EQ(2, Logged("Displaying wndHelp"));
    EXPECT_EQ(1, Logged("Displaying wndMainMenu"));
    EXPECT_EQ(3u, m_Log.m_Lines.size()) << m_Log.m_Lines.back();
}

TEST_F(ScreensTest, MainMenuExitOnlyRequestsTheQuit)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    // Exit sets the engine's quit request but leaves the main menu current and shown.
    Click("wndMainMenu/btnExit");
    EXPECT_TRUE(m_Engine.m_QuitRequested);
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_TRUE(Visible("wndMainMenu"));
}

TEST_F(ScreensTest, MainMenuLeavesItsButtonsWhenItExits)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    // GoToHelp replaces the main menu instead of covering it, so the main menu exits and drops its
    // button handlers; the Help button and ShowHelp push instead.
    GuiStates::GoToHelp(*m_GuiEngine);
    EXPECT_FALSE(Visible("wndMainMenu"));
    Click("wndMainMenu/btnExit");
    EXPECT_FALSE(m_Engine.m_QuitRequested);
}

TEST_F(ScreensTest, InGameContinueResumesTheJump)
{
    PauseJump();
    EXPECT_TRUE(Visible("wndInGameMenu"));
    EXPECT_TRUE(Visible("wndInGameMenu/btnEdit")) << "editing is offered while no tutorial runs";

    // Continue pops menu mode: the game gets Resume, and the in-game menu closes, leaving no
    // screen.
    Click("wndInGameMenu/btnContinue");
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    EXPECT_EQ("Resume", m_Game.m_Calls.back());
    EXPECT_FALSE(m_GuiEngine->HasStates());
    EXPECT_FALSE(Visible("wndInGameMenu"));
}

TEST_F(ScreensTest, InGameMainMenuLeavesTheJumpForTheMainMenu)
{
    PauseJump();
    // Main Menu ends the jump. The game gets Exit and is removed, and menu mode becomes current
    // again, connecting the inputs anew.
    Click("wndInGameMenu/btnMainMenu");
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState());
    EXPECT_FALSE(m_Engine.HasState(&m_Game));
    EXPECT_EQ("Exit", m_Game.m_Calls.back());
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_TRUE(Visible("wndMainMenu"));
    EXPECT_FALSE(Visible("wndInGameMenu"));
    EXPECT_TRUE(m_Gui.m_MouseConnected) << "menu mode entered again";
}

// The profile's first jump, left from the jump's menu, is recorded as its
// level goes, after the main menu was entered: its Jump log stayed greyed.
TEST_F(ScreensTest, InGameMainMenuOffersTheJumpLogOfTheJumpItLeft)
{
    // The record is added inside the game's Exit, so the button can only be enabled if the main
    // menu reads the profile after the game mode has exited.
    m_Game.m_OnExit = [this] {
        m_Engine.Profile().AddJump(CJumpRecord(1, "Home Field", "1.trj", CVector::ZERO, CVector::ZERO,
                                               xml::CNodePtr(new xml::CNode("Jump", false))));
    };
    PauseJump();
    Click("wndInGameMenu/btnMainMenu");
    ASSERT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_FALSE(m_Gui.IsDisabled("wndMainMenu/btnJumpLog"));
}

TEST_F(ScreensTest, InGameEditOpensTheEditorOverThePausedJump)
{
    PauseJump();
    // Without an editor state, the click only logs a warning.
    Click("wndInGameMenu/btnEdit");
    EXPECT_TRUE(m_Log.Has("Warning: Screen is not available: force-field editor"));
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState()) << "without an editor the menu stays";
    EXPECT_FALSE(m_Game.m_Editing);

    CRecordingEngineState editor("editor");
    m_Engine.m_EditorState = &editor;
    Click("wndInGameMenu/btnEdit");
    EXPECT_EQ(&editor, m_Engine.GetCurrentState());
    EXPECT_TRUE(m_Game.m_Editing);
    EXPECT_FALSE(m_Engine.HasState(m_MenuMode.get()));
    // The recorded calls read: Enter on ChangeState, Pause under menu mode, Resume as menu mode
    // leaves, then Pause again as the editor is pushed over the jump.
    EXPECT_EQ(std::vector<std::string>({"Enter", "Pause", "Resume", "Pause"}), m_Game.m_Calls);
    EXPECT_FALSE(m_GuiEngine->HasStates());
}

TEST_F(ScreensTest, InGameEditOfASceneTheEditorCannotShowStaysInTheJump)
{
    // Flown without a camera of its own: the editor's view would have no start.
    m_Game.m_Current = m_Game.Add(xml::LoadXmlFromMemory(
        "<scene FullName='Bare'><Preset><Jumper Position='0,100,0'/><Wind/></Preset><Target Position='9,0,0'/>"
        "<BoundingBox Name='Boundaries' MinCorner='-50,0,0' MaxCorner='50,150,0'/></scene>",
        "bare.ForceFields"));
    CRecordingEngineState editor("editor");
    m_Engine.m_EditorState = &editor;
    PauseJump();
    Click("wndInGameMenu/btnEdit");
    // The message names the scene's FullName and the drop-zone file that the fake game mode
    // reports.
    EXPECT_EQ("The scene \"Bare\" (test.dz) cannot be edited: it has no \"Camera\" with a \"Pos\" for the "
              "editor's view.",
              MessageBoxText());
    EXPECT_FALSE(m_Engine.HasState(&editor));
    EXPECT_FALSE(m_Game.m_Editing);
    Click("wndMessageBox/btnClose");
    // Closing the box returns to the in-game menu, so the jump stays paused.
    EXPECT_EQ(GuiStates::CInGameMenuState::GetSingleton(), CurrentScreen());
}

TEST_F(ScreensTest, InGameEndSimulationEndsTheJumpOnItsTrajectory)
{
    PauseJump();
    // End Simulation resumes the game and asks it to show the trajectory. Only the last two calls
    // are checked, because the earlier ones come from PauseJump.
    Click("wndInGameMenu/btnEndSimulation");
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    EXPECT_EQ((std::vector<std::string>{"Resume", "ShowTrajectory 0 "}),
              std::vector<std::string>(m_Game.m_Calls.end() - 2, m_Game.m_Calls.end()));
}

TEST_F(ScreensTest, InGameHelpReturnsToTheMenuWithItsButtons)
{
    PauseJump();
    // Help covers the in-game menu. After Close the menu is uncovered, not entered again, so it
    // still has only one "Displaying" line.
    Click("wndInGameMenu/btnHelp");
    Click("wndHelp/btnClose");
    EXPECT_EQ(GuiStates::CInGameMenuState::GetSingleton(), CurrentScreen());
    EXPECT_EQ(1, Logged("Displaying wndInGameMenu"));
    Click("wndInGameMenu/btnContinue");
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState()) << "the buttons were never unsubscribed";
}

TEST_F(ScreensTest, MessageBoxSetsItsTextBeforeItShows)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    // The recorded calls are cleared so the searches below see only those made by ShowMessageBox.
    m_Gui.m_Calls.clear();
    GuiStates::ShowMessageBox(*m_GuiEngine, "Scene could not be saved.");
    EXPECT_EQ("Scene could not be saved.", m_Gui.GetText("wndMessageBox/Info"));
    const auto setText = std::find(m_Gui.m_Calls.begin(), m_Gui.m_Calls.end(), "SetText wndMessageBox/Info");
    const auto show = std::find(m_Gui.m_Calls.begin(), m_Gui.m_Calls.end(), "ShowWindow wndMessageBox 1");
    // Comparing positions in the recorded calls shows that SetText came before ShowWindow.
    EXPECT_LT(setText, show);
    EXPECT_FALSE(Visible("wndMainMenu"));
}

TEST_F(ScreensTest, ClosingTheUpperOfTwoMessageBoxesRestoresTheLowerOne)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    // The GUI engine owns the boxes; weak pointers show when it releases one without keeping it
    // alive themselves.
    const std::weak_ptr<GuiStates::CMessageBoxState> lower = GuiStates::ShowMessageBox(*m_GuiEngine, "lower");
    const std::weak_ptr<GuiStates::CMessageBoxState> upper = GuiStates::ShowMessageBox(*m_GuiEngine, "upper");
    EXPECT_EQ("upper", m_Gui.GetText("wndMessageBox/Info"));

    // Both boxes share the one wndMessageBox window, so uncovering the lower box must put its own
    // text back.
    Click("wndMessageBox/btnClose");
    EXPECT_TRUE(upper.expired()) << "a closed box is gone";
    ASSERT_FALSE(lower.expired()) << "one click closes one box";
    EXPECT_EQ(lower.lock().get(), CurrentScreen());
    EXPECT_EQ("lower", m_Gui.GetText("wndMessageBox/Info"));
    EXPECT_TRUE(Visible("wndMessageBox"));

    Click("wndMessageBox/btnClose");
    EXPECT_TRUE(lower.expired());
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_FALSE(Visible("wndMessageBox"));
    EXPECT_TRUE(Visible("wndMainMenu"));
}

TEST_F(ScreensTest, ADestroyedGuiEngineLeavesNoScreenOrHandlerBehind)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    const std::weak_ptr<GuiStates::CMessageBoxState> box = GuiStates::ShowMessageBox(*m_GuiEngine, "shown");
    // Resetting the GUI engine destroys the stacked box and the main menu's subscriptions, so the
    // later clicks reach no handler.
    m_GuiEngine.reset();
    EXPECT_TRUE(box.expired());
    Click("wndMessageBox/btnClose");
    Click("wndMainMenu/btnExit");
    EXPECT_FALSE(m_Engine.m_QuitRequested) << "the main menu's buttons went with it";
}

TEST_F(ScreensTest, HelpAboutTextCarriesTheVersion)
{
    GuiStates::GoToMainMenu(*m_GuiEngine);
    GuiStates::ShowHelp(*m_GuiEngine);
    const std::string about = m_Gui.GetText("wndHelp/mleAboutInfo");
    // The about text on the help screen holds a version line as well as the title and edition
    // lines.
    EXPECT_NE(std::string::npos, about.find("Version: 1.2.863.0\n")) << about;
    EXPECT_NE(std::string::npos, about.find("\nDravonkel\nSkorvel Personal\n")) << about;
}

TEST(HelpKeys, ActionsBecomeTheirKeysAndUnboundOnesLeaveTheirLine)
{
    // This lookup stands in for the bindings: pause and turn_left are bound in any mode, and every
    // other action gives an empty string.
    const GuiStates::CHelpState::CKeysOf keys = [](const std::string& mode, const std::string& action) {
        if (action == "pause")
            return mode + ":P";
        if (action == "turn_left")
            return mode + ":A";
        return std::string();
    };
    // "{action}" is looked up in the Global mode and "{Mode/action}" in the mode named. A line
    // holding any unbound action is dropped with its line break, even if other actions on it are
    // bound. Text after an unclosed brace stays as written.
    const struct
    {
        const char *page, *shown;
    } cases[] = {
        {"Pause: {pause}", "Pause: Global:P"},
        {"Turn: {FreeFall/turn_left}, then {pause}.", "Turn: FreeFall:A, then Global:P."},
        {"Title\n  Cut away: {cut_away}\n  Pause: {pause}", "Title\n  Pause: Global:P"},
        {"Both: {pause} {CanopyRide/feet_up}\nEnd", "End"},
        {"Plain text, no actions\n\nAfter a blank line", "Plain text, no actions\n\nAfter a blank line"},
        {"Unclosed {pause", "Unclosed {pause"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, GuiStates::CHelpState::FillKeys(c.page, keys)) << c.page;
}

// A long item goes on under its own text, not at the box's margin where the
// box would wrap it; titles and prose are left to the box.
TEST(HelpKeys, LongItemsWrapUnderTheirText)
{
    // At a width of 20, lines beginning with two blanks are items and wrap with four-blank
    // continuation lines; lines without that indent are left long. A word longer than the room
    // left goes on a line of its own, and blanks past the width do not force a break.
    const struct
    {
        const char *page, *shown;
    } cases[] = {
        {"  Pause: P", "  Pause: P"},
        {"  Pull with the right hand: D or Right arrow",
         "  Pull with the\n    right hand: D or\n    Right arrow"},
        {"Title that is far longer than the box\n  Turn: A or B",
         "Title that is far longer than the box\n  Turn: A or B"},
        {"  Keys: Averyveryverylongkeyname or B", "  Keys:\n    Averyveryverylongkeyname\n    or B"},
        {"  Ends with blanks:          ", "  Ends with blanks:          "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown, GuiStates::CHelpState::IndentWrapped(c.page, 20)) << c.page;
    // Every line of the shipped page, wrapped to the box, fits it.
    std::istringstream lines(GuiStates::CHelpState::IndentWrapped(
        "  Pull with both hands: A or Left arrow or left mouse button + mouse forward-back; D or Right arrow or "
        "right mouse button + mouse forward-back"));
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), GuiStates::CHelpState::kKeyboardColumns) << line;
}

// The keyboard page of every edition: each action it names has keys in the
// shipped bindings, but the next control type where no mod acts on it.
TEST(HelpKeys, TheShippedKeyboardPagesNameOnlyBoundActions)
{
    CCapturingLogMgr log;
    CDiskResourceMgr resources;
    const xml::CNodePtr shipped = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds");
    std::vector<std::string> editions;
    xml::ForEachChild(*shipped->GetChild("Application"), "AvailableEdition",
                      [&editions](const xml::CNodePtr& edition) { editions.push_back(edition->GetValue()); });
    // The shipped configuration lists five editions. Each is selected on its own clone, so one
    // edition's changes do not reach the next.
    ASSERT_EQ(5u, editions.size());
    for (const std::string& edition : editions) {
        SCOPED_TRACE(edition);
        const xml::CNodePtr config = xml::CNode::Clone(shipped);
        config->GetChild("Application")->GetAttribute("Edition")->SetValue(edition);
        // SelectEdition applies the edition's changes, including the GUI Change element read
        // below.
        SelectEdition(config);
        const xml::CNodePtr change = config->GetChild("GUI")->GetChild("Change");
        const std::string page =
            change->GetChildById("SetProperty", "wndHelp/mleKeyboard", "Window")->GetValue();
        // WithFlareCue adds the flare cue's words to the page before the actions are replaced by
        // this configuration's keys.
        const std::string shown = GuiStates::CHelpState::FillKeys(GuiStates::CHelpState::WithFlareCue(page, *config),
                                                                  GuiStates::CHelpState::KeysOf(config));
        // The editions with the lessons' altimeter teach the flare as the tutorials do.
        EXPECT_EQ(edition != "DovuvUvozeVozediza", shown.find("\n  " + CFlareCue(*config).Words() + "\n") !=
                                                        std::string::npos)
            << shown;
        EXPECT_EQ(std::string::npos, shown.find('{')) << shown;
        const bool copies = config->GetChild("Rules")->GetAttribute("EventCopyMod")->GetValue<bool>();
        const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
        // With EventCopyMod off, exactly one line of the page drops out as unbound; with it on,
        // none does.
        EXPECT_EQ(lines(page) - (copies ? 0 : 1), lines(shown)) << shown;
        std::vector<const char*> expected = {"  Climb out of the door, then let go: Space or left mouse button\n",
                                             "  Pull the main handle: Space or left mouse button\n",
                                             "  Restart the jump: Ctrl+R\n"};
        // The force-field edition's keys drive both hands at once under canopy.
        if (edition == "DovuvUvozeVozediza")
            expected.insert(expected.end(),
                            {"  Pull with both hands: A or Left arrow or left mouse button + mouse forward-back; D or "
                             "Right arrow or right mouse button + mouse forward-back\n",
                             "  Both hands to the rear risers, front risers, toggles: Q, Z, X; E, C, V\n"});
        else
            expected.insert(expected.end(),
                            {"  Pull with the left hand: A or Left arrow or left mouse button + mouse forward-back\n",
                             "  Left hand to the rear riser, front riser, toggle: Q, Z, X\n",
                             "  Right hand to the rear riser, front riser, toggle: E, C, V\n"});
        for (const char* line : expected)
            EXPECT_NE(std::string::npos, shown.find(line)) << line << " in\n" << shown;

        // The line that drops out is the next-control-type one, which is present exactly when
        // EventCopyMod is on.
        EXPECT_EQ(copies, shown.find("next control type: Space or middle mouse button") != std::string::npos);
    }
}

// The layout leaves the help's text pages empty: each edition's layout
// changes fill every page of a tab it keeps.
TEST(HelpKeys, EveryHelpPageAnEditionKeepsHasItsText)
{
    const xml::CNodePtr shipped = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds");
    std::vector<std::string> editions;
    xml::ForEachChild(*shipped->GetChild("Application"), "AvailableEdition",
                      [&editions](const xml::CNodePtr& edition) { editions.push_back(edition->GetValue()); });
    // Each pair names a help tab and the text window on it.
    const std::pair<const char*, const char*> pages[] = {{"tabKeyboard", "mleKeyboard"},
                                                         {"tabScripting", "mleScripting"},
                                                         {"tabForceFields", "mleForceFields"}};
    for (const std::string& edition : editions) {
        const xml::CNodePtr config = xml::CNode::Clone(shipped);
        config->GetChild("Application")->GetAttribute("Edition")->SetValue(edition);
        SelectEdition(config);
        const xml::CNodePtr change = config->GetChild("GUI")->GetChild("Change");
        for (const auto& [tab, page] : pages) {
            const std::string tabPath = std::string("wndHelp/tcSections/") + tab;
            // A tab that the edition removes needs no text.
            if (change->HasChildById("RemoveTab", tabPath, "Tab"))
                continue;
            const std::string window = std::string("wndHelp/") + page;
            // The Change element must set the window's text, and set it to something not empty.
            EXPECT_TRUE(change->HasChildById("SetProperty", window, "Window") &&
                        !change->GetChildById("SetProperty", window, "Window")->GetValue().empty())
                << edition << " shows " << tab << " with an empty " << page;
        }
    }
}

// Opened, the help fills its keyboard page with the keys; opened again, the same.
TEST_F(ScreensTest, HelpShowsTheKeysOfItsKeyboardPage)
{
    // The fake window starts with the page as a template. The cut_away line is expected to drop
    // out, and the other two actions show their shipped keys.
    m_Gui.SetText("wndHelp/mleKeyboard", "Menu: {menu_mode}\nLet go: {ExitPlane/letgo_from_plane}\nCut away: {cut_away}");
    // Opening the help a second time must fill the page in the same way.
    for (int open = 0; open < 2; ++open) {
        GuiStates::ShowHelp(*m_GuiEngine);
        EXPECT_EQ("Menu: Esc\nLet go: Space or left mouse button", m_Gui.GetText("wndHelp/mleKeyboard"));
        Click("wndHelp/btnClose");
    }
}

// Replaces About with one-letter parts and sets the title to T, so the order of the pieces can be
// read off the help text.
xml::CNodePtr AboutConfig()
{
    const xml::CNodePtr config = LoadDefaultConfig();
    const xml::CNodePtr application = config->GetChild("Application");
    application->RemoveChild(application->GetChild("About"));
    const xml::CNodePtr about = application->AddChild("About");
    about->AddChild("Edition", "E");
    about->AddChild("Description", "G\n")->AddAttribute("Name", "General");
    about->AddChild("Description", "S\n")->AddAttribute("Name", "Special");
    about->AddChild("Description", "L")->AddAttribute("Name", "Links");
    SetConfigString(application, "GfxCfg->Title", "T");
    return config;
}

class HelpTextTest : public ScreensTest
{
protected:
    HelpTextTest() : ScreensTest(AboutConfig()) {}
};

TEST_F(HelpTextTest, AboutTextIsBuiltInItsOrder)
{
    GuiStates::GoToHelp(*m_GuiEngine);
    // The order read off is General, title, edition, Special, version, and then Links last, with
    // no line break after it.
    EXPECT_EQ("G\nT\nE\nS\nVersion: 1.2.863.0\nL", m_Gui.GetText("wndHelp/mleAboutInfo"));
}

xml::CNodePtr ConfigWithSelection(const std::string& selection)
{
    const xml::CNodePtr config = LoadDefaultConfig();
    // Sets the name of the drop-zone selection screen to the string given.
    SetConfigString(config, "Application->DropZones->>DZSelection", selection);
    return config;
}

class UnknownSelectionTest : public ScreensTest
{
protected:
    UnknownSelectionTest() : ScreensTest(ConfigWithSelection("Bogus")) {}
};

TEST_F(UnknownSelectionTest, IsLoggedAndStartStaysOnTheMainMenu)
{
    // Construction logs the unknown name together with its configuration path. Start then finds no
    // screen, logs a warning and stays on the main menu.
    EXPECT_TRUE(m_Log.Has("Error: Unknown drop-zone selection screen 'Bogus' (Application->DropZones->>DZSelection)"));
    GuiStates::GoToMainMenu(*m_GuiEngine);
    Click("wndMainMenu/btnStart");
    EXPECT_TRUE(m_Log.Has("Warning: Screen is not available: drop-zone selection"));
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
}

} // namespace
