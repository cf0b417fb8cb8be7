#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>

#include <boost/filesystem.hpp>

#include "EngineWorld.h"
#include "FullProfile.h"
#include "app/GameModeState.h"
#include "app/Profile.h"
#include "app/ProfileMgr.h"
#include "core/Helpers.h"
#include "core/UnitConverter.h"
#include "core/services/EventCodes.h"
#include "jumper/JumperMgr.h"
#include "jumper/Trajectory.h"
#include "mods/HUDMessageMod.h"
#include "mods/ILevelHost.h"
#include "mods/OverlaysMod.h"
#include "mods/PhyEnabledMod.h"
#include "physics/IPhyMgr.h"
#include "physics/PhyMgr.h"
#include "mods/TrajectoryViewerMod.h"
#include "mods/FakeJumper.h"
#include "scene/DropZoneLevel.h"
#include "support/HudOverlays.h"

using namespace sds;
using EngineStates::CGameModeState;

namespace {

// The drop-zone loader as the game mode drives it: a level of one jumper
// (none while editing) that records a jump left unfinished when the jump is
// restarted or the level is left.
class CFakeDZLoader : public IDZLoaderMod
{
public:
    explicit CFakeDZLoader(ILevelHost& host) : IDZLoaderMod("Drop zone loader"), m_Host(host)
    {
        m_Jumpers = std::make_unique<CJumperMgr>();
        MakeJumper();
        ms_Last = this;
    }
    ~CFakeDZLoader() override { ms_Last = nullptr; }

    void Restart() override
    {
        m_Calls.push_back("Restart");
        RecordJump();
        m_Jumpers = std::make_unique<CJumperMgr>();
        MakeJumper();
    }
    // The level's jumpers move with the loader, as the real level's do.
    void Update(const CTiming& timing) override { m_Jumpers->UpdateAll(timing); }
    void StartCountDown() override { m_Calls.push_back("StartCountDown"); }
    void Reset() override
    {
        m_Calls.push_back("Reset");
        RecordJump();
    }

    void MakeJumper()
    {
        m_Jumper.reset();
        if (m_Host.IsEditing())
            return;
        m_Jumper = std::make_shared<CFakeJumper>();
        m_Jumper->m_LandingRows = {{"Landing type", "StandUp Landing"}};
        m_Jumper->m_Trajectory.m_Points = {CVector(0, 900, 0), CVector(10, 0, 5)};
        m_Jumper->m_Trajectory.m_Info->AddChild("Info", "60")->AddAttribute("Name", "Duration");
        m_Jumpers->AddToUpdateList(m_Jumper);
    }
    void RecordJump()
    {
        if (m_Jumper)
            m_Host.RecordJump(*m_Jumper);
    }

    static CFakeDZLoader* ms_Last;
    ILevelHost& m_Host;
    std::unique_ptr<CJumperMgr> m_Jumpers;
    std::shared_ptr<CFakeJumper> m_Jumper;
    std::vector<std::string> m_Calls;
};

CFakeDZLoader* CFakeDZLoader::ms_Last = nullptr;

// Unloaded, the real loader ends a fade still running, whose callback then
// runs, and records a jump still in the air.
class CUnloadingDZLoader : public CFakeDZLoader
{
public:
    using CFakeDZLoader::CFakeDZLoader;
    ~CUnloadingDZLoader() override
    {
        IFader::GetSingleton()->StopFade();
        RecordJump();
    }
};

const char* const DropZone = R"(<scene FullName="Home Field">
  <Preset><Jumper Create="1"/><Info Name="Preset">Beginner</Info><Info Name="Altitude">914.4</Info></Preset>
</scene>)";

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

class GameModeTest : public ::testing::Test
{
protected:
    GameModeTest() : m_Units(m_World.m_App.m_Config->GetChild("UnitConverter"))
    {
        DefineHudOverlays(m_World.m_Gfx);
        SetConfigString(m_World.m_App.m_Config, "Application->DropZones->>Path", m_Zones.Path() + "/");
        SetConfigString(m_World.m_App.m_Config, "Application->Tutorials->>Path", m_Zones.Path() + "/none/");
        WriteFile(m_Zones.File("home.dz"), DropZone);
    }

    ~GameModeTest() override
    {
        if (m_Engine)
            m_Engine->Stop();
    }

    // The engine in the main menu, with the game mode's level loader and the first drop zone chosen.
    CGameModeState& Start()
    {
        m_Engine = m_World.MakeEngine("MainMenu");
        m_Engine->Start();
        CGameModeState& game = *CGameModeState::GetSingleton();
        game.SetDZLoaderFactory([](ILevelHost& host, ILoadingProgressBar&) {
            return std::make_shared<CFakeDZLoader>(host);
        });
        if (!game.GetDropZones().empty())
            game.SetCurrentDropZone(game.GetDropZones().begin()->second);
        return game;
    }

    // As the drop-zone menu's Jump does.
    CGameModeState& Jump()
    {
        CGameModeState& game = Start();
        m_Engine->ChangeState(m_Engine->m_GameModeState);
        return game;
    }

    // Frames until the fade is over and the wait has ended.
    void RunFade()
    {
        for (int i = 0; i < 40 && m_Engine->GetCurrentState() != m_Engine->m_GameModeState; ++i)
            m_World.Frame(0.1f);
    }

    // As the in-game menu's "Main menu" does: the menus over the level go, then the level.
    void LeaveToMainMenu()
    {
        while (m_Engine->GetCurrentState() != m_Engine->m_GameModeState)
            m_Engine->PopState();
        m_Engine->ChangeState(m_Engine->m_MenuModeState);
    }

    void Event(std::int32_t code, bool on)
    {
        CInternalEvent event;
        event.Code = code;
        event.On = on ? 1 : 0;
        m_World.m_Events->FireEvent(event);
    }

    std::vector<std::string> LinesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : m_World.m_Log.m_Lines)
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line.substr(prefix.size()));
        return lines;
    }

    std::vector<std::string>& MenuCalls() { return CEngineWorld::Menus(*m_Engine).m_Calls; }

    CEngineWorld m_World;
    CUnitConverter m_Units;
    CTempDir m_Zones;
    std::unique_ptr<CEngine> m_Engine;
};

const std::vector<std::string> AllMods = {"HUDMessage", "Physics", "Drop zone loader", "EventDistribution",
                                          "EventCopy", "TrajectoryViewerMod", "Overlays"};

} // namespace

TEST_F(GameModeTest, ModsAreMadeInOrderAndReleasedInReverse)
{
    for (bool copy : {true, false}) {
        SetConfigBool(m_World.m_App.m_Config, "Rules->>EventCopyMod", copy);
        m_World.m_Log.m_Lines.clear();
        Jump();
        std::vector<std::string> mods = AllMods;
        if (!copy)
            mods.erase(mods.begin() + 4);
        EXPECT_EQ(mods, LinesStartingWith("Using Mod: "));
        LeaveToMainMenu();
        EXPECT_EQ(std::vector<std::string>(mods.rbegin(), mods.rend()), LinesStartingWith("Done using Mod: "));
        m_Engine->Stop();
        m_Engine.reset();
    }
}

TEST_F(GameModeTest, EnteringWithoutADropZoneIsAProgrammingError)
{
    CGameModeState& game = Start();
    game.SetCurrentDropZone(nullptr);
    try {
        m_Engine->PushState(m_Engine->m_GameModeState);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ("m_DZ && \"No DZ is provided. Programming error\"", std::string(e.what()));
    }
    EXPECT_TRUE(LinesStartingWith("Using Mod: ").empty());
}

TEST_F(GameModeTest, DropZoneFilesAreListedByName)
{
    WriteFile(m_Zones.File("b-copy.dz"), DropZone);
    WriteFile(m_Zones.File("a.dz"), "<scene FullName=\"Airfield\"/>");
    WriteFile(m_Zones.File("broken.dz"), "<scene FullName=");
    WriteFile(m_Zones.File("nameless.dz"), "<scene/>");
    WriteFile(m_Zones.File("other.txt"), "<scene FullName=\"Other\"/>");
    boost::filesystem::create_directory(m_Zones.File("folder.dz"));
    CGameModeState& game = Start();
    EXPECT_EQ((std::vector<std::string>{"Airfield", "Home Field"}), game.GetDropZoneNames());
    EXPECT_TRUE(m_World.Logged("Warning: Drop zones with the same name, 'Home Field' is skipped."));
    EXPECT_TRUE(m_World.m_Log.HasContaining("broken.dz' cannot be read and is skipped"));
    EXPECT_EQ(m_Zones.File("b-copy.dz"), game.GetDropZones().at("Home Field")->GetPath()) << "the first kept";
    EXPECT_TRUE(m_World.Logged("Path does not exist: '" + m_Zones.Path() + "/none/'"));
    EXPECT_TRUE(game.GetTutorialNames().empty());
}

TEST_F(GameModeTest, FirstJumpSkipsTwoFramesWaitsForTheFadeThenCountsDownWithHelp)
{
    CGameModeState& game = Jump();
    CFakeDZLoader& loader = *CFakeDZLoader::ms_Last;
    // Every mod was updated once; the jumper is posed in the skip and wait
    // frames, but given no time: the world stands, and the jump's recorded
    // times (its canopy ride) must not count the fade.
    EXPECT_EQ(1, loader.m_Jumper->m_Updates);
    EXPECT_NE(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
    m_World.Frame(0.1f);
    m_World.Frame(0.1f);
    EXPECT_EQ(3, loader.m_Jumper->m_Updates);
    EXPECT_TRUE(loader.m_Calls.empty()) << "waiting for the fade";
    EXPECT_FALSE(m_World.m_Gfx.IsOverlayVisible("InputType")) << "the HUD is hidden while loading";
    RunFade();
    EXPECT_LT(3, loader.m_Jumper->m_Updates);
    EXPECT_EQ(0.0f, loader.m_Jumper->m_Clock) << "the fade's frames counted in the jump's time";
    EXPECT_EQ(std::vector<std::string>{"StartCountDown"}, loader.m_Calls);
    // The first jump of a profile shows the help screen over the level.
    EXPECT_EQ((std::vector<std::string>{"ShowHelp", "Start"}),
              std::vector<std::string>(MenuCalls().end() - 2, MenuCalls().end()));
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
    EXPECT_TRUE(m_World.Logged("Warning: The force-field editor is not available") == false);
    (void)game;
}

TEST_F(GameModeTest, MenuOpensOnReleaseAndNotWhilePaused)
{
    Jump();
    RunFade();
    m_Engine->PopState(); // the help
    ASSERT_EQ(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
    MenuCalls().clear();
    Event(92, true);
    EXPECT_TRUE(MenuCalls().empty()) << "held";
    Event(99, true);
    EXPECT_TRUE(m_World.Logged("Paused"));
    EXPECT_EQ("Paused", m_World.m_Gfx.FindOverlayElement("CenterMessage/Message")->m_Caption);
    EXPECT_TRUE(m_World.m_Gfx.IsOverlayVisible("CenterMessage"));
    Event(92, false);
    EXPECT_TRUE(MenuCalls().empty()) << "paused";
    Event(99, false);
    Event(99, true);
    EXPECT_TRUE(m_World.Logged("Resumed"));
    EXPECT_EQ(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
    Event(92, false);
    EXPECT_EQ((std::vector<std::string>{"GoToInGameMenu", "Start"}), MenuCalls());
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
    // Covered by the menus, the game mode hears none of its events.
    Event(100, true);
    EXPECT_FALSE(m_World.Logged("Restarting"));
}

TEST_F(GameModeTest, RestartRestartsTheModsWhenTheFadeHasCoveredTheLevel)
{
    Jump();
    RunFade();
    m_Engine->PopState();
    CFakeDZLoader& loader = *CFakeDZLoader::ms_Last;
    Event(100, true);
    EXPECT_TRUE(m_World.Logged("Restarting"));
    EXPECT_EQ(std::vector<std::string>{"StartCountDown"}, loader.m_Calls) << "not before the fade";
    for (int i = 0; i < 10 && loader.m_Calls.size() < 2; ++i)
        m_World.Frame(0.1f);
    ASSERT_EQ((std::vector<std::string>{"StartCountDown", "Restart"}), loader.m_Calls);
    // Two skip frames, then the wait; a profile with a jump counts down without help.
    m_World.Frame(0.01f);
    m_World.Frame(0.01f);
    EXPECT_NE(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
    MenuCalls().clear();
    RunFade();
    EXPECT_EQ("StartCountDown", loader.m_Calls.back());
    EXPECT_TRUE(MenuCalls().empty());
    EXPECT_EQ(2, COverlaysMod::GetSingleton()->GetHudMode());
}

// Ctrl+R, then the level left before the fade has covered it (the menu's
// "Main menu", the window closed): the restart is dropped with the level. Its
// callback, run as the level unloaded, recorded the jump a second time and
// pushed a new jump's frames over the main menu, which stood black.
TEST_F(GameModeTest, ARestartStillFadingIsDroppedWithTheLevel)
{
    Start();
    CGameModeState::GetSingleton()->SetDZLoaderFactory(
        [](ILevelHost& host, ILoadingProgressBar&) { return std::make_shared<CUnloadingDZLoader>(host); });
    m_Engine->ChangeState(m_Engine->m_GameModeState);
    RunFade();
    m_Engine->PopState(); // the help
    Event(100, true);
    ASSERT_TRUE(m_World.Logged("Restarting"));
    Event(92, true);
    Event(92, false);
    ASSERT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
    LeaveToMainMenu();
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
    for (int i = 0; i < 10; ++i)
        m_World.Frame(0.1f);
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
    EXPECT_EQ(1u, m_Engine->GetProfileMgr().GetCurrentProfile()->GetJumps().size());
    EXPECT_FALSE(m_World.Logged("Jump 2 is added to profile default"));
    EXPECT_EQ(nullptr, CFakeDZLoader::ms_Last) << "the level is gone";
    EXPECT_FALSE(m_World.m_Fader.IsVisible());
    // The program ended in the same fade: one jump more, not two.
    m_Engine->ChangeState(m_Engine->m_GameModeState);
    RunFade();
    ASSERT_EQ(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
    Event(100, true);
    m_Engine->Stop();
    m_Engine.reset();
    EXPECT_TRUE(m_World.Logged("Jump 2 is added to profile default"));
    EXPECT_FALSE(m_World.Logged("Jump 3 is added to profile default"));
}

// Ctrl+R, then before the fade has covered the level the in-game menu, a
// pause, or the jump log a landing leaves standing (over a box of its
// notice) comes over the jump: the restart is
// dropped and what came stays over the jump it was opened for. Run under
// them, the new jump's states went on top of the menu, whose input mode the
// old jumper took with him: the in-game menu stood deaf to every click.
TEST_F(GameModeTest, ARestartStillFadingIsDroppedUnderAMenuOverTheJump)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"the in-game menu",
         [this] {
             Event(EventCodes::MenuMode, true);
             Event(EventCodes::MenuMode, false);
         }},
        {"a pause", [this] { Event(EventCodes::Pause, true); }},
        {"a landing's jump log", [] { CGameModeState::GetSingleton()->ShowTrajectory(true, ""); }}};
    for (const auto& [what, cover] : cases) {
        SCOPED_TRACE(what);
        Jump();
        RunFade();
        if (m_Engine->GetCurrentState() != m_Engine->m_GameModeState)
            m_Engine->PopState(); // the first jump's help
        CFakeDZLoader& loader = *CFakeDZLoader::ms_Last;
        const std::shared_ptr<CFakeJumper> jumper = loader.m_Jumper;
        Event(EventCodes::Restart, true);
        ASSERT_TRUE(m_World.Logged("Restarting"));
        cover();
        const IEngineState* const top = m_Engine->GetCurrentState();
        ASSERT_NE(m_Engine->m_GameModeState, top);
        for (int i = 0; i < 20; ++i)
            m_World.Frame(0.1f);
        EXPECT_FALSE(m_World.m_Fader.IsVisible());
        EXPECT_EQ(top, m_Engine->GetCurrentState());
        EXPECT_EQ(std::vector<std::string>{"StartCountDown"}, loader.m_Calls) << "restarted under it";
        EXPECT_TRUE(jumper == loader.m_Jumper) << "a new jumper under it";
        EXPECT_TRUE(m_World.Logged("The restart is dropped: a menu is over the jump"));
        // Closed, it leaves the jump it covered, which restarts as usual.
        m_Engine->PopState();
        ASSERT_EQ(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
        Event(EventCodes::Restart, true);
        for (int i = 0; i < 10 && loader.m_Calls.size() < 2; ++i)
            m_World.Frame(0.1f);
        EXPECT_EQ((std::vector<std::string>{"StartCountDown", "Restart"}), loader.m_Calls);
        m_Engine->Stop();
        m_Engine.reset();
        m_World.m_Log.m_Lines.clear();
    }
}

// Ctrl+R, then Escape before the fade has covered the level, the menu left
// open past it: the restart is dropped, and the menu's Continue, Main menu
// and End jump do what they say. Started under it, the new jump's frames,
// count-down and briefing were pushed over the menu, whose "Main menu" then
// left the level loaded under the main menu, and the next Jump loaded a
// second level over it and crashed.
TEST_F(GameModeTest, AfterARestartDroppedUnderTheMenuItsChoicesDoWhatTheySay)
{
    WriteFile(m_Zones.File("home.dz"), "<scene FullName=\"Home Field\"><Message>Land into the wind.</Message>"
                                       "<Preset><Jumper Create=\"1\"/></Preset></scene>");
    Jump();
    RunFade();
    const auto runJump = [this] {
        while (m_Engine->GetCurrentState() != m_Engine->m_GameModeState)
            m_Engine->PopState();
    };
    const auto restartUnderTheMenu = [this] {
        Event(100, true);
        Event(92, true);
        Event(92, false);
        ASSERT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
        for (int i = 0; i < 20; ++i)
            m_World.Frame(0.1f);
    };
    runJump();
    CFakeDZLoader& loader = *CFakeDZLoader::ms_Last;
    loader.m_Calls.clear();
    MenuCalls().clear();
    restartUnderTheMenu();
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState()) << "the menu stays on top";
    EXPECT_TRUE(loader.m_Calls.empty()) << "a jump restarted under the menu";
    EXPECT_FALSE(m_World.m_Fader.IsVisible());

    // Continue: the same jump goes on, its briefing not shown again.
    m_Engine->PopState();
    ASSERT_EQ(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
    for (int i = 0; i < 20; ++i)
        m_World.Frame(0.1f);
    EXPECT_TRUE(loader.m_Calls.empty());
    EXPECT_EQ(0, std::count(MenuCalls().begin(), MenuCalls().end(), "ShowMessageBox Land into the wind."));

    // The menu's "Main menu" leaves the level.
    runJump();
    restartUnderTheMenu();
    m_Engine->PopState();
    m_Engine->ChangeState(m_Engine->m_MenuModeState);
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
    EXPECT_FALSE(m_Engine->HasState(m_Engine->m_GameModeState)) << "the level stays under the main menu";
    EXPECT_EQ(nullptr, CFakeDZLoader::ms_Last);

    // A jump ended from the menu is shown, not restarted when the menu closes.
    Jump();
    RunFade();
    runJump();
    CFakeDZLoader& ended = *CFakeDZLoader::ms_Last;
    ended.m_Calls.clear();
    restartUnderTheMenu();
    m_Engine->PopState();
    CGameModeState::GetSingleton()->ShowTrajectory(false, "");
    for (int i = 0; i < 20; ++i)
        m_World.Frame(0.1f);
    EXPECT_TRUE(ended.m_Calls.empty());
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
}

TEST_F(GameModeTest, FadesOfNoLengthStartTheJumpOnTheNextFrames)
{
    SetConfigString(m_World.m_App.m_Config, "Scene->Fading->>In", "0");
    SetConfigString(m_World.m_App.m_Config, "Scene->Fading->>Out", "0");
    Jump();
    // Two skip frames, then the fade is over.
    for (int i = 0; i < 3; ++i)
        m_World.Frame(0.01f);
    CFakeDZLoader& loader = *CFakeDZLoader::ms_Last;
    EXPECT_EQ(std::vector<std::string>{"StartCountDown"}, loader.m_Calls);
    EXPECT_FALSE(m_World.m_Fader.IsVisible());
    m_Engine->PopState(); // the help
    ASSERT_EQ(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
    Event(100, true);
    EXPECT_EQ("Restart", loader.m_Calls.back()) << "the screen is covered at once";
    for (int i = 0; i < 3; ++i)
        m_World.Frame(0.01f);
    EXPECT_EQ("StartCountDown", loader.m_Calls.back());
    EXPECT_EQ(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
}

TEST_F(GameModeTest, SceneMessagesArePushedOverTheHelpWithTheFirstOnTop)
{
    WriteFile(m_Zones.File("home.dz"), "<scene FullName=\"Home Field\"><Message>Wind is strong.</Message>"
                                       "<Message>Land into the wind.</Message></scene>");
    Jump();
    RunFade();
    // Each box covers the one pushed before it.
    const std::vector<std::string> calls = MenuCalls();
    const auto help = std::find(calls.begin(), calls.end(), "ShowHelp");
    ASSERT_NE(calls.end(), help);
    EXPECT_EQ((std::vector<std::string>{"ShowMessageBox Land into the wind.", "ShowMessageBox Wind is strong."}),
              std::vector<std::string>(calls.end() - 2, calls.end()));
    EXPECT_LT(help, calls.end() - 2) << "the help under the messages";
}

// A tutorial's briefing is its scene's messages: a repeated jump shows each
// box once, as its first start did, not once at the restart and again when
// the fade is over.
TEST_F(GameModeTest, ARepeatedJumpShowsTheSceneMessagesOnce)
{
    WriteFile(m_Zones.File("home.dz"), "<scene FullName=\"Home Field\"><Message>Wind is strong.</Message>"
                                       "<Message>Land into the wind.</Message></scene>");
    Jump();
    RunFade();
    while (m_Engine->GetCurrentState() != m_Engine->m_GameModeState)
        m_Engine->PopState();
    MenuCalls().clear();
    Event(100, true);
    for (int i = 0; i < 40; ++i)
        m_World.Frame(0.1f);
    std::vector<std::string> boxes;
    for (const std::string& call : MenuCalls())
        if (call.find("ShowMessageBox") == 0)
            boxes.push_back(call);
    EXPECT_EQ((std::vector<std::string>{"ShowMessageBox Land into the wind.", "ShowMessageBox Wind is strong."}),
              boxes);
}

TEST_F(GameModeTest, LandedJumpIsRecordedOnce)
{
    Jump();
    RunFade();
    m_Engine->PopState();
    CGameModeState& game = *CGameModeState::GetSingleton();
    game.ShowTrajectory(true, "1");
    const CProfile& profile = *m_Engine->GetProfileMgr().GetCurrentProfile();
    ASSERT_EQ(1u, profile.GetJumps().size());
    const CJumpRecord& jump = profile.GetJumps()[0];
    EXPECT_EQ(1u, jump.Number);
    EXPECT_EQ("Home Field", jump.Location);
    EXPECT_EQ("Jump_1.trajectory", jump.DataFile);
    EXPECT_EQ(CVector(0, 900, 0), jump.StartPos);
    EXPECT_EQ(CVector(10, 0, 5), jump.FinishPos);
    EXPECT_EQ(std::vector<std::string>{profile.GetPath() + "Jump_1.trajectory"},
              CFakeDZLoader::ms_Last->m_Jumper->m_Trajectory.m_Saved);
    std::vector<std::string> rows;
    const xml::CNodePtr info = jump.GetInfo();
    for (auto it = info->GetChildrenBegin("Info"); it != info->GetChildrenEnd("Info"); ++it)
        rows.push_back(it->second->GetAttribute("Name")->GetValue() + "=" + it->second->GetValue());
    ASSERT_EQ(6u, rows.size());
    EXPECT_EQ("Jump #=1", rows[0]);
    EXPECT_TRUE(std::regex_match(rows[1], std::regex("Date and time=\\d{4}-[A-Z][a-z]{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}")))
        << rows[1];
    EXPECT_EQ((std::vector<std::string>{"Preset=Beginner", "Altitude=914.4", "Landing type=StandUp Landing",
                                        "Duration=60"}),
              std::vector<std::string>(rows.begin() + 2, rows.end()));
    EXPECT_TRUE(m_World.Logged("Jump 1 is added to profile default"));

    // The trajectory view: no HUD, the jump log over the level.
    EXPECT_EQ(0, COverlaysMod::GetSingleton()->GetHudMode());
    EXPECT_EQ("ShowStatistics 1 1", MenuCalls().back());
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());

    // Leaving the level does not record the landed jump again.
    LeaveToMainMenu();
    EXPECT_EQ(1u, m_Engine->GetProfileMgr().GetCurrentProfile()->GetJumps().size());
}

// "End jump" in mid-flight: the jump stands where it ended while the jump log
// and its player are on show, and the next jump flies again. A landed jump's
// world goes on (its rag dolls settle).
TEST_F(GameModeTest, AJumpEndedInFlightStandsStillUntilTheNextJump)
{
    for (const bool landed : {false, true}) {
        SCOPED_TRACE(landed ? "landed" : "ended in flight");
        Jump();
        RunFade();
        if (m_Engine->GetCurrentState() != m_Engine->m_GameModeState)
            m_Engine->PopState(); // the first jump's help
        CFakeJumper& jumper = *CFakeDZLoader::ms_Last->m_Jumper;
        jumper.m_Ended = landed;
        CGameModeState::GetSingleton()->ShowTrajectory(landed, "");
        EXPECT_TRUE(jumper.m_Ended);
        EXPECT_EQ(!landed, CPhyEnabledMod::GetSingleton()->IsHeld());
        // The jump player over the level: the world steps only if the jump landed.
        m_Engine->PopState();
        ASSERT_EQ(m_Engine->m_GameModeState, m_Engine->GetCurrentState());
        const std::uint64_t steps = physics::CPhyMgr::GetStepCount();
        m_World.Frame(0.1f);
        EXPECT_EQ(landed, physics::CPhyMgr::GetStepCount() > steps);

        Event(100, true);
        for (int i = 0; i < 10 && CFakeDZLoader::ms_Last->m_Calls.size() < 2; ++i)
            m_World.Frame(0.1f);
        EXPECT_FALSE(CPhyEnabledMod::GetSingleton()->IsHeld()) << "the next jump";
        m_Engine->Stop();
        m_Engine.reset();
    }
}

// A box of the landing sits over the jump log, where it can be closed: the jump
// player would take the menus from under it. Leaving the player later goes
// back to the jump log, whether or not it held a path.
TEST_F(GameModeTest, ALandingWhosePathIsNotWrittenIsToldOverTheJumpLog)
{
    Jump();
    RunFade();
    m_Engine->PopState();
    CFakeDZLoader::ms_Last->m_Jumper->m_Trajectory.m_FailSave = true;
    MenuCalls().clear();
    CGameModeState::GetSingleton()->ShowTrajectory(true, "1");
    const CProfile& profile = *m_Engine->GetProfileMgr().GetCurrentProfile();
    EXPECT_EQ(1u, profile.GetJumps().size());
    EXPECT_TRUE(m_World.Logged("Jump 1 is added to profile default"));
    EXPECT_EQ((std::vector<std::string>{"ShowStatistics 0 1",
                                        "ShowMessageBox The path of this jump could not be saved in " +
                                            profile.GetPath() +
                                            "Jump_1.trajectory: the jump log keeps its figures, but it cannot be "
                                            "shown. The log says why."}),
              std::vector<std::string>(MenuCalls().begin() + 1, MenuCalls().end()))
        << "after the menus' start";
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());

    // "Show trajectories" leaves the menus; the menu key brings the jump log back.
    m_Engine->PopState();
    MenuCalls().clear();
    Event(92, true);
    Event(92, false);
    EXPECT_EQ((std::vector<std::string>{"ShowStatistics 0 ", "Start"}), MenuCalls());

    // Repeated, the jump has the jump's keys again, not the player's.
    m_Engine->PopState();
    const auto& log = m_World.m_Log.m_Lines;
    const std::size_t before = log.size();
    Event(100, true);
    for (int i = 0; i < 10 && CFakeDZLoader::ms_Last->m_Calls.back() != "Restart"; ++i)
        m_World.Frame(0.1f);
    ASSERT_EQ("Restart", CFakeDZLoader::ms_Last->m_Calls.back());
    const std::vector<std::string> since(log.begin() + before, log.end());
    const auto viewerLeft = std::find(since.begin(), since.end(), "Restored input mode: Global");
    EXPECT_NE(since.end(), std::find(viewerLeft, since.end(), "New input mode: Global"));
}

// A force-field scene's rows in the jump's record count the user's jumps
// there after the jump: this one with them, its score and ride time too. A
// jump into another scene does not count.
TEST_F(GameModeTest, AForceFieldJumpsRecordCountsTheSceneWithTheJump)
{
    WriteFile(m_Zones.File("home.dz"), R"(<scene FullName="Ridge"><Preset><Jumper Create="1"/>
        <Info Name="Drop zone name">Ridge</Info><Info Name="Number of force fields">1</Info>
        <Info Name="Number of jumps">0</Info><Info Name="Your maximum score">0</Info>
        <Info Name="Your average score">0</Info><Info Name="Your accumulated time" Units="Time">0</Info>
        </Preset></scene>)");
    WriteFile(m_Zones.File("other.dz"), "<scene FullName=\"Other\"><Preset><Jumper Create=\"1\"/></Preset></scene>");
    CGameModeState& game = Start();
    const std::vector<std::pair<std::string, std::string>> landings[] = {
        {{"Score", "8"}, {"Canopy ride time", "30"}},
        {{"Score", "4"}, {"Canopy ride time", "20.5"}}};
    CProfile& profile = *m_Engine->GetProfileMgr().GetCurrentProfile();
    for (const auto& landing : landings) {
        CFakeJumper jumper;
        jumper.m_LandingRows = landing;
        CGameModeState::RecordJump(profile, jumper.m_Trajectory, *game.GetDropZones().at("Ridge"),
                                   jumper.GetLandingInfo());
    }
    CFakeJumper other;
    other.m_LandingRows = {{"Score", "10"}};
    CGameModeState::RecordJump(profile, other.m_Trajectory, *game.GetDropZones().at("Other"), other.GetLandingInfo());

    ASSERT_EQ(3u, profile.GetJumps().size());
    const auto row = [&profile](std::size_t jump, const std::string& name) {
        return profile.GetJumps()[jump].GetInfo()->GetChildById("Info", name, "Name,Id")->GetValue();
    };
    EXPECT_EQ("1", row(0, "Number of jumps"));
    EXPECT_EQ("8", row(0, "Your maximum score"));
    EXPECT_EQ("2", row(1, "Number of jumps"));
    EXPECT_EQ("8", row(1, "Your maximum score"));
    EXPECT_EQ("6", row(1, "Your average score"));
    EXPECT_EQ("50.5", row(1, "Your accumulated time"));
    EXPECT_EQ("1", row(1, "Number of force fields"));
    EXPECT_FALSE(profile.GetJumps()[2].GetInfo()->HasChildById("Info", "Number of jumps", "Name,Id"));
}

// A profile that holds as many jumps as a profile may keeps them readable: a
// jump more is not saved, and the notice says why and what to do. Kept, it
// made the whole profile unreadable at the next start.
TEST_F(GameModeTest, AJumpAFullProfileCannotKeepIsNotSavedAndTold)
{
    CGameModeState& game = Start();
    const std::string folder = m_Zones.File("full") + "/";
    boost::filesystem::create_directories(folder);
    WriteFile(folder + "full.profile", FullProfileText());
    CProfile profile(folder + "full.profile");
    CFakeJumper jumper;
    const std::string notice = CGameModeState::RecordJump(
        profile, jumper.m_Trajectory, *game.GetDropZones().begin()->second, jumper.GetLandingInfo());
    EXPECT_EQ("This jump is not saved: profile 'full' cannot keep it, it holds the 200000 jumps a profile may (" +
                  folder +
                  "full.profile). Its jumps so far stay as they are; to record more, name another profile "
                  "as \"Profile\" of conf/settings.xml.",
              notice);
    EXPECT_EQ(200000u, profile.GetJumps().size());
    EXPECT_FALSE(boost::filesystem::exists(folder + "Jump_200001.trajectory"));
    EXPECT_FALSE(boost::filesystem::exists(folder + "full.jumps"));
}

// A profile's jumps as a user may have left them: some taken out by hand, or
// the profile file restored from a copy beside the jumps added since. The new
// jump takes a number and a path file no jump has; reusing the count's next
// number wrote over an older jump's path and listed two jumps of one title.
TEST_F(GameModeTest, ANewJumpTakesANumberAndPathNoJumpOfTheProfileHas)
{
    CGameModeState& game = Start();
    const struct
    {
        const char* m_Jumps; // number:file, ...
        std::uint32_t m_Number;
    } cases[] = {
        {"1:Jump_1.trajectory 2:Jump_2.trajectory", 3},
        {"1:Jump_1.trajectory 2:Jump_2.trajectory 4:Jump_4.trajectory", 5},
        {"1:Jump_1.trajectory 3:Jump_3.trajectory", 4},
        {"9:Jump_2.trajectory", 3},
        {"4294967295:Jump_2.trajectory", 3},
    };
    int made = 0;
    for (const auto& test : cases) {
        const std::string folder = m_Zones.File("numbers" + std::to_string(++made)) + "/";
        boost::filesystem::create_directories(folder);
        std::string text = "<Profile>\n";
        for (const std::string& jump : SplitString(test.m_Jumps, " ")) {
            const std::size_t colon = jump.find(':');
            text += "<Jump Number=\"" + jump.substr(0, colon) + "\" Location=\"L\" DataFile=\"" +
                    jump.substr(colon + 1) + "\" StartPos=\"0,0,0\" FinishPos=\"1,1,1\"/>\n";
        }
        WriteFile(folder + "p.profile", text + "</Profile>\n");
        CProfile profile(folder + "p.profile");
        CFakeJumper jumper;
        EXPECT_EQ("", CGameModeState::RecordJump(profile, jumper.m_Trajectory, *game.GetDropZones().begin()->second,
                                                 jumper.GetLandingInfo()))
            << test.m_Jumps;
        const CJumpRecord& added = profile.GetJumps().back();
        const std::string file = "Jump_" + std::to_string(test.m_Number) + ".trajectory";
        EXPECT_EQ(test.m_Number, added.Number) << test.m_Jumps;
        EXPECT_EQ(file, added.DataFile) << test.m_Jumps;
        EXPECT_EQ(std::to_string(test.m_Number),
                  added.GetInfo()->GetChildById("Info", "Jump #", "Name,Id")->GetValue())
            << test.m_Jumps;
        EXPECT_EQ(std::vector<std::string>{folder + file}, jumper.m_Trajectory.m_Saved) << test.m_Jumps;
    }
}

TEST_F(GameModeTest, JumpLeftInTheAirIsRecordedOnceAndAFailedSaveGoesOnAndIsTold)
{
    Jump();
    RunFade();
    m_Engine->PopState();
    // The profile's folder is gone, a file in its place: nothing can be written there.
    const CProfile& profile = *m_Engine->GetProfileMgr().GetCurrentProfile();
    const std::string folder = profile.GetPath();
    boost::filesystem::remove_all(folder);
    WriteFile(folder.substr(0, folder.size() - 1), "");
    MenuCalls().clear();
    LeaveToMainMenu();
    EXPECT_EQ(1, std::count(m_World.m_Log.m_Lines.begin(), m_World.m_Log.m_Lines.end(),
                            "Error: Jump 1 could not be written to profile default; it is kept until the program ends"));
    EXPECT_FALSE(m_World.m_Log.HasContaining("is added to profile"));
    EXPECT_TRUE(m_World.m_Log.HasContaining("Error: Could not save profile 'default' into "));
    EXPECT_EQ(1, std::count(MenuCalls().begin(), MenuCalls().end(),
                            "ShowMessageBox This jump could not be saved in " + profile.GetFile() +
                                " (Not a directory). It is kept until the program ends; the log says why."));
    EXPECT_EQ(1u, m_Engine->GetProfileMgr().GetCurrentProfile()->GetJumps().size());
    EXPECT_EQ(m_Engine->m_MenuModeState, m_Engine->GetCurrentState());
}

TEST_F(GameModeTest, EditingLoadsTheLevelWithoutAJumper)
{
    CGameModeState& game = Start();
    game.SetEditFlag(true);
    m_Engine->ChangeState(m_Engine->m_GameModeState);
    EXPECT_EQ(nullptr, CFakeDZLoader::ms_Last->m_Jumper);
    // The drop zone's own tree asks for a jumper again for the next jump.
    EXPECT_TRUE(GetConfigBool(game.GetDropZone()->GetWorkingTree(), "scene->Preset->Jumper->>Create", false));
    RunFade();
    EXPECT_TRUE(m_World.Logged("Warning: The force-field editor is not available"));
    EXPECT_FALSE(m_World.m_Gfx.IsOverlayVisible("InputType"));
}

TEST_F(GameModeTest, TheEditorIsToldTheLevelOnlyWhileOneIsLoaded)
{
    CGameModeState& game = Start();
    std::vector<DovuvUvozeVozediza::IEditorLevel*> told;
    game.SetEditorLevelListener([&told](DovuvUvozeVozediza::IEditorLevel* level) { told.push_back(level); });
    DovuvUvozeVozediza::IEditorLevel& level = game;
    EXPECT_THROW(level.GetWindMgr(), CException) << "no level, no wind";

    game.SetEditFlag(true);
    m_Engine->ChangeState(m_Engine->m_GameModeState);
    ASSERT_EQ(std::vector<DovuvUvozeVozediza::IEditorLevel*>{&level}, told);
    EXPECT_EQ(game.GetDropZone()->GetWorkingTree(), level.GetSceneTree());
    EXPECT_EQ(&CPhyEnabledMod::GetSingleton()->GetPhyMgr().GetWindMgr(), &level.GetWindMgr());
    EXPECT_EQ(nullptr, level.GetNearestSimObj(CVector::ZERO)) << "the loader has no simulated objects";
    // The editor's own exit ends the editing: the next level is flown.
    level.SetEditFlag(false);
    EXPECT_FALSE(game.IsEditing());

    LeaveToMainMenu();
    EXPECT_EQ((std::vector<DovuvUvozeVozediza::IEditorLevel*>{&level, nullptr}), told);
}

TEST_F(GameModeTest, ALevelThatFailsToLoadLeavesItsDropZoneAsItWasLoaded)
{
    CGameModeState& game = Start();
    game.SetDZLoaderFactory([](ILevelHost&, ILoadingProgressBar&) -> std::shared_ptr<IDZLoaderMod> {
        throw std::runtime_error("The zone's terrain cannot be read");
    });
    // Opened in the editor, which loads the level without its jumper.
    game.SetEditFlag(true);
    EXPECT_THROW(m_Engine->ChangeState(m_Engine->m_GameModeState), std::runtime_error);
    EXPECT_FALSE(m_Engine->HasState(m_Engine->m_GameModeState));
    // The next jump of this drop zone has its jumper.
    EXPECT_TRUE(GetConfigBool(game.GetDropZone()->GetWorkingTree(), "scene->Preset->Jumper->>Create", false));
}

// The physics and materials files a jump cannot do without: a refusal names the
// file and why, and the menus stay.
TEST_F(GameModeTest, APhysicsFileThatCannotBeUsedIsNamedWithTheReason)
{
    std::ifstream shipped("../conf/materials.conf");
    const std::string materials{std::istreambuf_iterator<char>(shipped), {}};
    const std::string friction = "Name=\"JumperBody\" Restitution=\"0.05\" StaticFriction=\"";
    ASSERT_NE(std::string::npos, materials.find(friction));
    const struct
    {
        const char* setting;
        std::string text;
        const char* reason;
    } cases[] = {
        {"PhyConf", "<Physics SkinWidth=\"0.01\"", "line 1, char "},
        {"PhyConf", "", "line 1, char 1: "},
        {"PhyConf", "<Materials/>", "its document element is not \"Physics\")"},
        {"Materials", "<Physics/>", "its document element is not \"Materials\")"},
        {"Materials", "<Materials><Material", "line 1, char "},
        // A value the world refuses, once the file is read.
        {"Materials", std::regex_replace(materials, std::regex(friction + "[^\"]*"), friction + "-1"),
         "Materials->Material[Name=JumperBody] \"StaticFriction\" is '-1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.text.substr(0, 40));
        const std::string file = m_Zones.File("damaged.xml");
        WriteFile(file, c.text);
        const std::string setting = std::string("Application->Configs->>") + c.setting;
        const std::string shipped = GetConfigString(m_World.m_App.m_Config, setting, "");
        SetConfigString(m_World.m_App.m_Config, setting, file);
        Start();
        try {
            m_Engine->ChangeState(m_Engine->m_GameModeState);
            ADD_FAILURE() << "the level was loaded";
        } catch (const std::exception& e) {
            EXPECT_EQ(0u, std::string(e.what()).find("The file " + file + " cannot be used (" + c.reason)) << e.what();
        }
        EXPECT_FALSE(m_Engine->HasState(m_Engine->m_GameModeState));
        m_Engine->Stop();
        m_Engine.reset();
        SetConfigString(m_World.m_App.m_Config, setting, shipped);
    }
}

TEST_F(GameModeTest, TheJumpLogReplaysSavedTrajectoriesAndShowsItsMessage)
{
    CGameModeState& game = Jump();
    RunFade();
    const std::string folder = m_Engine->GetProfileMgr().GetCurrentProfile()->GetPath();
    CTrajectory flown("", 0.0f, 0.0f, 1.0f, "", "", "");
    CTiming second;
    second.m_Elapsed = 1.0f;
    flown.AddSample(second, CVector(0, 900, 0), CVector::ZERO);
    flown.AddSample(second, CVector(10, 0, 5), CVector::ZERO);
    flown.Save(folder + "Jump_1.trajectory");
    const xml::CNodePtr info(new xml::CNode("JumpInfo", false));
    const CJumpRecord saved(1, "Home Field", "Jump_1.trajectory", CVector(0, 900, 0), CVector(10, 0, 5), info);
    const CJumpRecord lost(2, "Home Field", "Jump_2.trajectory", CVector(0, 900, 0), CVector(10, 0, 5), info);

    if (!m_World.m_Gfx.GetMemCamera())
        m_World.m_Gfx.CreateCamera();
    const sds::CMemCamera& camera = *m_World.m_Gfx.GetMemCamera();
    const std::size_t modes = camera.m_Modes.size();
    const std::string refused = game.ShowTrajectories({&saved, &lost});
    ASSERT_EQ(1u, CTrajectoryViewerMod::GetSingleton()->GetShown().size()) << "a missing file shows nothing";
    EXPECT_EQ("The trajectory file 'Jump_2.trajectory' of jump 2 is not shown: there is no such file in the profile's "
              "folder.\n",
              refused);
    // The trajectory camera, chosen anew, frames them.
    ASSERT_EQ(modes + 1, camera.m_Modes.size());
    EXPECT_EQ(sds::CameraEvents::camera_script3, camera.m_Modes.back());
    game.ShowCenterMessage("Nice landing!");
    EXPECT_EQ("Nice landing!", CHUDMessageMod::GetSingleton()->GetMessage());
    EXPECT_TRUE(game.ShowsLandingComment()) << "until the settings say otherwise";
}

TEST_F(GameModeTest, ATutorialOfTheSetBecomesTheNextJumpsDropZone)
{
    SetConfigString(m_World.m_App.m_Config, "Application->Tutorials->>Path", m_Zones.Path() + "/");
    SetConfigString(m_World.m_App.m_Config, "Application->Tutorials->>Extension", ".dz");
    CGameModeState& game = Start();
    ASSERT_EQ(std::vector<std::string>{"Home Field"}, game.GetTutorialNames());
    game.SetCurrentDropZone(nullptr);
    game.SetCurrentTutorialName("Canopy basics");
    EXPECT_FALSE(game.SelectCurrentTutorialDropZone());
    EXPECT_EQ(nullptr, game.GetDropZone());
    game.SetCurrentTutorialName("Home Field");
    ASSERT_TRUE(game.SelectCurrentTutorialDropZone());
    EXPECT_EQ("Home Field", game.GetDropZone()->GetFullName());
}
