// The tutorial screen over a fake GUI, and what the main and in-game menus
// show of tutorials and of the jump log.

#include <gtest/gtest.h>

#include "app/JumpRecord.h"
#include "core/ConfigPath.h"
#include "gui/menus/InGameMenuState.h"
#include "gui/menus/MainMenuState.h"
#include "gui/menus/TutorialMenuState.h"
#include "ScreensFixture.h"

using namespace sds;

namespace {

// The list box's path in the fake GUI, window then widget: the tests read its items and select in
// it.
const char* const kTutorialList = "wndTutorial/lbTutorial";

class TutorialTest : public ScreensTest
{
protected:
    TutorialTest()
    {
        // Set before StartMenus, which loads the tutorials: the main menu shows its tutorial
        // button only when there are some, and the first of these three is what a start without a
        // selection flies.
        m_Game.m_TutorialsOnDisk = {"Straight in", "Final turn", "Flare"};
        StartMenus();
    }

    // The screen is reached through the main menu's button, as a user reaches it; a failed
    // ASSERT_EQ returns only from this helper, so the calling test goes on.
    void OpenTutorials()
    {
        OpenMainMenu();
        Click("wndMainMenu/btnTutorial");
        ASSERT_EQ(GuiStates::CTutorialMenuState::GetSingleton(), CurrentScreen());
    }
};

TEST_F(TutorialTest, StartWithoutTouchingTheListFliesTheFirst)
{
    OpenTutorials();
    EXPECT_EQ(m_Game.m_TutorialsOnDisk, m_Gui.Get(kTutorialList).Items);
    Click("wndTutorial/btnStartTutorial");
    EXPECT_EQ("Straight in", m_Game.m_CurrentTutorial);
    EXPECT_EQ("Straight in", m_Game.m_TutorialDropZone);
    // The game replaces the menu mode on the engine rather than being pushed over it.
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    EXPECT_FALSE(m_Engine.HasState(m_MenuMode.get()));

    // Paused, the tutorial's jump offers no editing.
    m_Engine.PushState(m_MenuMode.get());
    // With the menu mode pushed back over the game, as a paused jump leaves it, the in-game menu
    // can be entered.
    GuiStates::GoToInGameMenu(*m_GuiEngine);
    EXPECT_EQ(GuiStates::CInGameMenuState::GetSingleton(), CurrentScreen());
    EXPECT_FALSE(Visible("wndInGameMenu/btnEdit"));
}

TEST_F(TutorialTest, StartFliesTheSelectedOrWithoutSelectionTheFirst)
{
    OpenTutorials();
    m_Gui.SelectItem(kTutorialList, "Flare");
    Click("wndTutorial/btnStartTutorial");
    EXPECT_EQ("Flare", m_Game.m_CurrentTutorial);

    // The game is popped so that the menu mode is on top again before the screen is reopened.
    m_Engine.PopState();
    OpenTutorials();
    // An index of -1 is no selection, so the start falls back to the first name.
    m_Gui.Get(kTutorialList).Selected = -1;
    Click("wndTutorial/btnStartTutorial");
    EXPECT_EQ("Straight in", m_Game.m_CurrentTutorial);
}

TEST_F(TutorialTest, MainMenuGoesBackWithoutATutorial)
{
    OpenTutorials();
    Click("wndTutorial/btnMainMenu");
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_TRUE(Visible("wndMainMenu"));
    EXPECT_FALSE(Visible("wndTutorial"));
    EXPECT_EQ("", m_Game.m_CurrentTutorial);
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState());
}

TEST_F(TutorialTest, ATutorialTheSetLostStartsNothing)
{
    OpenTutorials();
    // The game's names shrink after the list was filled, so "Flare" is still offered but
    // SelectCurrentTutorialDropZone no longer knows it.
    m_Game.m_TutorialNames = {"Straight in"};
    m_Gui.SelectItem(kTutorialList, "Flare");
    Click("wndTutorial/btnStartTutorial");
    EXPECT_TRUE(m_Log.Has("Warning: Tutorial is not available: Flare"));
    EXPECT_EQ("", m_Game.m_CurrentTutorial);
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState());
}

TEST_F(TutorialTest, ATutorialThatFailsToLoadBringsTheScreenBackWithTheReason)
{
    OpenTutorials();
    // After the failed load the screen stays open, and the next click starts the first tutorial.
    ClickFailingToLoad("wndTutorial/btnStartTutorial", "The tutorial's drop zone cannot be read");
    EXPECT_EQ(GuiStates::CTutorialMenuState::GetSingleton(), CurrentScreen());
    EXPECT_TRUE(Visible("wndTutorial"));

    Click("wndTutorial/btnStartTutorial");
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    EXPECT_EQ("Straight in", m_Game.m_CurrentTutorial);
}

TEST_F(TutorialTest, TheStartLeavesTheListToTheFirstVisit)
{
    // The menus' start fills no list of a screen the main menu does not show,
    // so that the screen need not be loaded for the first picture.
    EXPECT_TRUE(m_Gui.Get(kTutorialList).Items.empty());
    OpenTutorials();
    EXPECT_EQ(m_Game.m_TutorialsOnDisk, m_Gui.Get(kTutorialList).Items);
}

TEST_F(TutorialTest, TheListIsReadOnceUnlessDropZonesAreReloaded)
{
    m_Game.m_TutorialsOnDisk.push_back("Crosswind");
    // The loads are counted after the menus' start: opening the screen reads nothing new, so the
    // fourth name stays unseen and the list keeps 3 items.
    const int loads = m_Game.m_TutorialLoads;
    OpenTutorials();
    EXPECT_EQ(loads, m_Game.m_TutorialLoads);
    EXPECT_EQ(3u, m_Gui.Get(kTutorialList).Items.size());

    // With this switch on, leaving and reopening the screen reads the tutorials again: 3 items
    // become 4.
    SetConfigBool(m_App.m_Config, "Switches->>ReloadDZs", true);
    Click("wndTutorial/btnMainMenu");
    Click("wndMainMenu/btnTutorial");
    EXPECT_EQ(4u, m_Gui.Get(kTutorialList).Items.size());
}

TEST_F(TutorialTest, EnteringTheMainMenuEndsTheTutorials)
{
    // A tutorial left set from an earlier visit is cleared by entering the main menu.
    m_Game.m_CurrentTutorial = "Final turn";
    OpenMainMenu();
    EXPECT_EQ("", m_Game.m_CurrentTutorial);
    EXPECT_TRUE(Visible("wndMainMenu/btnTutorial"));
}

TEST_F(ScreensTest, WithoutTutorialsOrJumpsTheirButtonsAreNotOffered)
{
    OpenMainMenu();
    EXPECT_FALSE(Visible("wndMainMenu/btnTutorial"));
    // The jump log's button stays in place but disabled, while the tutorial button is hidden.
    EXPECT_TRUE(m_Gui.IsDisabled("wndMainMenu/btnJumpLog"));
    // Leaving for help makes the later GoToMainMenu enter the main menu anew, so that it looks at
    // the profile again.
    GuiStates::GoToHelp(*m_GuiEngine);

    m_Engine.Profile().AddJump(CJumpRecord(1, "Home Field", "1.trj", CVector::ZERO, CVector::ZERO,
                                           xml::CNodePtr(new xml::CNode("Jump", false))));
    GuiStates::GoToMainMenu(*m_GuiEngine);
    EXPECT_FALSE(m_Gui.IsDisabled("wndMainMenu/btnJumpLog")) << "after the first recorded jump";
}

TEST_F(ScreensTest, WithoutAGameModeTheMenusOfferNoTutorial)
{
    // With no game mode the menus are started again, and clicks on the hidden buttons change
    // neither the screen nor the engine's state.
    m_Engine.m_GameModeState = nullptr;
    StartMenus();
    OpenMainMenu();
    EXPECT_FALSE(Visible("wndMainMenu/btnTutorial"));
    Click("wndMainMenu/btnTutorial");
    Click("wndTutorial/btnStartTutorial");
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), CurrentScreen());
    EXPECT_EQ(m_MenuMode.get(), m_Engine.GetCurrentState());
}

} // namespace
