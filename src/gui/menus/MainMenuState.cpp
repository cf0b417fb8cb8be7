/*
 * Runs the main menu. Enter subscribes its six buttons and shows "Tutorial" only when the game
 * mode has tutorials. It also clears the current tutorial name and enables the jump log according
 * to the profile. OfferJumpLog is public because the enabled state must be rechecked after a jump
 * recorded once the menu was entered. Exit drops all subscriptions together.
 */
#include "gui/menus/MainMenuState.h"

#include "app/Engine.h"
#include "app/IGameMode.h"
#include "app/Profile.h"
#include "gui/IGUI.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"

namespace sds {
namespace GuiStates {

CMainMenuState::CMainMenuState(CGuiEngine* owner) : CGuiEngineState(owner, "wndMainMenu")
{
}

CMainMenuState::~CMainMenuState() = default;

void CMainMenuState::Enter()
{
    CGuiEngineState::Enter();
    CGuiEngine& machine = *m_Owner;
    m_Connections.push_back(Subscribe("btnExit", [this](const CGUIEvent& e) { OnExit(e); }));
    m_Connections.push_back(Subscribe("btnStart", [this](const CGUIEvent& e) { OnStart(e); }));
    m_Connections.push_back(Subscribe("btnHelp", [&machine](const CGUIEvent&) { ShowHelp(machine); }));
    m_Connections.push_back(Subscribe("btnSettings", [&machine](const CGUIEvent&) { ShowSettings(machine); }));
    m_Connections.push_back(Subscribe("btnJumpLog", [&machine](const CGUIEvent&) { ShowJumpLog(machine); }));
    m_Connections.push_back(Subscribe("btnTutorial", [&machine](const CGUIEvent&) { ShowTutorials(machine); }));

    CEngine* engine = CEngine::GetSingleton();
    IGameMode* gameMode = engine->GetGameMode();
    IGUI* gui = IGUI::GetSingleton();
    // Hidden with no game mode or an empty tutorial list.
    gui->ShowWindow(m_WindowName + "/btnTutorial", gameMode && !gameMode->GetTutorialNames().empty());
    // Back at the main menu a tutorial sequence is over.
    if (gameMode)
        gameMode->SetCurrentTutorialName(std::string());
    OfferJumpLog();
}

void CMainMenuState::OfferJumpLog()
{
    // Enabled only once the current profile holds at least one jump.
    IGUI::GetSingleton()->SetEnabled(m_WindowName + "/btnJumpLog",
                                     !CEngine::GetSingleton()->GetCurrentProfile().GetJumps().empty());
}

void CMainMenuState::Exit()
{
    ExitAndUnsubscribe(*this, m_Connections);
}

void CMainMenuState::OnExit(const CGUIEvent&)
{
    CEngine::GetSingleton()->RequestQuit();
}

void CMainMenuState::OnStart(const CGUIEvent&)
{
    // Opens the drop-zone selection screen chosen by the GUI engine's configuration.
    GoToDZSelection(*m_Owner);
}

} // namespace GuiStates
} // namespace sds
