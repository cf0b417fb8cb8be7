// The engine over fake services: construction and first state, the frame, the
// frame limiter, quitting, screenshots, menu mode.

#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include <limits>

#include "EngineWorld.h"
#include "app/BindingMgr.h"
#include "app/FrameLimiter.h"
#include "app/MenuModeState.h"
#include "app/ProfileMgr.h"
#include "app/QuitSignals.h"
#include "app/SplashScreensState.h"
#include "core/Exception.h"
#include "jumper/EquipmentManager.h"
#include "sound/DummySndMgr.h"

using namespace sds;

namespace {

// An engine state that records its calls and the timing it is given.
class CProbeState : public IEngineState
{
public:
    // Only hands the engine to the base; the recording starts with the first call.
    explicit CProbeState(CEngine* engine) : IEngineState(engine) {}

    // The timing is recorded before the hook runs; the frame-limit test uses the hook to spend
    // time inside the state.
    void OnUpdate(const CTiming& timing) override
    {
        m_Timings.push_back(timing);
        if (m_OnUpdate)
            m_OnUpdate();
    }
    // Lifecycle calls are recorded by name so that tests can check their order.
    void Enter() override { m_Calls.push_back("Enter"); }
    void Exit() override { m_Calls.push_back("Exit"); }
    void Pause() override { m_Calls.push_back("Pause"); }
    void Resume() override { m_Calls.push_back("Resume"); }

    std::vector<CTiming> m_Timings;
    std::vector<std::string> m_Calls;
    std::function<void()> m_OnUpdate;
};

class EngineTest : public ::testing::Test
{
protected:
    // The first sound the fake sound manager made; the construction test shows this is the menu
    // music.
    CFakeSound& Music() { return *m_World.m_Sound.m_Sounds.front(); }

    // Frames of 10 ms on the frame limiter's clock: how many were drawn.
    int DrawnFrames(int count)
    {
        // Counts drawn frames as the frames run minus the skipped drawings the fake application
        // counts. m_Micros is moved by hand because the frame limiter reads that clock, and Frame
        // is given the same 10 ms as elapsed time. For example, 100 frames with 97 new skips
        // return 3.
        const int skipped = m_World.m_App.m_SkippedDrawings;
        for (int frame = 0; frame < count; ++frame) {
            m_World.m_Micros += 10000;
            m_World.Frame(0.01f);
        }
        return count - (m_World.m_App.m_SkippedDrawings - skipped);
    }

    CEngineWorld m_World;
};

} // namespace

TEST_F(EngineTest, StartsInTheStateTheOptionsAsk)
{
    typedef std::vector<std::string> CCalls;
    const CCalls mainMenu = {"GoToMainMenu", "Start"};
    const CCalls videoSettings = {"GoToMainMenu", "ShowVideoSettings wndSettings/tcSections/tabVideo", "Start"};
    // The drop-zone menu's Jump runs at once with the choice it holds.
    const CCalls jump = {"GoToDZSelection", "Start", "ApplyDZSelection"};
    // Each case holds the StartState option, whether the program was restarted, whether menu mode
    // rather than the splash screens is expected, and the menu calls expected.
    const struct
    {
        const char* StartState;
        bool Restarted;
        bool MenuMode;
        CCalls Menus;
    } cases[] = {
        {"SplashScreens", false, false, {}},
        {"", false, false, {}},
        {"mainmenu", false, false, {}},
        {"gamemode", false, false, {}},
        {"MainMenu", false, true, mainMenu},
        {"GameMode", false, true, jump},
        {"SplashScreens", true, true, videoSettings},
    };
    // Only the exact spellings MainMenu and GameMode, or a restart, start in menu mode; lower-case
    // and empty names fall back to the splash screens.
    for (const auto& c : cases) {
        // Each case builds a new engine; the previous one is released at the end of its iteration.
        const auto engine = m_World.MakeEngine(c.StartState, c.Restarted);
        const std::string what = std::string("\"") + c.StartState + "\"" + (c.Restarted ? " restarted" : "");
        if (c.MenuMode)
            EXPECT_EQ(engine->m_MenuModeState, engine->GetCurrentState()) << what;
        else
            EXPECT_EQ(engine->GetSplashScreensState(), engine->GetCurrentState()) << what;
        // Menu mode starts the menus on the main menu; a restart opens the video settings over it.
        EXPECT_EQ(c.Menus, CEngineWorld::Menus(*engine).m_Calls) << what;
    }
}

TEST_F(EngineTest, ConstructionLogsAroundTheProgramObjectsAndStartsTheMusic)
{
    {
        const auto engine = m_World.MakeEngine();
        const std::vector<std::string>& lines = m_World.m_Log.m_Lines;
        // A missing "starting" line leaves that iterator at end(), which is not less than started,
        // so the order check fails too.
        const auto starting = std::find(lines.begin(), lines.end(), "Engine is starting...");
        const auto started = std::find(lines.begin(), lines.end(), "Engine is started");
        ASSERT_NE(lines.end(), started);
        EXPECT_LT(starting, started);
        EXPECT_EQ(engine.get(), CEngine::GetSingleton());
        // Only one sound file was opened, the menu music, and it is playing in a loop.
        EXPECT_EQ(std::vector<std::string>{"../data/sounds/menu.ogg"}, m_World.m_Sound.m_Files);
        EXPECT_TRUE(Music().m_Playing && Music().m_Looping);
        EXPECT_EQ("default", engine->GetProfileMgr().GetCurrentProfile()->GetName());
        // The equipment file's models live as long as the engine.
        ASSERT_TRUE(engine->GetEquipmentManager());
        EXPECT_EQ(engine->GetEquipmentManager(), sds::CEquipmentManager::GetSingleton());
        EXPECT_EQ(2u, engine->GetEquipmentManager()->GetAltimeterNames().size());
    }
    // Leaving the scope destroys the engine, which logs its last line and clears both singletons.
    EXPECT_EQ("Engine is destroyed", m_World.m_Log.m_Lines.back());
    EXPECT_EQ(nullptr, CEngine::GetSingleton());
    EXPECT_EQ(nullptr, sds::CEquipmentManager::GetSingleton());
}

TEST_F(EngineTest, TheEditorIsMadeOverTheMenusAndGoesWithTheEngine)
{
    // A weak pointer follows the editor's lifetime without keeping it alive.
    std::weak_ptr<sds::IEngineState> made;
    bool menusFirst = false;
    // The factory records whether the GUI existed when it was called, which shows that the editor
    // is made after the menus.
    m_World.m_CreateEditor = [&](CEngine& engine) -> std::shared_ptr<sds::IEngineState> {
        menusFirst = engine.GetGuiEngine() != nullptr;
        auto editor = std::make_shared<CProbeState>(&engine);
        made = editor;
        return editor;
    };
    {
        const auto engine = m_World.MakeEngine();
        EXPECT_TRUE(menusFirst);
        ASSERT_FALSE(made.expired());
        EXPECT_EQ(made.lock().get(), engine->m_EditorState);
    }
    // Once the engine is gone nothing holds the editor.
    EXPECT_TRUE(made.expired());

    // Without a factory no editor state is made.
    m_World.m_CreateEditor = nullptr;
    EXPECT_EQ(nullptr, m_World.MakeEngine()->m_EditorState);
}

TEST_F(EngineTest, ProfileComesFromTheSettingsUnlessItsNameCannotBeAFolder)
{
    // The profile named in the settings is created on disk by the first engine.
    m_World.m_App.m_Settings->AddAttribute("Profile", "Jane");
    m_World.MakeEngine().reset();
    EXPECT_TRUE(m_World.Logged("Created profile Jane"));

    // A name that climbs out of the profile folder is refused, and Jane, the profile already on
    // disk, is taken instead.
    m_World.m_App.m_Settings->GetAttribute("Profile")->SetValue("../../escape");
    const auto engine = m_World.MakeEngine();
    EXPECT_EQ("Jane", engine->GetProfileMgr().GetCurrentProfile()->GetName()) << "the first profile on disk";
    EXPECT_TRUE(m_World.m_Log.HasContaining("The profile the settings name cannot be used"));
}

TEST_F(EngineTest, AFailedGuiStartIsAClearErrorNotACrash)
{
    // With no GUI singleton, starting the menus fails, and the engine reports it as a CException
    // with a readable message.
    m_World.m_Gui.reset();
    ASSERT_EQ(nullptr, IGUI::GetSingleton());
    try {
        m_World.MakeEngine("MainMenu");
        // Reached only if making the engine threw nothing.
        FAIL() << "no exception";
    } catch (const CException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("The menus could not be started"));
    }
}

TEST_F(EngineTest, MenuMusicThatCannotBeLoadedLeavesTheMenusSilent)
{
    // The fake sound manager fails every load from here on.
    m_World.m_Sound.m_Fail = true;
    const auto engine = m_World.MakeEngine("MainMenu");
    EXPECT_TRUE(m_World.m_Log.HasContaining("Error: The menu music could not be loaded, the menus stay silent: "
                                            "Cannot decode ../data/sounds/menu.ogg"));
    EXPECT_EQ(engine->m_MenuModeState, engine->GetCurrentState());
    // The menus still come up, with m_BgMusic not playing.
    EXPECT_FALSE(engine->m_BgMusic->IsPlaying());
}

TEST_F(EngineTest, EachFrameAdvancesTheGlobalClockAndUpdatesTheCurrentState)
{
    const auto engine = m_World.MakeEngine("MainMenu");
    CProbeState probe(engine.get());
    engine->ChangeState(&probe);
    engine->Start();
    // s_GlobalTime is static and may carry time from earlier tests, so the check is made relative
    // to this reading.
    const float start = CEngine::s_GlobalTime;
    m_World.Frame(0.25f);
    m_World.Frame(0.5f);
    ASSERT_EQ(2u, probe.m_Timings.size());
    EXPECT_FLOAT_EQ(0.5f, probe.m_Timings[1].m_Elapsed);
    // Global time is the sum of the elapsed times: start + 0.25 + 0.5.
    EXPECT_FLOAT_EQ(start + 0.75f, probe.m_Timings[1].m_Global);

    engine->Stop();
    m_World.Frame(0.25f);
    EXPECT_EQ(2u, probe.m_Timings.size()) << "stopping disconnects the frame";
    EXPECT_EQ("Exit", probe.m_Calls.back());
    EXPECT_FALSE(engine->HasStates());
}

TEST_F(EngineTest, QuitEmptiesTheStackAndStillUpdatesOnce)
{
    const auto engine = m_World.MakeEngine("MainMenu");
    CProbeState below(engine.get());
    engine->ChangeState(&below);
    engine->PushState(engine->m_MenuModeState);
    engine->Start();

    engine->m_QuitRequested = true;
    const float before = CEngine::s_GlobalTime;
    m_World.Frame(0.1f);
    EXPECT_FALSE(engine->HasStates());
    EXPECT_TRUE(m_World.m_App.m_QuitCalled);
    // Pushing menu mode paused below; popping menu mode resumes it before below is itself popped
    // and exited.
    EXPECT_EQ((std::vector<std::string>{"Enter", "Pause", "Resume", "Exit"}), below.m_Calls);
    EXPECT_TRUE(below.m_Timings.empty()) << "the popped states do not run";
    // The global clock still advances by this frame's 0.1 s.
    EXPECT_FLOAT_EQ(before + 0.1f, CEngine::s_GlobalTime);
}

TEST_F(EngineTest, FrameLimitMakesEveryFrameLastItsMinimumAfterTheStateRan)
{
    // The third argument is the minimum frame time, here 1/30 s, about 33333 µs.
    const auto engine = m_World.MakeEngine("MainMenu", false, 1.0f / 30.0f);
    CProbeState probe(engine.get());
    std::vector<std::uint64_t> updates;
    // The state's own work takes 5 ms of the frame.
    probe.m_OnUpdate = [&] {
        updates.push_back(m_World.m_Micros);
        m_World.m_Micros += 5000;
    };
    engine->ChangeState(&probe);
    // Update is called directly, so the pacing comes from the frame limiter and the fake clock
    // alone.
    for (int frame = 0; frame < 10; ++frame)
        engine->Update(CTiming());
    ASSERT_EQ(10u, updates.size());
    for (size_t i = 1; i < updates.size(); ++i) {
        // The 5 ms spent in the state counts toward the 33333 µs rather than being added to it, so
        // each gap lies just above the minimum, within 10 µs.
        EXPECT_GT(updates[i] - updates[i - 1], 33333u) << "frame " << i;
        EXPECT_LT(updates[i] - updates[i - 1], 33333u + 10u) << "frame " << i;
    }
    // Nearly all of the rest of each frame was slept, not spun.
    EXPECT_GE(m_World.m_Slept, 9u * (33333u - 5000u - CFrameLimiter::SpinMicroseconds));
}

// A frame a minute: the wait sleeps it out, unless a signal asks the program
// to end, which cuts it short so that the next frame can end the program.
TEST(FrameLimiter, ASignalToEndCutsTheWaitShort)
{
    // Each run has its own clock: Now advances one microsecond per reading, and Sleep moves the
    // clock on by the amount asked and adds it up.
    for (const bool signalled : {false, true}) {
        SCOPED_TRACE(signalled ? "signalled" : "not signalled");
        std::uint64_t micros = 0;
        std::uint64_t slept = 0;
        CFrameLimiter::CTimer timer;
        timer.Now = [&micros] { return ++micros; };
        timer.Sleep = [&](std::uint64_t asked) {
            micros += asked;
            slept += asked;
            if (signalled)
                std::raise(SIGTERM);
        };
        // Made before the raise so that SIGTERM is handled; without a handler, its default action
        // would end the test process.
        const CQuitSignals signals;
        CFrameLimiter limiter(60.0f, timer);
        limiter.EndFrame();
        if (signalled)
            EXPECT_LE(slept, CFrameLimiter::SleepSliceMicroseconds);
        else
            EXPECT_GE(slept, 59990000u) << "the minute slept out";
    }
}

// A limit of a frame in 1e30 s waits an hour: the wait in microseconds
// overflowed, which is undefined and waited for ever here.
TEST(FrameLimiter, AnAbsurdlySlowLimitWaitsAnHour)
{
    std::uint64_t micros = 0;
    CFrameLimiter::CTimer timer;
    timer.Now = [&micros] { return ++micros; };
    timer.Sleep = [&micros](std::uint64_t asked) { micros += asked; };
    // Infinity takes the same path as 1e30; both are capped at LongestFrameSeconds.
    for (const float seconds : {1e30f, std::numeric_limits<float>::infinity()}) {
        CFrameLimiter limiter(seconds, timer);
        ASSERT_EQ(CFrameLimiter::LongestFrameSeconds, limiter.GetMinFrameTime()) << seconds;
        const std::uint64_t before = micros;
        limiter.EndFrame();
        // 3600e6 µs is one hour; the 1e3 µs tolerance allows for the clock readings.
        EXPECT_NEAR(3600e6, static_cast<double>(micros - before), 1e3) << seconds;
    }
}

TEST_F(EngineTest, WithoutALimitTheFrameDoesNotWait)
{
    const auto engine = m_World.MakeEngine("MainMenu", false, 0.0f);
    const std::uint64_t before = m_World.m_Micros;
    for (int frame = 0; frame < 10; ++frame)
        engine->Update(CTiming());
    EXPECT_LE(m_World.m_Micros - before, 10u) << "one reading of the clock a frame";
    // With no limit, the frame never sleeps.
    EXPECT_EQ(0u, m_World.m_Slept);
}

// The main menu alone rests: a frame is drawn when something on it changed,
// else four a second; the others only poll the input, sleeping toward 10 ms.
TEST_F(EngineTest, TheMenusAloneAreDrawnOnAChangeElseAFewTimesASecond)
{
    const auto engine = m_World.MakeEngine("MainMenu");
    engine->Start();
    m_World.m_Micros += 10000;
    m_World.Frame(0.01f);
    // Entering the menus counts as a change, so that frame was drawn.
    EXPECT_EQ(0, m_World.m_App.m_SkippedDrawings) << "entering the menus is a change";
    DrawnFrames(50);
    // After 50 frames to settle, 100 frames of 10 ms make one second, and four drawings a second
    // gives 3 or 4 depending on where the count starts.
    const int drawn = DrawnFrames(100);
    EXPECT_GE(drawn, 3) << "a second at rest";
    EXPECT_LE(drawn, 4) << "a second at rest";

    // A frame that is not drawn waits for the poll interval on its own.
    while (DrawnFrames(1) == 0) {
    }
    // The loop stopped on a drawn frame, so this next frame rests. It sleeps toward 10 ms, leaving
    // at most SpinMicroseconds to spinning.
    const std::uint64_t slept = m_World.m_Slept;
    m_World.Frame(0.01f);
    EXPECT_GE(m_World.m_Slept - slept, 10000u - CFrameLimiter::SpinMicroseconds - 10u);
    EXPECT_LE(m_World.m_Slept - slept, 10000u);

    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a key", [&] { m_World.Key(EVENT_KEY_PRESSED); }},
        {"the mouse", [&] { m_World.m_Events->FireAnalogEvent(CAnalogEvent()); }},
        {"the GUI", [&] { m_World.m_Gui->m_NeedsRedraw = true; }},
        {"a fade", [&] { m_World.m_Fader.SetVisible(true); }},
    };
    // Each change is tried on a frame that would otherwise rest, so a drawing then is due to the
    // change alone.
    for (const auto& c : changes) {
        DrawnFrames(50);
        while (DrawnFrames(1) == 0) {
        }
        ASSERT_EQ(0, DrawnFrames(1)) << c.what << ": the frame after an idle one rests";
        c.change();
        EXPECT_EQ(1, DrawnFrames(1)) << c.what;
        // The GUI flag and the fader are put back so that the next change starts from rest.
        m_World.m_Gui->m_NeedsRedraw = false;
        m_World.m_Fader.SetVisible(false);
    }
}

TEST_F(EngineTest, OutsideTheMenusOrWithAJumpUnderThemEveryFrameIsDrawn)
{
    const auto engine = m_World.MakeEngine("MainMenu");
    CProbeState probe(engine.get());
    engine->ChangeState(&probe);
    engine->Start();
    // With a state other than the menus current, every frame is drawn, and the same holds with
    // menu mode pushed over it.
    EXPECT_EQ(100, DrawnFrames(100));
    engine->PushState(engine->m_MenuModeState);
    EXPECT_EQ(100, DrawnFrames(100));
}

// A hidden window is not drawn, so nothing paced its frames: a jump flown
// with the window minimised ran thousands of frames a second on a whole core.
// Its frames wait the menus' poll interval, whatever the frame limit, in a
// jump as in the menus; shown again, the menus are drawn at once.
TEST_F(EngineTest, AHiddenWindowsFramesOnlyPollTheInput)
{
    // A limit of 1/6000 s would pace frames at about 167 µs, yet each hidden frame still waits 10
    // ms.
    const auto engine = m_World.MakeEngine("MainMenu", false, 1.0f / 6000.0f);
    CProbeState probe(engine.get());
    engine->Start();
    for (const bool inJump : {true, false}) {
        SCOPED_TRACE(inJump ? "in a jump" : "at the main menu");
        if (inJump)
            engine->PushState(&probe);
        // Fifty frames first, so that hiding starts from a settled engine.
        DrawnFrames(50);
        m_World.m_App.m_WindowShown = false;
        for (int frame = 0; frame < 5; ++frame) {
            const std::uint64_t start = m_World.m_Micros;
            m_World.Frame(0.01f);
            EXPECT_GE(m_World.m_Micros - start, 10000u) << "frame " << frame;
            EXPECT_LE(m_World.m_Micros - start, 10000u + CFrameLimiter::SpinMicroseconds + 10u) << "frame " << frame;
        }
        m_World.m_App.m_WindowShown = true;
        if (inJump) {
            // The 50 settling frames and the 5 hidden ones all ran the jump state.
            EXPECT_EQ(50u + 5u, probe.m_Timings.size()) << "the jump goes on while hidden";
            engine->PopState();
        }
    }

    // Hidden between two frames of the idle menus, the next of which rests.
    DrawnFrames(50);
    // Stops on a drawn frame, so the next frame of the menus rests.
    while (DrawnFrames(1) == 0) {
    }
    m_World.m_App.m_WindowShown = false;
    DrawnFrames(1);
    m_World.m_App.m_WindowShown = true;
    // The frame after showing the window again is drawn, although the menus were at rest.
    EXPECT_EQ(1, DrawnFrames(1)) << "shown again";
}

TEST_F(EngineTest, FinishedSoundsAreReleasedOnTheNextFrame)
{
    const auto engine = m_World.MakeEngine("MainMenu");
    auto playing = std::make_shared<CFakeSound>();
    playing->Play(false);
    auto finished = std::make_shared<CFakeSound>();
    // finished was never played and appears twice; both copies go in one frame, and playing stays.
    engine->m_PlayingSounds = {finished, playing, finished};
    engine->Start();
    m_World.Frame(0.02f);
    EXPECT_EQ(std::vector<std::shared_ptr<ISound>>{playing}, engine->m_PlayingSounds);
}

TEST_F(EngineTest, ScreenShotOnThePressIsNamedByTheConfiguration)
{
    const auto engine = m_World.MakeEngine("MainMenu");
    engine->Start();
    CInternalEvent shot;
    // Code 113 is the event that takes a screenshot here; a release (On 0) must take none.
    shot.Code = 113;
    shot.On = 0;
    m_World.m_Events->FireEvent(shot);
    EXPECT_EQ(0, m_World.m_Gfx.m_Shots) << "a release takes none";

    shot.On = 1;
    m_World.m_Events->FireEvent(shot);
    // The first picture is numbered 1 under the folder the configuration gives.
    EXPECT_TRUE(m_World.Logged("ScreenShot is taken: ../logs/ScreenShot1.png"));

    // A picture that cannot be written is reported; the program goes on.
    m_World.m_Gfx.m_Fail = true;
    // The failure is logged as an error and does not escape from the event handler.
    EXPECT_NO_THROW(m_World.m_Events->FireEvent(shot));
    EXPECT_TRUE(m_World.m_Log.HasContaining("Error: ScreenShot could not be taken: "));
}

TEST_F(EngineTest, MenuModePlaysMusicAndShowsItsBackgroundUnlessAJumpIsPaused)
{
    const auto engine = m_World.MakeEngine("MainMenu");
    EXPECT_TRUE(m_World.Logged("Entering Menu mode"));
    // Entering menu mode shows the MenuBackground overlay and plays the music.
    EXPECT_TRUE(m_World.m_Gfx.IsOverlayVisible("MenuBackground"));
    EXPECT_TRUE(Music().m_Playing);

    // A state over menu mode pauses it.
    CProbeState over(engine.get());
    engine->PushState(&over);
    EXPECT_FALSE(Music().m_Playing);
    EXPECT_FALSE(m_World.m_Gfx.IsOverlayVisible("MenuBackground"));
    engine->PopState();
    EXPECT_TRUE(Music().m_Playing);
    EXPECT_TRUE(m_World.m_Gfx.IsOverlayVisible("MenuBackground"));

    // The menus over a paused jump leave the jump's sound and picture.
    CProbeState game(engine.get());
    // game is marked as the jump, so the menus pushed over it later count as being over a paused
    // jump.
    engine->m_GameModeState = &game;
    engine->ChangeState(&game);
    EXPECT_FALSE(m_World.m_Gfx.IsOverlayVisible("MenuBackground")) << "menu mode left";
    // The music is stopped by hand so that a restart by the push would show.
    Music().Stop();
    engine->PushState(engine->m_MenuModeState);
    EXPECT_FALSE(Music().m_Playing);
    EXPECT_FALSE(m_World.m_Gfx.IsOverlayVisible("MenuBackground"));
    // game is local to this test, so the pointer is cleared before game goes away.
    engine->m_GameModeState = nullptr;
}

TEST_F(EngineTest, MenuModeCopiesAndPastesOnThePressOnly)
{
    const auto engine = m_World.MakeEngine("MainMenu");
    CInternalEvent event;
    // Codes 111 and 112 are each released, then pressed; only the two presses act.
    for (std::int32_t code : {111, 112})
        for (std::uint8_t on : {0, 1}) {
            event.Code = code;
            event.On = on;
            m_World.m_Events->FireEvent(event);
        }
    EXPECT_EQ(1, m_World.m_Gui->m_Copies);
    EXPECT_EQ(1, m_World.m_Gui->m_Pastes);

    // Outside menu mode, the same event copies nothing.
    engine->ChangeState(engine->GetSplashScreensState());
    event.Code = 111;
    m_World.m_Events->FireEvent(event);
    EXPECT_EQ(1, m_World.m_Gui->m_Copies) << "menu mode left";
}

TEST_F(EngineTest, ThePointerIsFreeInTheMenusAndGrabbedOutsideThem)
{
    // The pointer starts grabbed, so the menus' release of it shows.
    m_World.m_App.m_MouseGrabbed = true;
    const auto engine = m_World.MakeEngine("MainMenu");
    EXPECT_FALSE(m_World.m_App.m_MouseGrabbed);

    CProbeState flight(engine.get());
    engine->PushState(&flight);
    EXPECT_TRUE(m_World.m_App.m_MouseGrabbed);
    engine->PopState();
    EXPECT_FALSE(m_World.m_App.m_MouseGrabbed);
    // ChangeState to a state other than the menus grabs the pointer, as a push does.
    engine->ChangeState(&flight);
    EXPECT_TRUE(m_World.m_App.m_MouseGrabbed);
}

TEST_F(EngineTest, ADamagedProfileIsToldInAMessageBoxWhenTheMenusComeUp)
{
    const std::string file = m_World.m_Profiles.File("default/default.profile");
    boost::filesystem::create_directories(m_World.m_Profiles.File("default"));
    // A profile file cut off in the middle of an element.
    std::ofstream(file) << "<Profile Name=\"default\"><Jump";

    const auto engine = m_World.MakeEngine("SplashScreens");
    // The damaged default is left alone and a new profile, default2, is made and used.
    EXPECT_EQ("default2", engine->GetProfileMgr().GetCurrentProfile()->GetName());
    EXPECT_TRUE(CEngineWorld::Menus(*engine).m_Calls.empty()) << "no menu is up yet";

    engine->ChangeState(engine->m_MenuModeState);
    const std::vector<std::string>& calls = CEngineWorld::Menus(*engine).m_Calls;
    // The first call opens the main menu; the second is the message box.
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(0u, calls[1].find("ShowMessageBox The profile file " + m_World.m_Profiles.Path() +
                                "/default/default.profile cannot be read (line 1, char 30: unexpected end of input)."))
        << calls[1];
    EXPECT_NE(std::string::npos, calls[1].find("It is left as it is; mend or remove it to use that profile again."));

    // Told once; the file is left for the user to mend.
    engine->ChangeState(engine->GetSplashScreensState());
    engine->ChangeState(engine->m_MenuModeState);
    // Entering menu mode again shows no second box.
    EXPECT_EQ(1, std::count_if(calls.begin(), calls.end(),
                               [](const std::string& call) { return call.find("ShowMessageBox") == 0; }));
    std::ifstream in(file);
    // The file on disk holds exactly what was written.
    EXPECT_EQ("<Profile Name=\"default\"><Jump", std::string(std::istreambuf_iterator<char>(in), {}));
}

// A key the bindings name that no device has is left out of its binding, which
// then does nothing or fires on its other keys alone: the user is told which.
TEST_F(EngineTest, UnknownKeysOfTheBindingsAreToldWhenTheMenusComeUp)
{
    const std::string file = m_World.m_Profiles.File("bindings.xml");
    // Rr is no key, and AllowRepeat "nan" is neither 1 nor 0, so there is one fault of each kind.
    const std::string text = "<InputBindings><Mode Name=\"Global\"><Discrete>"
                             "<Binding Name=\"restart\" Seq=\"Ctrl, Rr\"/>"
                             "<Binding Name=\"pause\" Seq=\"P\" AllowRepeat=\"nan\"/></Discrete><Analog/></Mode>"
                             "</InputBindings>";
    std::ofstream(file) << text;
    // The chosen bindings now point at this file instead of the shipped one.
    CBindingMgr::ChosenBindings(m_World.m_App.m_Config)->GetAttribute("File")->SetValue(file);

    const auto engine = m_World.MakeEngine("SplashScreens");
    engine->ChangeState(engine->m_MenuModeState);
    const std::vector<std::string>& calls = CEngineWorld::Menus(*engine).m_Calls;
    // Each box is shown exactly once, with the unknown keys listed one per line.
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(),
                            "ShowMessageBox These keys of the input bindings are unknown and left out of their "
                            "bindings:\n\"restart\" in mode Global: Rr"));
    // A value that cannot be used is named with the file; the file stays.
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(),
                            "ShowMessageBox The file " + file +
                                " has values that cannot be used:\n"
                                "Binding \"pause\" in mode Global AllowRepeat was 'nan', neither 1 nor 0; 0 is used.\n"
                                "The file is left as it is."));
    std::ifstream in(file);
    EXPECT_EQ(text, std::string(std::istreambuf_iterator<char>(in), {}));
}
