/*
 * Lists the game mode's tutorials and starts the selected one, and provides static helpers that
 * the statistics screen uses to move on to the next tutorial. The game mode holds the current
 * tutorial by name. FindNextTutorial locates it in the game mode's list, and
 * SelectTutorialDropZone clears it when its drop zone cannot be selected. A tutorial starts by
 * going through the in-game menu into game mode, with a callback that brings back the main menu
 * and this list when loading fails.
 */
#include "gui/menus/TutorialMenuState.h"

#include <algorithm>
#include <utility>

#include "app/Engine.h"
#include "app/IGameMode.h"
#include "core/ConfigPath.h"
#include "core/ILogMgr.h"
#include "core/services/IApplication.h"
#include "gui/IGUI.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"

namespace sds {
namespace GuiStates {

namespace {

const char* const TUTORIAL_LIST = "wndTutorial/lbTutorial";

// The position after the current tutorial; the end when it is absent or last.
std::vector<std::string>::const_iterator FindNextTutorial(const IGameMode& gameMode)
{
    const std::vector<std::string>& names = gameMode.GetTutorialNames();
    const auto current = std::find(names.begin(), names.end(), gameMode.GetCurrentTutorialName());
    // With names {A, B, C}: a current B gives C, while a current C or an unlisted name gives the
    // end.
    return current == names.end() ? names.end() : current + 1;
}

} // namespace

CTutorialMenuState::CTutorialMenuState(CGuiEngine* owner) : CGuiEngineState(owner, "wndTutorial")
{
}

CTutorialMenuState::~CTutorialMenuState() = default;

void CTutorialMenuState::Enter()
{
    // The screen and its list come with the first visit: the start does not
    // wait for a screen the main menu does not show.
    // The game mode read the tutorials as it started.
    if (!std::exchange(m_Filled, true))
        FillList(false);
    CGuiEngineState::Enter();
    m_Connections.push_back(Subscribe("btnStartTutorial", [this](const CGUIEvent& e) { OnStartTutorial(e); }));
    m_Connections.push_back(Subscribe("btnMainMenu", [this](const CGUIEvent& e) { OnMainMenu(e); }));
    // With the ReloadDZs switch on, every visit reloads the tutorials and refills the list, so the
    // first visit fills it twice.
    if (GetConfigBool(IApplication::GetSingleton()->GetConfig(), "Switches->>ReloadDZs", false))
        FillList(true);
}

void CTutorialMenuState::Exit()
{
    ExitAndUnsubscribe(*this, m_Connections);
}

void CTutorialMenuState::FillList(bool reload)
{
    IGameMode* gameMode = CEngine::GetSingleton()->GetGameMode();
    // Without a game mode the list is emptied, so no stale names can be started.
    if (!gameMode) {
        IGUI::GetSingleton()->ClearItems(TUTORIAL_LIST);
        return;
    }
    if (reload)
        gameMode->LoadTutorials();
    IGUI::GetSingleton()->SetItems(TUTORIAL_LIST, gameMode->GetTutorialNames(), 0);
}

void CTutorialMenuState::OnStartTutorial(const CGUIEvent&)
{
    // The screen is popped first, so it closes even when no tutorial starts.
    m_Owner->PopState();
    IGameMode* gameMode = CEngine::GetSingleton()->GetGameMode();
    if (!gameMode)
        return;
    std::string name = IGUI::GetSingleton()->GetSelectedItem(TUTORIAL_LIST);
    // With nothing selected, the first tutorial is started; with no tutorials at all, nothing is.
    if (name.empty()) {
        const std::vector<std::string>& names = gameMode->GetTutorialNames();
        if (names.empty())
            return;
        name = names.front();
    }
    gameMode->SetCurrentTutorialName(name);
    if (!SelectTutorialDropZone(*gameMode))
        return;
    GoToInGameMenu(*m_Owner);
    ChangeToGameMode(*m_Owner, [this] { ShowAgain(*m_Owner); });
}

void CTutorialMenuState::ShowAgain(CGuiEngine& machine)
{
    GoToMainMenu(machine);
    ShowTutorials(machine);
}

void CTutorialMenuState::OnMainMenu(const CGUIEvent&)
{
    m_Owner->PopState();
}

bool CTutorialMenuState::HasNextTutorial(const IGameMode& gameMode)
{
    return FindNextTutorial(gameMode) != gameMode.GetTutorialNames().end();
}

bool CTutorialMenuState::AdvanceTutorial(IGameMode& gameMode)
{
    const auto next = FindNextTutorial(gameMode);
    if (next == gameMode.GetTutorialNames().end())
        return false;
    gameMode.SetCurrentTutorialName(*next);
    return true;
}

bool CTutorialMenuState::SelectTutorialDropZone(IGameMode& gameMode)
{
    // The list and the set part when the set is read again in between.
    if (gameMode.SelectCurrentTutorialDropZone())
        return true;
    ILogMgr::GetSingleton()->LogWarning("Tutorial is not available: " + gameMode.GetCurrentTutorialName());
    // The name is cleared so no tutorial without a drop zone stays current; FindNextTutorial then
    // finds no next tutorial.
    gameMode.SetCurrentTutorialName(std::string());
    return false;
}

} // namespace GuiStates
} // namespace sds
