/*
 * Runs the pause menu shown over a flown jump. Enter subscribes its five buttons and hides "Edit"
 * while a tutorial is flown. Every handler first pops the engine's top state, which is this GUI
 * engine's, before acting on the game mode or switching engine state. Exit drops all the
 * subscriptions together.
 */
#include "gui/menus/InGameMenuState.h"

#include "app/Engine.h"
#include "app/IGameMode.h"
#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "forcefields/ForceFieldScene.h"
#include "gui/IGUI.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/MainMenuState.h"
#include "scene/DropZoneLevel.h"

namespace sds {
namespace GuiStates {

CInGameMenuState::CInGameMenuState(CGuiEngine* owner) : CGuiEngineState(owner, "wndInGameMenu")
{
}

CInGameMenuState::~CInGameMenuState() = default;

void CInGameMenuState::Enter()
{
    CGuiEngineState::Enter();
    CGuiEngine& machine = *m_Owner;
    // Continue binds the member function directly; the other buttons call through lambdas on this
    // or the machine.
    m_Connections.push_back(Subscribe("btnContinue", &CInGameMenuState::OnContinue));
    m_Connections.push_back(Subscribe("btnEndSimulation", [this](const CGUIEvent& e) { OnEndSimulation(e); }));
    m_Connections.push_back(Subscribe("btnHelp", [&machine](const CGUIEvent&) { ShowHelp(machine); }));
    m_Connections.push_back(Subscribe("btnMainMenu", [this](const CGUIEvent& e) { OnMainMenu(e); }));
    m_Connections.push_back(Subscribe("btnEdit", [this](const CGUIEvent& e) { OnEdit(e); }));
    // A tutorial is flown as it was prepared.
    const IGameMode* gameMode = CEngine::GetSingleton()->GetGameMode();
    // Edit is shown when there is no game mode or no current tutorial.
    IGUI::GetSingleton()->ShowWindow(m_WindowName + "/btnEdit",
                                     !gameMode || gameMode->GetCurrentTutorialName().empty());
}

void CInGameMenuState::Exit()
{
    ExitAndUnsubscribe(*this, m_Connections);
}

void CInGameMenuState::OnContinue(const CGUIEvent&)
{
    // Popping returns to the flight below the menu.
    CEngine::GetSingleton()->PopState();
}

void CInGameMenuState::OnEndSimulation(const CGUIEvent&)
{
    CEngine* engine = CEngine::GetSingleton();
    // The menu goes first, then the game mode shows the trajectory.
    engine->PopState();
    // The jump ends where it stands and its trajectory is shown, as after a landing.
    if (IGameMode* gameMode = engine->GetGameMode())
        gameMode->ShowTrajectory(false, "");
}

void CInGameMenuState::OnMainMenu(const CGUIEvent&)
{
    CEngine* engine = CEngine::GetSingleton();
    // Asserted before any state is popped, since the last step changes to this state.
    SDS_ASSERT(engine->m_MenuModeState && "The engine has no menu mode");
    engine->PopState();
    // The main menu is put on the GUI stack before the engine changes to menu mode, so the menu is
    // ready when it starts.
    GoToMainMenu(*m_Owner);
    engine->ChangeState(engine->m_MenuModeState);
}

void CInGameMenuState::OnEdit(const CGUIEvent&)
{
    CEngine* engine = CEngine::GetSingleton();
    // Without an editor state only a log entry is written, and the menu stays open.
    if (!engine->m_EditorState) {
        LogScreenNotAvailable("force-field editor");
        return;
    }
    IGameMode* gameMode = engine->GetGameMode();
    // A scene flown without what the editor shows (a camera position, say) stays in its jump.
    const std::shared_ptr<CDropZoneLevel> dropZone = gameMode ? gameMode->GetCurrentDropZone() : nullptr;
    if (dropZone && dropZone->GetWorkingTree() && dropZone->GetWorkingTree()->HasChild("scene")) {
        // An empty text means the scene is accepted. Any other text is logged, shown in a message
        // box, and the jump goes on under the menu.
        const std::string refusal =
            DovuvUvozeVozediza::RefuseScene(*dropZone->GetWorkingTree()->GetChild("scene"), false);
        if (!refusal.empty()) {
            const std::string text =
                DovuvUvozeVozediza::RefusalText(dropZone->GetFullName(), dropZone->GetPath(), false, refusal);
            ILogMgr::GetSingleton()->LogWarning(text);
            ShowMessageBox(*m_Owner, text);
            return;
        }
    }
    // The level is edited, not flown, until a jump is started from the editor's menu.
    if (gameMode)
        gameMode->SetEditFlag(true);
    // The edit flag is set before the editor replaces the menu.
    engine->PopState();
    engine->PushState(engine->m_EditorState);
}

} // namespace GuiStates
} // namespace sds
