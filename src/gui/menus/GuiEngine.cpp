/*
 * Builds and owns the menu screens of the GUI state machine and offers the navigation calls other
 * code uses. The constructor reads the configuration, puts the title and edition on the main menu
 * and picks the drop-zone selection screen named by "DropZones"'s "DZSelection". It then creates
 * one object per screen and routes the GUI's handler failures to a message box. The navigation
 * methods pass this engine to the GuiStates free functions, which change m_States. OnUpdate leaves
 * the engine state once that stack is empty, and FindScreen maps a window name back to its owned
 * screen.
 */
#include "gui/menus/GuiEngine.h"

#include "app/Engine.h"
#include "core/ILogMgr.h"
#include "core/services/IApplication.h"
#include "gui/IGUI.h"
#include "gui/menus/CreateForceField.h"
#include "gui/menus/DZMenuState.h"
#include "gui/menus/EditForceField.h"
#include "gui/menus/EditorMenuState.h"
#include "gui/menus/EditorScreens.h"
#include "gui/menus/ForceFieldsState.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/HelpState.h"
#include "gui/menus/InGameMenuState.h"
#include "gui/menus/MainMenuState.h"
#include "gui/menus/MessageBoxState.h"
#include "gui/menus/SettingsMenuState.h"
#include "gui/menus/StatisticsMenuState.h"
#include "gui/menus/TutorialMenuState.h"

namespace sds {

CGuiEngine::CGuiEngine()
{
    const xml::CNodePtr application = IApplication::GetSingleton()->GetConfig()->GetChild("Application");
    const std::string title = application->GetChild("GfxCfg")->GetChild("Title")->GetValue();
    const std::string edition = application->GetChild("About")->GetChild("Edition")->GetValue();
    IGUI::GetSingleton()->SetText("wndMainMenu/stEdition", title + "\n" + edition);

    const std::string selection = application->GetChild("DropZones")->GetAttribute("DZSelection")->GetValue();
    // The same text is tested again below to build the screen. An unknown value only logs, leaving
    // m_DZSelection null: ApplyDZSelection then logs the screen as not available and FindScreen
    // skips it.
    if (selection == "DZMenuState")
        m_DZSelectionWindow = "wndDropZone";
    else if (selection == "DovuvUvozeVozediza")
        m_DZSelectionWindow = "wndForceField";
    else
        ILogMgr::GetSingleton()->LogError("Unknown drop-zone selection screen '" + selection +
                                          "' (Application->DropZones->>DZSelection)");

    // Screens are created in a fixed order, and FindScreen searches them in that order. The
    // force-field create, edit and editor screens exist only for the "DovuvUvozeVozediza"
    // selection.
    m_Screens.push_back(std::make_shared<GuiStates::CMainMenuState>(this));
    m_Screens.push_back(std::make_shared<GuiStates::CInGameMenuState>(this));
    m_Screens.push_back(std::make_shared<GuiStates::CStatisticsMenuState>(this));
    m_Screens.push_back(std::make_shared<GuiStates::CHelpState>(this));
    m_Screens.push_back(std::make_shared<GuiStates::CSettingsMenuState>(this));
    m_Screens.push_back(std::make_shared<GuiStates::CTutorialMenuState>(this));
    // After the settings, which select the user's unit system.
    if (selection == "DZMenuState") {
        m_DZSelection = std::make_shared<GuiStates::CDZMenuState>(this);
    } else if (selection == "DovuvUvozeVozediza") {
        m_DZSelection = std::make_shared<GuiStates::CForceFieldsState>(this);
        m_Screens.push_back(std::make_shared<GuiStates::CCreateForceField>(this));
        m_Screens.push_back(std::make_shared<GuiStates::CEditForceField>(this));
        m_Screens.push_back(std::make_shared<GuiStates::CEditorMenuState>(this));
    }
    // Created after every screen it may look up, from this engine by reference.
    m_EditorScreens = std::make_unique<GuiStates::CEditorScreens>(*this);

    // The lambda captures this, so the destructor clears the callback while this engine is still
    // the singleton.
    IGUI::GetSingleton()->SetHandlerFailureCallback([this](const std::string& failure) { ShowHandlerFailure(failure); });
}

CGuiEngine::~CGuiEngine()
{
    // The editor screens go first, before the screens, the callback and the stack they work with.
    m_EditorScreens.reset();
    // A GUI engine that replaced this one has set its own callback.
    IGUI* gui = IGUI::GetSingleton();
    // The GUI may already be gone at shutdown, hence the null test.
    if (gui && GetSingleton() == this)
        gui->SetHandlerFailureCallback(nullptr);
    // Message boxes still shown hold themselves; they go with the machine. The
    // stack is read before the owned screens on it are destroyed.
    std::vector<CGuiEngineState*> shown;
    // Swapping leaves m_States empty, so nothing later walks raw pointers to screens being
    // destroyed.
    shown.swap(m_States);
    for (CGuiEngineState* screen : shown)
        if (auto* box = dynamic_cast<GuiStates::CMessageBoxState*>(screen))
            box->TakeSelf();
    // The owned screens are destroyed only after every shown message box has taken itself.
    m_DZSelection.reset();
    m_Screens.clear();
}

void CGuiEngine::GoToMainMenu()
{
    GuiStates::GoToMainMenu(*this);
}

void CGuiEngine::ShowVideoSettings(const std::string& tab)
{
    GuiStates::ShowVideoSettings(*this, tab);
}

void CGuiEngine::ShowMessageBox(const std::string& text)
{
    GuiStates::ShowMessageBox(*this, text);
}

void CGuiEngine::GoToDZSelection()
{
    GuiStates::GoToDZSelection(*this);
}

void CGuiEngine::ApplyDZSelection()
{
    // Dispatches on the selection screen's actual type with a default event, as if its jump button
    // were pressed.
    if (auto* dzMenu = dynamic_cast<GuiStates::CDZMenuState*>(m_DZSelection.get()))
        dzMenu->ApplyToScene(CGUIEvent());
    else if (auto* forceFields = dynamic_cast<GuiStates::CForceFieldsState*>(m_DZSelection.get()))
        forceFields->OnJump(CGUIEvent());
    else
        GuiStates::LogScreenNotAvailable("drop-zone selection's jump");
}

void CGuiEngine::GoToInGameMenu()
{
    GuiStates::GoToInGameMenu(*this);
}

void CGuiEngine::ShowHelp()
{
    GuiStates::ShowHelp(*this);
}

void CGuiEngine::GoToHelp()
{
    GuiStates::GoToHelp(*this);
}

void CGuiEngine::ShowStatistics(bool showJump, const std::string& jump)
{
    GuiStates::ShowStatistics(*this, showJump, jump);
}

void CGuiEngine::OnUpdate(const CTiming&)
{
    // With no screen left on the stack, the GUI engine's own state is popped, handing control to
    // the engine state below.
    if (m_States.empty())
        CEngine::GetSingleton()->PopState();
}

void CGuiEngine::OnStart()
{
    IGUI* gui = IGUI::GetSingleton();
    // Inputs are connected on every start and disconnected in OnStop, so the two must stay paired.
    gui->ConnectInputs();
    gui->ShowMouseCursor(true);
    // The menus come back over a level left for the main menu, whose jump is
    // recorded after the main menu was entered.
    if (!m_States.empty() && m_States.back() == GuiStates::CMainMenuState::GetSingleton())
        GuiStates::CMainMenuState::GetSingleton()->OfferJumpLog();
}

void CGuiEngine::OnStop()
{
    // The top screen is popped before inputs are disconnected.
    PopState();
    IGUI* gui = IGUI::GetSingleton();
    gui->DisconnectInputs();
    gui->ShowMouseCursor(false);
}

void CGuiEngine::ShowHandlerFailure(const std::string& failure)
{
    try {
        // A failure while reporting a failure is only logged, so no exception leaves the GUI's
        // callback.
        GuiStates::ShowMessageBox(*this, failure);
    } catch (const std::exception& e) {
        ILogMgr::GetSingleton()->LogError(std::string("Could not show the message box: ") + e.what());
    }
}

CGuiEngineState* CGuiEngine::FindScreen(const std::string& windowName) const
{
    // The selection screen is checked first, then the screens in creation order. The first match
    // wins, and an unknown name gives nullptr.
    if (m_DZSelection && m_DZSelection->GetWindowName() == windowName)
        return m_DZSelection.get();
    for (const std::shared_ptr<CGuiEngineState>& screen : m_Screens)
        if (screen->GetWindowName() == windowName)
            return screen.get();
    return nullptr;
}

} // namespace sds
