/*
 * Lists the current profile's jumps, newest first, under titles built from configured "Info"
 * entries, and shows the selected jump's info text. Titles map back to jump indexes through
 * m_Titles, and m_SelectedTitle carries the selection across refills. FillJumpList rebuilds both
 * when the screen is entered and when a filter checkbox changes, blocking the selection signal
 * meanwhile and then running OnJumpSelected itself. The buttons lead to the trajectory viewer, a
 * repeat of the jump, the next tutorial, or back to the drop-zone selection or the main menu,
 * depending on whether the game mode's state is on the engine's stack and a tutorial is running.
 */
#include "gui/menus/StatisticsMenuState.h"

#include <algorithm>

#include <boost/algorithm/string/trim.hpp>
#include <boost/signals2/shared_connection_block.hpp>

#include "app/Engine.h"
#include "app/IGameMode.h"
#include "app/JumpRecord.h"
#include "app/Profile.h"
#include "core/ConfigPath.h"
#include "core/Helpers.h"
#include "core/services/IApplication.h"
#include "gui/IGUI.h"
#include "gui/menus/ForceFieldsState.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/InfoLines.h"
#include "gui/menus/TutorialMenuState.h"

namespace sds {
namespace GuiStates {

namespace {

const char* const JUMP_LIST = "wndStatistics/lbSelectJumps";
const char* const JUMP_INFO = "wndStatistics/stInfo";
const char* const FILTER_DZ = "wndStatistics/chbFilterDZ";
const char* const FILTER_CONDITIONS = "wndStatistics/chbFilterConditions";
const char* const DONE = "wndStatistics/btnDone";
// The attributes by which HasChildById and GetChildById match an "Info" entry to a name.
const char* const INFO_KEYS = "Name,Id";

// The text of the jump's "Info" entry of that name; a jump recorded without it
// (an older profile, an interrupted jump) counts as empty.
std::string InfoValue(const xml::CNodePtr& jumpInfo, const std::string& name)
{
    if (!jumpInfo || !jumpInfo->HasChildById("Info", name, INFO_KEYS))
        return std::string();
    return jumpInfo->GetChildById("Info", name, INFO_KEYS)->GetValue();
}

// In game means the game mode's state exists and is on the engine's stack.
bool IsInGame(const CEngine& engine)
{
    return engine.m_GameModeState && engine.HasState(engine.m_GameModeState);
}

const std::string& CurrentTutorialName(const CEngine& engine)
{
    // Static, so the returned reference stays valid when there is no game mode.
    static const std::string none;
    const IGameMode* gameMode = engine.GetGameMode();
    return gameMode ? gameMode->GetCurrentTutorialName() : none;
}

} // namespace

CStatisticsMenuState::CStatisticsMenuState(CGuiEngine* owner) : CGuiEngineState(owner, "wndStatistics")
{
    const xml::CNodePtr& config = IApplication::GetSingleton()->GetConfig();
    const xml::CNodePtr jumpLog = config->GetChild("MenuStates")->GetChild("JumpLog");
    m_TitlePrefix = jumpLog->GetAttribute("JumpTitlePrefix")->GetValue();
    // The sequence is split at commas and each name is trimmed: "A, B" gives {"A", "B"}.
    for (std::string name : SplitAtAnyOf(jumpLog->GetAttribute("JumpTitleSequence")->GetValue(), ","))
        m_TitleSequence.push_back(boost::algorithm::trim_copy(name));
    m_TrajectoryMessage = GetConfigString(config, "Trajectory->Message", "");
}

CStatisticsMenuState::~CStatisticsMenuState()
{
    // The selection handler captures this, so it is disconnected before the state goes.
    m_SelectionConnection.disconnect();
}

void CStatisticsMenuState::Enter()
{
    CGuiEngineState::Enter();
    IGUI* gui = IGUI::GetSingleton();
    // The ticks stay from the last visit: the conditions narrow a list of one drop zone only.
    gui->SetEnabled(FILTER_CONDITIONS, gui->IsChecked(FILTER_DZ));
    m_Connections.push_back(Subscribe("btnJumpPlayer", [this](const CGUIEvent&) { ShowJump(std::string()); }));
    m_Connections.push_back(Subscribe("btnRepeatJump", [this](const CGUIEvent& e) { OnRepeatJump(e); }));
    m_Connections.push_back(Subscribe("btnDone", [this](const CGUIEvent& e) { OnDone(e); }));
    m_Connections.push_back(Subscribe("chbFilterDZ", [this](const CGUIEvent& e) { OnFilterDZ(e); }));
    m_Connections.push_back(Subscribe("chbFilterConditions", [this](const CGUIEvent& e) { OnFilterConditions(e); }));
    m_Connections.push_back(Subscribe("btnContinueTutorial", [this](const CGUIEvent& e) { OnContinueTutorial(e); }));
    // Kept apart from m_Connections so FillJumpList can block it while it refills the list.
    m_SelectionConnection = Subscribe("lbSelectJumps", [this](const CGUIEvent& e) { OnJumpSelected(e); });

    // With no selected title, FillJumpList compares against the newest jump and selects the first
    // row, which is that newest jump.
    m_SelectedTitle.clear();
    FillJumpList();

    const CEngine& engine = *CEngine::GetSingleton();
    const bool inGame = IsInGame(engine);
    gui->ShowWindow(m_WindowName + "/btnJumpPlayer", inGame);
    gui->ShowWindow(m_WindowName + "/btnRepeatJump", inGame);
    // This test must match the one in OnDone, so the button's label names where it actually leads.
    if (!inGame || !CurrentTutorialName(engine).empty()) {
        gui->SetText(DONE, "Main menu");
        gui->SetProperty(DONE, "Tooltip", "Go to main menu");
    } else {
        gui->SetText(DONE, "Change DZ");
        gui->SetProperty(DONE, "Tooltip", "Show DZ selection dialog");
    }
    const IGameMode* gameMode = engine.GetGameMode();
    const bool moreTutorials = gameMode && CTutorialMenuState::HasNextTutorial(*gameMode);
    // Offered only in game, and only when the game mode's list has a tutorial after the current
    // one.
    gui->ShowWindow(m_WindowName + "/btnContinueTutorial", moreTutorials && inGame);
}

void CStatisticsMenuState::Exit()
{
    // Hides the window and drops every subscription, including the selection one, which
    // m_Connections does not hold.
    IGUI::GetSingleton()->ShowWindow(m_WindowName, false);
    m_SelectionConnection.disconnect();
    m_Connections.clear();
}

void CStatisticsMenuState::FillJumpList()
{
    const CEngine& engine = *CEngine::GetSingleton();
    const std::vector<CJumpRecord>& jumps = engine.GetCurrentProfile().GetJumps();
    if (jumps.empty())
        return;
    // While this block lives, SetItems does not fire OnJumpSelected half way through; the explicit
    // call below runs it once on the final list.
    const boost::signals2::shared_connection_block quiet(m_SelectionConnection);

    // Out of game the user picks the jump the filters compare with.
    const CJumpRecord* reference = &jumps.back();
    // In game, the filters always compare with the newest jump, the one just made.
    if (!IsInGame(engine))
        if (const CJumpRecord* selected = FindSelectedJump())
            reference = selected;
    const std::string referenceZone = reference->Location;
    const std::string referenceConditions = InfoValue(reference->GetInfo(), "Configuration");

    IGUI* gui = IGUI::GetSingleton();
    const bool byZone = gui->IsChecked(FILTER_DZ);
    const bool byConditions = gui->IsChecked(FILTER_CONDITIONS);

    m_Titles.clear();
    std::vector<std::string> titles;
    // i is the jump's index in profile order, which is what m_Titles keeps; the list's order is
    // reversed only later.
    for (std::uint32_t i = 0; i < jumps.size(); ++i) {
        const CJumpRecord& jump = jumps[i];
        if (byZone && jump.Location != referenceZone)
            continue;
        const xml::CNodePtr info = jump.GetInfo();
        // The conditions narrow only a list of one drop zone.
        if (byZone && byConditions && InfoValue(info, "Configuration") != referenceConditions)
            continue;
        // Jumps alike in what the title names (two of one number, from a
        // profile changed by hand) are told apart: a title picks its row's
        // jump, and a shared one showed the later jump for both.
        const std::string base = MakeJumpTitle(info);
        std::string title = base;
        // If three jumps share the title T, they are listed as T, T (2) and T (3).
        for (unsigned repeat = 2; m_Titles.count(title); ++repeat)
            title = base + " (" + std::to_string(repeat) + ")";
        titles.push_back(title);
        m_Titles[title] = i;
    }
    // Reversed so the newest jump comes first; the indexes in m_Titles are not affected.
    std::reverse(titles.begin(), titles.end());

    const auto selected = std::find(titles.begin(), titles.end(), m_SelectedTitle);
    // The earlier selection is kept when its title is still listed; otherwise row 0, the newest
    // jump, is selected.
    const unsigned position = selected == titles.end() ? 0u : static_cast<unsigned>(selected - titles.begin());
    gui->SetItems(JUMP_LIST, titles, position);
    // m_SelectedTitle still holds the old title here, so the info text is redrawn only when the
    // selected row's title differs.
    OnJumpSelected(CGUIEvent());
    m_SelectedTitle = gui->GetSelectedItem(JUMP_LIST);
}

const CJumpRecord* CStatisticsMenuState::FindSelectedJump() const
{
    if (m_SelectedTitle.empty())
        return nullptr;
    const auto found = m_Titles.find(m_SelectedTitle);
    const std::vector<CJumpRecord>& jumps = CEngine::GetSingleton()->GetCurrentProfile().GetJumps();
    // The index comes from the last fill, so it is checked against the profile's current jump
    // count.
    if (found == m_Titles.end() || found->second >= jumps.size())
        return nullptr;
    return &jumps[found->second];
}

std::string CStatisticsMenuState::MakeJumpTitle(const xml::CNodePtr& jumpInfo) const
{
    std::string title = m_TitlePrefix;
    for (std::size_t i = 0; i < m_TitleSequence.size(); ++i) {
        if (!jumpInfo || !jumpInfo->HasChildById("Info", m_TitleSequence[i], INFO_KEYS))
            continue;
        title += (i == 0 ? "" : ", ") +
                 FormatInfoLine(*jumpInfo->GetChildById("Info", m_TitleSequence[i], INFO_KEYS), "", false);
    }
    return title;
}

void CStatisticsMenuState::OnJumpSelected(const CGUIEvent&)
{
    IGUI* gui = IGUI::GetSingleton();
    const std::string title = gui->GetSelectedItem(JUMP_LIST);
    // The same title means the same jump, so the info text is left as it is.
    if (title == m_SelectedTitle)
        return;
    m_SelectedTitle = title;
    const CJumpRecord* jump = FindSelectedJump();
    gui->SetText(JUMP_INFO, jump ? FormatInfoLines(*jump->GetInfo(), "Info") : std::string());
}

void CStatisticsMenuState::OnFilterDZ(const CGUIEvent&)
{
    IGUI* gui = IGUI::GetSingleton();
    gui->SetEnabled(FILTER_CONDITIONS, gui->IsChecked(FILTER_DZ));
    FillJumpList();
}

void CStatisticsMenuState::OnFilterConditions(const CGUIEvent&)
{
    FillJumpList();
}

void CStatisticsMenuState::ShowJump(const std::string& message)
{
    CEngine* engine = CEngine::GetSingleton();
    IGameMode* gameMode = engine->GetGameMode();
    // Without a game mode the screen stays open and only a log entry is made.
    if (!gameMode) {
        LogScreenNotAvailable("trajectory viewer");
        return;
    }
    const std::vector<CJumpRecord>& jumps = engine->GetCurrentProfile().GetJumps();
    if (jumps.empty())
        return;
    // The newest jump is always shown; the selected one is added only when it is a different jump,
    // so at most two are shown.
    std::vector<const CJumpRecord*> shown{&jumps.back()};
    const CJumpRecord* selected = FindSelectedJump();
    if (selected && selected != shown.front())
        shown.push_back(selected);
    // What cannot be shown leads the message, which would cover it otherwise.
    const std::string refused = gameMode->ShowTrajectories(shown);
    engine->PopState();
    gameMode->ShowCenterMessage(refused + message + m_TrajectoryMessage);
}

void CStatisticsMenuState::OnRepeatJump(const CGUIEvent&)
{
    CEngine* engine = CEngine::GetSingleton();
    // The screen is popped first; the scene rows are then refreshed from the profile before the
    // jump restarts.
    engine->PopState();
    if (IGameMode* gameMode = engine->GetGameMode()) {
        RefreshSceneRows(*gameMode, engine->GetCurrentProfile());
        gameMode->Restart();
    }
}

void CStatisticsMenuState::OnDone(const CGUIEvent&)
{
    CEngine* engine = CEngine::GetSingleton();
    // Decided before the pops, because IsInGame reads the engine's state stack.
    const bool backToSelection = IsInGame(*engine) && CurrentTutorialName(*engine).empty();
    engine->PopState();
    engine->PopState();
    if (backToSelection)
        GoToDZSelection(*m_Owner);
    else
        GoToMainMenu(*m_Owner);
    // After the menu screens are set up, the engine moves into menu mode.
    engine->ChangeState(engine->m_MenuModeState);
}

void CStatisticsMenuState::OnContinueTutorial(const CGUIEvent&)
{
    CEngine* engine = CEngine::GetSingleton();
    IGameMode* gameMode = engine->GetGameMode();
    // Nothing happens when there is no next tutorial. When its drop zone cannot be selected,
    // SelectTutorialDropZone has already logged a warning and cleared the name.
    if (!gameMode || !CTutorialMenuState::AdvanceTutorial(*gameMode))
        return;
    if (!CTutorialMenuState::SelectTutorialDropZone(*gameMode))
        return;
    GoToInGameMenu(*m_Owner);
    engine->PopState();
    engine->PopState();
    // The jump log belonged to the jump that has ended: a tutorial that cannot
    // be loaded brings the tutorial screen back, where the next one can be chosen.
    ChangeToGameMode(*m_Owner, [this] { CTutorialMenuState::ShowAgain(*m_Owner); });
}

} // namespace GuiStates
} // namespace sds
