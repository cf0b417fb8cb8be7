#pragma once

#include "core/SingletonTmpl.h"
#include "gui/menus/GuiEngineState.h"

namespace sds {
namespace GuiStates {

// The first screen after the splash screens ("wndMainMenu"): start a jump,
// tutorials, jump log, settings, help, exit.
class CMainMenuState : public CGuiEngineState, public CSingletonTmpl<CMainMenuState>
{
public:
    explicit CMainMenuState(CGuiEngine* owner);
    ~CMainMenuState() override;

    void Enter() override;
    void Exit() override;

    // Asks the engine to end the program on its next frame.
    void OnExit(const CGUIEvent& event);
    // Changes to the screen that starts a jump.
    void OnStart(const CGUIEvent& event);
    // The jump log is offered once the profile holds a jump. A jump left for
    // the main menu is recorded as its level goes, after the menu was entered.
    void OfferJumpLog();

private:
    CConnections m_Connections;
};

} // namespace GuiStates
} // namespace sds
