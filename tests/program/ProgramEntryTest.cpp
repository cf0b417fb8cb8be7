// The program's entry over fake services, in a run tree of its own: options,
// configuration, user settings, the restart loop and the exit codes.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>

#include <fstream>
#include <iterator>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/EngineWorld.h"
#include "app/ProgramSetup.h"
#include "app/TestRunner.h"
#include "core/CrashHandler.h"
#include "core/DataLog.h"
#include "core/UnitConverter.h"
#include "core/XmlFile.h"
#include "core/ogre/OgreLogMgr.h"
#include "editor/Editor.h"
#include "program/ProgramEntry.h"

using namespace sds;

namespace {

// Reads the whole file into a string; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The application of one pass: every service the engine needs, over fakes. Its
// frame loop clicks the main menu's Exit after a few frames, or asks for a
// restart when told to.
class CProgramApplication : public CFakeApplication
{
public:
    // Each pass of the program builds one of these, so a restart gets a fresh application with
    // fresh fakes.
    CProgramApplication(const xml::CNodePtr& config, const xml::CNodePtr& settings, bool* restart, bool askRestart)
        : CFakeApplication(config, settings), m_Restart(restart), m_AskRestart(askRestart),
          m_Fader([this] { return m_Now; }), m_Units(config->GetChild("UnitConverter"))
    {
        // Made here and reset first in the destructor, before the fakes it may refer to.
        m_Events = std::make_unique<CTestEventMgr>();
        // Overlays the engine looks up are defined empty so they can be found.
        m_Gfx.DefineOverlay("SplashScreens/Title", {});
        m_Gfx.DefineOverlay("MenuBackground", {});
        // The force-field editor's, made with the engine.
        m_Gfx.DefineOverlay("ConsoleBackDrop", {});
    }
    ~CProgramApplication() override
    {
        m_Events.reset();
        // The icon chosen during the pass is copied out as the application ends, which is how the
        // edition test reads it after Run returns.
        if (m_IconSink)
            *m_IconSink = m_Icon;
    }

    void Run() override
    {
        // At most 50 frames of 20 ms each; the loop ends early once Quit has been called.
        for (int frame = 0; frame < 50 && !m_QuitCalled; ++frame) {
            m_Now += 20;
            // The script runs before the frame's event, so what it changes is seen in that same
            // frame.
            if (m_OnFrame)
                m_OnFrame(frame);
            sds::CFrameEvent event;
            event.TimeSinceLastFrame = 0.02f;
            m_Events->FireFrameEvent(event);
            // Frame 2 is the one action point: a restart request wins over the Exit click, and
            // with neither the pass runs until something else quits or 50 frames pass.
            if (frame == 2) {
                if (m_AskRestart)
                    Restart();
                else if (m_ClickExit)
                    m_Events->FireGUIEvent(CGUIEvent("wndMainMenu/btnExit"));
            }
        }
    }
    void Restart() override
    {
        *m_Restart = true;
        // The flag is set before quitting, so the program entry sees a restart asked for when this
        // pass ends.
        Quit();
    }

    bool* m_Restart;
    bool m_AskRestart;
    bool m_ClickExit = true;
    // Set by the fixture from m_Script, or by a test directly.
    std::function<void(int frame)> m_OnFrame;
    // Points at the fixture's m_Icon; null leaves the icon unreported.
    int* m_IconSink = nullptr;
    std::unique_ptr<CTestEventMgr> m_Events;
    CFakeGUI m_Gui;
    CShotGfxMgr m_Gfx;
    std::uint64_t m_Now = 0;
    // The fader's clock is m_Now, advanced by 20 each frame.
    sds::CMemFader m_Fader;
    CFakeSndMgr m_Sound;
    CUnitConverter m_Units;
};

// A run tree in a temporary folder (bin/, conf/ with the shipped files,
// profiles/), the program run from its bin/.
class ProgramEntryTest : public ::testing::Test
{
protected:
    ProgramEntryTest() : m_Bin(m_Tree.File("bin")), m_Conf(m_Tree.File("conf"))
    {
        // The tree's conf holds copies of the shipped conf.xml and bindings.xml, so tests can
        // damage them freely.
        boost::filesystem::create_directories(m_Bin);
        boost::filesystem::create_directories(m_Conf);
        for (const char* file : {"conf.xml", "bindings.xml"})
            boost::filesystem::copy_file(std::string(SDS_SOURCE_DIR "/conf/") + file, m_Conf + "/" + file);
        m_Saved = boost::filesystem::current_path();
        // The program runs from bin, so relative paths such as ../conf and ../logs land inside the
        // temporary tree; the destructor restores the old directory.
        boost::filesystem::current_path(m_Bin);

        m_Services.CreateLogMgr = [this](const std::string& file) {
            // Lets a test check which log file the program asked for; it stays empty when no log
            // is made.
            m_LogFile = file;
            m_Log.reset(); // the old log clears the singleton as it goes
            m_Log = std::make_shared<CCapturingLogMgr>();
            return m_Log;
        };
        m_Services.CreateApplication = [this](const xml::CNodePtr& config, const xml::CNodePtr& settings,
                                              bool* restart) {
            // One entry per pass, holding the restart flag as that pass begins: false for the
            // first, true after a restart.
            m_Restarted.push_back(*restart);
            // Each pass that asks for a restart uses up one of m_RestartsToAsk.
            const bool askRestart = m_RestartsToAsk > 0;
            if (askRestart)
                --m_RestartsToAsk;
            m_Config = config;
            auto application = std::make_shared<CProgramApplication>(config, settings, restart, askRestart);
            application->m_IconSink = &m_Icon;
            application->m_ClickExit = m_ClickExit;
            // Applications are kept only when a script is set, so tests that read m_Applications
            // set one even if it does nothing.
            if (m_Script) {
                // The frame hook holds a raw pointer, since a shared pointer stored in the
                // application's own member would keep it alive through itself.
                application->m_OnFrame = [this, raw = application.get()](int frame) { m_Script(*raw, frame); };
                m_Applications.push_back(application);
            }
            return application;
        };
    }

    ~ProgramEntryTest() override { boost::filesystem::current_path(m_Saved); }

    int Run(std::vector<std::string> arguments)
    {
        // The program name takes argv[0], as the system would pass it.
        arguments.insert(arguments.begin(), "dravonkel");
        std::vector<const char*> argv;
        // The pointers point into arguments, which outlives the RunProgram call.
        for (const std::string& argument : arguments)
            argv.push_back(argument.c_str());
        // Both streams are captured so the output can be checked in m_Out and m_Err.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = RunProgram(static_cast<int>(argv.size()), argv.data(), m_Services);
        m_Out = testing::internal::GetCapturedStdout();
        m_Err = testing::internal::GetCapturedStderr();
        return code;
    }

    void WriteConf(const std::string& file, const std::string& text) { std::ofstream(m_Conf + "/" + file) << text; }

    // The shipped configuration changed by `change`.
    void ChangeConfiguration(const std::function<void(const xml::CNodePtr&)>& change)
    {
        const xml::CNodePtr file = xml::LoadXmlFile(m_Conf + "/conf.xml");
        // Only the sds element is handed to the change and saved back, so the file's root stays
        // sds.
        change(file->GetChild("sds"));
        ASSERT_TRUE(xml::SaveXmlFile(m_Conf + "/conf.xml", file->GetChild("sds")));
    }

    // False when no log manager was ever created.
    bool Logged(const std::string& line) const { return m_Log && m_Log->Has(line); }

    CTempDir m_Tree;
    std::string m_Bin;
    std::string m_Conf;
    boost::filesystem::path m_Saved;
    CProgramServices m_Services;
    std::shared_ptr<CCapturingLogMgr> m_Log;
    std::string m_LogFile;
    std::vector<bool> m_Restarted;
    int m_RestartsToAsk = 0;
    xml::CNodePtr m_Config;
    // What the user does in each frame of every pass; the passes' applications
    // are kept for the test when it gives one.
    std::function<void(CProgramApplication& application, int frame)> m_Script;
    std::vector<std::shared_ptr<CProgramApplication>> m_Applications;
    int m_Icon = 0;
    bool m_ClickExit = true;
    std::string m_Out;
    std::string m_Err;
};

} // namespace

TEST_F(ProgramEntryTest, HelpListsTheOptionsBeforeAnyLogExists)
{
    // Help prints the options and ends with 1 before any log manager is made.
    EXPECT_EQ(1, Run({"--Help"}));
    EXPECT_EQ(0u, m_Out.find("Allowed options:\n"));
    // The default frame limit shown is 6000.
    EXPECT_NE(std::string::npos, m_Out.find("--FrameLimit arg (=6000)"));
    EXPECT_FALSE(m_Log);
}

TEST_F(ProgramEntryTest, BadCommandLinesEndWithTheirErrorBeforeAnythingStarts)
{
    const struct
    {
        std::vector<std::string> Arguments;
        const char* Reported;
    } cases[] = {
        {{"--Bogus"}, "Error: Program can not continue:\nunrecognised option '--Bogus'"},
        {{"--FrameLimit", "fast"}, "Error: Program can not continue:\nthe argument ('fast') for option '--FrameLimit' is invalid"},
        {{"--StartState"}, "Error: Program can not continue:\nthe required argument for option '--StartState' is missing"},
        // A number its setting cannot hold would be passed over, and named as the settings file's fault next time.
        {{"--SurfaceObjects", "5"},
         "Error: Program can not continue:\nthe argument ('5') for option '--SurfaceObjects' is not a number from 0 to 1"},
        {{"--ForceVisualization", "nan"},
         "Error: Program can not continue:\nthe argument ('nan') for option '--ForceVisualization' is not a number from 0 to 1"},
    };
    for (const auto& c : cases) {
        // Every bad command line ends with 1001 and its error on stderr.
        EXPECT_EQ(1001, Run(c.Arguments)) << c.Arguments[0];
        EXPECT_NE(std::string::npos, m_Err.find(c.Reported)) << m_Err;
        // m_Restarted grows only when an application is built, so staying empty means none was.
        EXPECT_TRUE(m_Restarted.empty()) << c.Arguments[0];
    }
}

TEST_F(ProgramEntryTest, SilentKeepsTheMessageBoxAway)
{
    // An unfinished document makes the configuration unreadable.
    WriteConf("conf.xml", "<sds><Application>");
    EXPECT_EQ(1001, Run({"--Silent"}));
    EXPECT_NE(std::string::npos, m_Err.find("Exception: Could not load ../conf/conf.xml")) << m_Err;
    // Silent still reports the exception on stderr, but not the text meant for the message box.
    EXPECT_EQ(std::string::npos, m_Err.find("Program can not continue"));
}

TEST_F(ProgramEntryTest, AConfigurationThatCannotBeReadIsAnErrorNamingTheFileAndWhy)
{
    // Exit code 1 is kept for an XML library that cannot start.
    WriteConf("conf.xml", "<sds><Application>");
    EXPECT_EQ(1001, Run({}));
    EXPECT_FALSE(Logged("Error: Could not load configuration file."));
    EXPECT_NE(std::string::npos, m_Err.find("Program can not continue:\nCould not load ../conf/conf.xml\nError at file "))
        << m_Err;
    // The document is 18 characters long, so char 19 is just past its end, where the parser ran
    // out.
    EXPECT_NE(std::string::npos, m_Err.find("conf.xml, line 1, char 19. Message: ")) << m_Err;
    // The hardware text belongs only to a renderer that cannot start.
    EXPECT_EQ(std::string::npos, m_Err.find("DirectX")) << "not the hardware text";
    EXPECT_TRUE(m_Restarted.empty());

    WriteConf("conf.xml", "<configuration/>");
    // A well-formed file whose root is not sds also fails, naming the missing child.
    EXPECT_EQ(1001, Run({})) << "a tree without \"sds\"";
    EXPECT_NE(std::string::npos, m_Err.find("does not have a child 'sds'")) << m_Err;
}

TEST_F(ProgramEntryTest, OnlyARenderSystemThatCannotStartGetsTheHardwareText)
{
    // The return type is written out because the lambda only throws.
    m_Services.CreateApplication = [](const xml::CNodePtr&, const xml::CNodePtr&, bool*) -> std::shared_ptr<IApplication> {
        throw IApplication::CRendererException("Renderer Initialization: no GL context");
    };
    EXPECT_EQ(1001, Run({"--StartState", "MainMenu"}));
    EXPECT_NE(std::string::npos, m_Err.find(std::string("Error: ") + PROGRAM_CAN_NOT_CONTINUE)) << m_Err;
    // The renderer's own message still reaches the log.
    EXPECT_TRUE(m_Log->HasContaining("Error: Exception: Renderer Initialization: no GL context"));

    // An application that is never made is reported the same way.
    m_Services.CreateApplication = [](const xml::CNodePtr&, const xml::CNodePtr&, bool*) { return nullptr; };
    EXPECT_EQ(1001, Run({"--StartState", "MainMenu"}));
    EXPECT_NE(std::string::npos, m_Err.find(PROGRAM_CAN_NOT_CONTINUE)) << "no window";

    // Any other failure says what it is.
    m_Services.CreateApplication = [](const xml::CNodePtr&, const xml::CNodePtr&, bool*) -> std::shared_ptr<IApplication> {
        // A failure that is not the renderer's gives its own message and points to the log,
        // without the hardware text.
        throw std::runtime_error("The GUI layout Dravonkel.layout holds no window");
    };
    EXPECT_EQ(1001, Run({"--StartState", "MainMenu"}));
    EXPECT_NE(std::string::npos,
              m_Err.find("Error: Program can not continue:\nThe GUI layout Dravonkel.layout holds no window\n"
                         "Please, check log file for more details."))
        << m_Err;
    EXPECT_EQ(std::string::npos, m_Err.find("DirectX"));
}

TEST_F(ProgramEntryTest, StartsFromTheBuiltInDefaultsAlone)
{
    // Without conf the program uses its built-in defaults and still writes settings.xml at exit,
    // making the folder for it.
    boost::filesystem::remove_all(m_Conf);
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    EXPECT_TRUE(Logged("Entering Menu mode"));
    EXPECT_TRUE(boost::filesystem::exists(m_Conf + "/settings.xml")) << "its folder is made for it";
}

// The run tree's logs folder holds only logs and screenshots, and a user may
// clear it away whole: the real log manager, which makes only its file, found
// no folder and the program could not start.
TEST_F(ProgramEntryTest, StartsWithItsLogsFolderClearedAway)
{
    // The real log manager replaces the capturing one, so the program itself has to make the logs
    // folder.
    m_Services.CreateLogMgr = [](const std::string& file) { return wrappers::CreateLogMgr(file); };
    ASSERT_FALSE(boost::filesystem::exists("../logs"));
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"})) << m_Err;
    EXPECT_NE(std::string::npos, ReadFile("../logs/dravonkel.log").find("Entering Menu mode"));
}

TEST_F(ProgramEntryTest, TheEngineHasTheForceFieldEditorOverTheMenus)
{
    bool hasEditor = false;
    m_Script = [&hasEditor](CProgramApplication&, int frame) {
        // Checked on the first frame, while the engine is alive.
        if (frame == 0)
            hasEditor = dynamic_cast<DovuvUvozeVozediza::CEditor*>(CEngine::GetSingleton()->m_EditorState) != nullptr;
    };
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    EXPECT_TRUE(hasEditor);
}

TEST_F(ProgramEntryTest, TerminationSignalsEndTheProgramLikeClosingItsWindow)
{
    for (int signal : {SIGTERM, SIGINT}) {
        // Removed before each signal, so the later check shows this run wrote the file.
        boost::filesystem::remove(m_Conf + "/settings.xml");
        m_ClickExit = false;
        m_Services.CreateApplication = [this, signal](const xml::CNodePtr& config, const xml::CNodePtr& settings,
                                                      bool* restart) {
            auto application = std::make_shared<CProgramApplication>(config, settings, restart, false);
            application->m_ClickExit = false;
            // Frame 3 comes after frame 2, where no Exit is clicked here, so the signal is the
            // only way the pass ends.
            application->m_OnFrame = [signal](int frame) {
                if (frame == 3)
                    std::raise(signal);
            };
            return application;
        };
        EXPECT_EQ(0, Run({"--StartState", "MainMenu"})) << signal;
        EXPECT_TRUE(Logged("Signal " + std::to_string(signal) + " asks the program to end")) << signal;
        EXPECT_TRUE(Logged("Engine is destroyed")) << signal;
        EXPECT_TRUE(boost::filesystem::exists(m_Conf + "/settings.xml")) << "the settings are written";
        // The signal ends the program the normal way, writing the default profile too.
        EXPECT_TRUE(boost::filesystem::exists("../profiles/default/default.profile")) << "and the profile";
    }
    // Outside a run the signals are the system's again.
    struct sigaction current = {};
    // A null new action only reads the handler in place, which is the default again once Run
    // returns.
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(SIG_DFL, current.sa_handler);
}

TEST_F(ProgramEntryTest, WhatAnInterruptedSaveLeftIsRemovedAtStart)
{
    // Leftover temporary files of a cut save, the settings' and a profile's; a plain file beside
    // them must survive.
    WriteConf("settings.xml.tmp", "<Settings");
    boost::filesystem::create_directories("../profiles/jane");
    std::ofstream("../profiles/jane/jane.profile.tmp") << "<Profile";
    std::ofstream("../profiles/jane/notes.txt") << "mine";
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    EXPECT_FALSE(boost::filesystem::exists(m_Conf + "/settings.xml.tmp"));
    EXPECT_FALSE(boost::filesystem::exists("../profiles/jane/jane.profile.tmp"));
    EXPECT_TRUE(boost::filesystem::exists("../profiles/jane/notes.txt")) << "only the program's own";
    EXPECT_TRUE(Logged("Removed ../conf/settings.xml.tmp, left by a save that was cut off"));
}

TEST_F(ProgramEntryTest, ARunWritesTheSwitchesAndTheSettingsBack)
{
    ChangeConfiguration([](const xml::CNodePtr& sds) {
        sds->GetChild("SoundSystem")->GetAttribute("Enabled")->SetValue("0");
    });
    // SurfaceObjects and NoShaders end up in the settings, ReloadDZs in the configuration.
    EXPECT_EQ(0, Run({"--StartState", "MainMenu", "--NoShaders", "--ReloadDZs", "--SurfaceObjects", "0.25"}));
    EXPECT_EQ("../logs/dravonkel.log", m_LogFile);
    EXPECT_EQ("Version: 1.2.863.0", m_Log->m_Lines.front());
    EXPECT_TRUE(Logged("Engine is destroyed"));
    // One pass, and not a restart.
    EXPECT_EQ(std::vector<bool>{false}, m_Restarted);

    EXPECT_EQ("1", GetConfigString(m_Config, "Switches->>ReloadDZs", ""));
    EXPECT_EQ("0", GetConfigString(m_Config, "Switches->>DisableInputs", ""));
    // The configuration turned sound off, yet without NoSound the run sets it back to 1.
    EXPECT_EQ("1", GetConfigString(m_Config, "SoundSystem->>Enabled", "")) << "forced on without NoSound";
    EXPECT_EQ(1u, m_Config->GetChild("Application")->GetChildren().count("DropZones")) << "one edition left";

    const xml::CNodePtr settings = xml::LoadXmlFile(m_Conf + "/settings.xml")->GetChild("Settings");
    EXPECT_EQ("0", GetConfigString(settings, "Graphics->>UseShaders", ""));
    EXPECT_EQ("0.25", GetConfigString(settings, "Graphics->>SurfaceObjects", ""));
    // No data log is written in bin when the configuration does not ask for one.
    EXPECT_FALSE(boost::filesystem::exists("data.log")) << "no data logs unless asked";
}

// Settings are written as the program ends, its window gone: a write that
// fails is said on the desktop, and the file keeps what it held.
TEST_F(ProgramEntryTest, SettingsThatCannotBeWrittenAtTheEndAreSaidSoOnTheDesktop)
{
    // The file's content is checked unchanged at the end.
    WriteConf("settings.xml", "<Settings />");
    std::vector<std::string> boxes;
    m_Services.ShowMessageBox = [&boxes](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + ": " + text);
        return true;
    };
    // Root may write into a read-only folder: the temporary file's name is
    // taken instead, once the start has cleared what a cut save left.
    m_Script = [this](CProgramApplication&, int frame) {
        // By frame 1 the start has already cleared leftover temporary files, so the directory made
        // here stays and the write at exit fails on it.
        if (frame == 1)
            boost::filesystem::create_directory(m_Conf + "/settings.xml.tmp");
    };
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    // The message names the file by its canonical path.
    const std::string file = boost::filesystem::canonical(m_Conf).string() + "/settings.xml";
    EXPECT_EQ(std::vector<std::string>{"Settings not saved: The settings could not be written to " + file +
                                       " (Is a directory).\nThe next start uses the ones the file holds."},
              boxes);
    // The failed write leaves the old content in place.
    EXPECT_EQ("<Settings />", ReadFile(m_Conf + "/settings.xml"));
}

TEST_F(ProgramEntryTest, EditionPicksTheWindowIcon)
{
    // Editions sharing the first part of their name share an icon; an unknown one gets a fallback
    // value.
    for (const auto& edition : std::vector<std::pair<std::string, int>>{
             {"SkorvelPersonal", 109}, {"SkorvelInstructor", 109}, {"MerrowickPersonal", 108},
             {"MerrowickInstructor", 108}, {"DovuvUvozeVozediza", 107}, {"Unknown", 102}})
        EXPECT_EQ(edition.second, GetEditionIcon(edition.first)) << edition.first;

    ChangeConfiguration([](const xml::CNodePtr& sds) {
        sds->GetChild("Application")->GetAttribute("Edition")->SetValue("MerrowickInstructor");
    });
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    // The icon set during the run reaches m_Icon through m_IconSink as the application is
    // destroyed.
    EXPECT_EQ(108, m_Icon);
}

TEST_F(ProgramEntryTest, ARestartBuildsTheApplicationAgainWithTheVideoSettings)
{
    m_RestartsToAsk = 1;
    // The first pass asks for a restart at frame 2; the second clicks Exit.
    EXPECT_EQ(0, Run({"--StartState", "SplashScreens"}));
    EXPECT_EQ((std::vector<bool>{false, true}), m_Restarted);
    // The pass after a restart opens the settings window.
    EXPECT_TRUE(Logged("Displaying wndSettings")) << "the second pass opens the video tab";
    EXPECT_TRUE(boost::filesystem::exists(m_Conf + "/settings.xml"));
}

TEST_F(ProgramEntryTest, TheUnitSystemAndMusicVolumeChosenInOneRunAreThereInTheNext)
{
    m_Script = [this](CProgramApplication& application, int frame) {
        // All the clicks happen on frame 1 of each run.
        if (frame != 1)
            return;
        auto click = [&application](const char* window) { application.m_Events->FireGUIEvent(CGUIEvent(window)); };
        click("wndMainMenu/btnSettings");
        // The second run only shows the screen.
        if (m_Applications.size() != 1)
            return;
        // Only the first run sets values: the application is stored before its frames run, so
        // m_Applications holds one during the first run and two during the second.
        application.m_Gui.SetText("wndSettings/cbDisplayUnitSystem", "Metric (kg, m)");
        application.m_Gui.SetScrollPosition("wndSettings/sbMusicVolume", 0.3f);
        // The scrollbar event makes the new position taken, and Back leaves the screen, saving
        // what it shows.
        click("wndSettings/sbMusicVolume");
        click("wndSettings/btnBack");
    };
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));

    ASSERT_EQ(2u, m_Applications.size());
    CProgramApplication& second = *m_Applications[1];
    // The second run reads back what the first saved, both in the services and in the settings
    // screen's widgets.
    EXPECT_EQ("Metric (kg, m)", second.m_Units.GetSystemName());
    EXPECT_FLOAT_EQ(0.3f, second.m_Sound.GetMusicVolume());
    EXPECT_EQ("Metric (kg, m)", second.m_Gui.GetText("wndSettings/cbDisplayUnitSystem"));
    EXPECT_FLOAT_EQ(0.3f, second.m_Gui.GetScrollPosition("wndSettings/sbMusicVolume"));
}

// The program rewrites its settings at every exit: one it cannot use would
// stop every start until the user found it.
TEST_F(ProgramEntryTest, SettingsThatCannotBeUsedAreSetAsideAndTheProgramStarts)
{
    // Eight nested entities, each repeating the one before ten times; the file has to be refused
    // at a parse position, not expanded.
    const std::string laughs = "<!DOCTYPE Settings [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                               "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                               "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                               "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]><Settings Profile=\"&h;\"/>";
    // An entity naming an outside file is refused like a parse error, and a 5000-byte profile name
    // exceeds the 243-byte limit the message states.
    const struct
    {
        const char* What;
        std::string Text;
        const char* Reason;
    } cases[] = {
        {"cut", "<Settings Profile=\"a\"><Graph", "(line 1, char "},
        {"empty", "", "(line 1, char 1: "},
        {"wrong root", "<Preferences/>", "(its document element is not \"Settings\")"},
        {"external entity", "<!DOCTYPE Settings [<!ENTITY e SYSTEM \"/etc/hostname\">]><Settings Profile=\"&e;\"/>",
         "(line 1, char "},
        {"entity blow-up", laughs, "(line 1, char "},
        {"absurd profile", "<Settings Profile=\"" + std::string(5000, 'n') + "\"/>",
         "(the profile it names cannot be used: it is longer than 243 bytes)"},
    };
    for (const auto& c : cases) {
        // Removed each time so the copy is named settings.xml.bad and not a numbered name.
        boost::filesystem::remove(m_Conf + "/settings.xml.bad");
        WriteConf("settings.xml", c.Text);
        // Cleared so that index 0 is this run's application.
        m_Applications.clear();
        m_Script = [](CProgramApplication&, int) {};
        // A settings file that cannot be used does not stop the start.
        EXPECT_EQ(0, Run({"--StartState", "MainMenu"})) << c.What;
        EXPECT_TRUE(m_Log->HasContaining(std::string("Warning: The file ../conf/settings.xml cannot be used ") +
                                         c.Reason))
            << c.What;
        // The user's text is kept byte for byte beside the new file.
        EXPECT_EQ(c.Text, ReadFile(m_Conf + "/settings.xml.bad")) << c.What << ": the user's file is kept aside";
        ASSERT_EQ(1u, m_Applications.size()) << c.What;
        const std::string box = m_Applications[0]->m_Gui.GetText("wndMessageBox/Info");
        EXPECT_EQ(0u, box.find("The file ../conf/settings.xml cannot be used (")) << c.What << ": " << box;
        EXPECT_NE(std::string::npos, box.find("It is kept as ../conf/settings.xml.bad for you to mend. "
                                              "The program starts with its default settings."))
            << c.What << ": " << box;
        // At exit a new settings file is written from the defaults.
        EXPECT_NE(std::string::npos, ReadFile(m_Conf + "/settings.xml").find("<Settings")) << c.What << ": written anew at exit";
    }
}

TEST_F(ProgramEntryTest, ASecondDamagedSettingsFileIsSetAsideBesideTheFirst)
{
    for (const char* text : {"<Settings first", "<Settings second"}) {
        WriteConf("settings.xml", text);
        // Each run sets its damaged file aside.
        EXPECT_EQ(0, Run({"--StartState", "MainMenu"})) << text;
    }
    EXPECT_EQ("<Settings first", ReadFile(m_Conf + "/settings.xml.bad"));
    // The first copy already holds the .bad name, so the second takes .bad.2.
    EXPECT_EQ("<Settings second", ReadFile(m_Conf + "/settings.xml.bad.2"));
    EXPECT_TRUE(m_Log->HasContaining("It is kept as ../conf/settings.xml.bad.2 for you to mend."))
        << "the box and the log name the copy";
}

// A value the user can mistype starts the program with the value's default,
// named in one box at the menu; the file stays as the user left it until the
// settings are saved on their screen.
TEST_F(ProgramEntryTest, UnusableSettingValuesTakeTheirDefaultsAndTheFileIsKeptUntilSaved)
{
    // Each value is unusable for a different reason: NaN, out of range, not a number, empty, far
    // too large, neither 0 nor 1; ForceVisualization is usable.
    const std::string text = "<Settings><Audio MusicVolume=\"nan\" SoundVolume=\"-1\" />"
                             "<Graphics SurfaceObjects=\"abc\" UseShaders=\"1\" />"
                             "<Mouse InputsSensitivity=\"\" LookSensitivity=\"1e30\" InvertY=\"maybe\" />"
                             "<ForceFields ForceVisualization=\"0.25\" /></Settings>";
    WriteConf("settings.xml", text);
    m_Script = [](CProgramApplication&, int) {};
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    ASSERT_EQ(1u, m_Applications.size());
    CProgramApplication& first = *m_Applications[0];
    // Each line names the section, the attribute, the bad value and the default taken in its
    // place.
    const std::string box = "The file ../conf/settings.xml has values that cannot be used:\n"
                            "Audio MusicVolume was 'nan', not a number from 0 to 1; 0.1 is used.\n"
                            "Audio SoundVolume was '-1', not a number from 0 to 1; 0.1 is used.\n"
                            "Graphics SurfaceObjects was 'abc', not a number from 0 to 1; 1 is used.\n"
                            "Mouse InputsSensitivity was empty; 0.5 is used.\n"
                            "Mouse LookSensitivity was '1e30', not a number from 0 to 1; 0.5 is used.\n"
                            "Mouse InvertY was 'maybe', neither 1 nor 0; 0 is used.\n"
                            "The file keeps them until you save the settings.";
    EXPECT_EQ(box, first.m_Gui.GetText("wndMessageBox/Info"));
    EXPECT_TRUE(Logged("Warning: " + box));
    // What the settings screen holds, and shows when opened.
    EXPECT_FLOAT_EQ(0.5f, GetConfigFloat(first.GetSettings(), "Mouse->>InputsSensitivity", -1.0f));
    // The empty sensitivity was replaced by 0.5 in the settings in use.
    EXPECT_FLOAT_EQ(0.25f, GetConfigFloat(first.GetSettings(), "ForceFields->>ForceVisualization", -1.0f))
        << "a usable value is taken";
    // With unusable values present, the exit does not overwrite the file.
    EXPECT_EQ(text, ReadFile(m_Conf + "/settings.xml")) << "not written at the end";

    // Saved on the settings screen, the file holds what the program used.
    m_Script = [](CProgramApplication& application, int frame) {
        if (frame != 1)
            return;
        application.m_Events->FireGUIEvent(CGUIEvent("wndMainMenu/btnSettings"));
        application.m_Events->FireGUIEvent(CGUIEvent("wndSettings/btnBack"));
    };
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    const xml::CNodePtr saved = xml::LoadXmlFile(m_Conf + "/settings.xml")->GetChild("Settings");
    EXPECT_EQ("0.5", saved->GetChild("Mouse")->GetAttribute("InputsSensitivity")->GetValue());
    // Nothing left in the saved file needs describing.
    EXPECT_TRUE(DescribeUnusableSettings("settings.xml", saved, m_Config).empty());
}

// Two programs on one run tree would write its profiles and settings over
// each other: the second says so and ends before it writes anything.
TEST_F(ProgramEntryTest, ASecondProgramOnTheRunTreeEndsTouchingNothing)
{
    std::vector<std::string> boxes;
    m_Services.ShowMessageBox = [&boxes](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + ": " + text);
        return true;
    };
    // An exclusive, non-blocking lock on the run tree stands for a first program holding it.
    const int first = ::open(m_Tree.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(0, ::flock(first, LOCK_EX | LOCK_NB)) << "the first program's hold";
    // The second program ends with 3, before making a log, settings or profiles.
    EXPECT_EQ(3, Run({"--StartState", "MainMenu"}));
    // CreateLogMgr was never called.
    EXPECT_EQ("", m_LogFile) << "no log is made";
    EXPECT_FALSE(boost::filesystem::exists(m_Conf + "/settings.xml"));
    EXPECT_FALSE(boost::filesystem::exists(m_Tree.File("profiles")));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Already running: The program is already running on " +
                  boost::filesystem::canonical(m_Tree.Path()).string() +
                  ".\nOnly one at a time can use its profiles and settings; this one ends.",
              boxes[0]);
    ::close(first);

    // Once the lock is released, a run starts normally.
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"})) << "once the first has ended";
    EXPECT_TRUE(boost::filesystem::exists(m_Conf + "/settings.xml"));
}

// Two run trees whose profile folders are one through a link would both add
// their jumps to one profile file, and one would lose the other's.
TEST_F(ProgramEntryTest, ASecondProgramOnAProfileFolderSharedByALinkEnds)
{
    std::vector<std::string> boxes;
    m_Services.ShowMessageBox = [&boxes](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + ": " + text);
        return true;
    };
    CTempDir shared;
    // profiles is a link to a folder outside the run tree.
    boost::filesystem::create_symlink(shared.Path(), m_Tree.File("profiles"));
    const int first = ::open(shared.Path().c_str(), O_RDONLY | O_DIRECTORY);
    // The lock is held on the link's target, so the program has to follow the link to meet it.
    ASSERT_EQ(0, ::flock(first, LOCK_EX | LOCK_NB)) << "the other run tree's program holds it";
    EXPECT_EQ(3, Run({"--StartState", "MainMenu"}));
    // Nothing was written through the link.
    EXPECT_TRUE(boost::filesystem::is_empty(shared.Path())) << "no profile is made";
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Already running: Another program is using the profiles in " +
                  boost::filesystem::canonical(shared.Path()).string() +
                  ".\nOnly one at a time can write them; this one ends.",
              boxes[0]);
    ::close(first);

    EXPECT_EQ(0, Run({"--StartState", "MainMenu"})) << "once the other has ended";
    EXPECT_TRUE(boost::filesystem::exists(shared.File("default/default.profile")));
}

TEST_F(ProgramEntryTest, BindingsThatCannotBeUsedAreSetAsideForTheBuiltInOnes)
{
    // A cut document, an empty file and a wrong root element.
    for (const char* text : {"<InputBindings><Mode Name=\"Gl", "", "<Bindings/>"}) {
        boost::filesystem::remove(m_Conf + "/bindings.xml.bad");
        WriteConf("bindings.xml", text);
        m_Applications.clear();
        m_Script = [](CProgramApplication&, int) {};
        EXPECT_EQ(0, Run({"--StartState", "MainMenu"})) << text;
        EXPECT_EQ(text, ReadFile(m_Conf + "/bindings.xml.bad")) << text;
        // The damaged file is moved aside and not replaced by a written copy.
        EXPECT_FALSE(boost::filesystem::exists(m_Conf + "/bindings.xml")) << text;
        ASSERT_EQ(1u, m_Applications.size()) << text;
        const std::string box = m_Applications[0]->m_Gui.GetText("wndMessageBox/Info");
        EXPECT_EQ(0u, box.find("The file ../conf/bindings.xml cannot be used (")) << text << ": " << box;
        EXPECT_NE(std::string::npos, box.find("The built-in copy is used in its place.")) << box;
        // The menu input mode is reported, so the built-in bindings were loaded.
        EXPECT_TRUE(Logged("New input mode: Menu")) << text << ": the built-in bindings are in use";
    }
}

TEST_F(ProgramEntryTest, RecordingIsWrittenAndPlayingSilencesTheCrashHandler)
{
    // The crash handler's silence is global, so it is set off before and after.
    SetCrashHandlerSilent(false);
    EXPECT_EQ(0, Run({"--StartState", "MainMenu", "--RecordEvents", "session.xml"}));
    EXPECT_FALSE(IsCrashHandlerSilent());
    // The recording is written relative to bin.
    ASSERT_TRUE(boost::filesystem::exists("session.xml"));
    EXPECT_TRUE(Logged("CSelfTester: Recording events"));

    EXPECT_EQ(0, Run({"--StartState", "MainMenu", "--PlayEvents", "session.xml"}));
    // Playing a recording silences the crash handler.
    EXPECT_TRUE(IsCrashHandlerSilent());
    EXPECT_TRUE(Logged("CSelfTester: Playing events"));
    SetCrashHandlerSilent(false);

    m_Restarted.clear();
    EXPECT_EQ(1001, Run({"--PlayEvents", "missing.xml"}));
    // A missing recording is refused before any application is built.
    EXPECT_TRUE(m_Restarted.empty()) << "refused before the window opens";

    // A NaN event time makes the recording unusable.
    std::ofstream("nan.xml") << "<RecordedEvents><Analog/><Discrete><Event Time=\"nan\" Source=\"0\" Id=\"100\" "
                                "Key=\"1\" Char=\"0\"/></Discrete></RecordedEvents>";
    EXPECT_EQ(1001, Run({"--PlayEvents", "nan.xml"}));
    EXPECT_TRUE(m_Restarted.empty()) << "refused before the window opens";
    // The message names the element path, the event's index counted from 1, the attribute and its
    // value.
    EXPECT_NE(std::string::npos, m_Err.find("Program can not continue:\nThe file nan.xml cannot be used "
                                            "(RecordedEvents->Discrete->Event 1 \"Time\" is 'nan'; "))
        << m_Err;
}

TEST_F(ProgramEntryTest, RunTestEndsWithOneWhenATestFailed)
{
    // A test of the run that fails.
    struct CFailing : test::ISingleTest
    {
        // Marking itself failed is all this test does.
        void Run() override { m_Failed = true; }
    };
    // With no registered tests the result is 0.
    EXPECT_EQ(0, Run({"--RunTest"}));
    EXPECT_TRUE(Logged("Single tests: failed 0 out of 0"));
    test::GetSingleTests()["failing"] = std::make_shared<CFailing>();
    // One failure turns the result to 1.
    EXPECT_EQ(1, Run({"--RunTest"}));
    // The registry is global, so it is emptied at once.
    test::GetSingleTests().clear();
    EXPECT_TRUE(Logged("Single tests: failed 1 out of 1"));
    // A test run does not write settings.
    EXPECT_FALSE(boost::filesystem::exists(m_Conf + "/settings.xml")) << "a test run leaves the settings alone";
}

TEST_F(ProgramEntryTest, TheEndOfAPlayedRecordingIsANormalEnd)
{
    std::ofstream("empty.xml") << "<RecordedEvents><Analog/><Discrete/></RecordedEvents>";
    // With no Exit click, only the end of the recording can stop the pass.
    m_ClickExit = false;
    EXPECT_EQ(0, Run({"--StartState", "MainMenu", "--PlayEvents", "empty.xml"}));
    SetCrashHandlerSilent(false);
    EXPECT_TRUE(Logged("CSelfTester: No more events to play, ending the program"));
    EXPECT_TRUE(Logged("Engine is destroyed"));
    EXPECT_TRUE(boost::filesystem::exists(m_Conf + "/settings.xml"));
}

TEST_F(ProgramEntryTest, DataLogsAreWrittenWhenTheConfigurationAsks)
{
    ChangeConfiguration([](const xml::CNodePtr& sds) { sds->GetChild("Jumper")->GetAttribute("LogData")->SetValue("1"); });
    // A cell logged before the run must appear in the data files written at the end.
    GetDataLog("main").SetCell("1001_jumper_x", 0.5f, 2.0f);
    EXPECT_EQ(0, Run({"--StartState", "MainMenu"}));
    // Cleared because data logs are global.
    GetDataLogs().clear();
    EXPECT_NE(std::string::npos, ReadFile("data.log").find("2"));
    // The CSV names the column in quotes.
    EXPECT_NE(std::string::npos, ReadFile("data.csv").find("\"1001_jumper_x\""));
}

TEST(CommandLine, FrameLimitGivesTheMinimumFrameTime)
{
    // The minimum frame time is one over the limit, so 30 gives about 0.0333 s; zero, negative,
    // infinite and NaN limits give 0, no minimum.
    const struct
    {
        const char* Limit;
        float MinFrameTime;
    } cases[] = {{"30", 1.0f / 30.0f}, {"6000", 1.0f / 6000.0f}, {"0", 0.0f}, {"-5", 0.0f}, {"inf", 0.0f}, {"nan", 0.0f}};
    for (const auto& c : cases) {
        const char* argv[] = {"dravonkel", "--FrameLimit", c.Limit};
        EXPECT_FLOAT_EQ(c.MinFrameTime, CCommandLine(3, argv).GetMinFrameTime()) << c.Limit;
    }
    const char* defaults[] = {"dravonkel"};
    // Without the option the limit is 6000.
    EXPECT_FLOAT_EQ(1.0f / 6000.0f, CCommandLine(1, defaults).GetMinFrameTime());
}

TEST(ForceRenderer, DropsOnlyTheOtherRenderSystemsPlugin)
{
    // OpenGL drops the Direct3D9 plug-in, DirectX drops the GL one found by its path, and an
    // unknown value drops nothing.
    const struct
    {
        const char* Value;
        std::vector<std::string> Left;
    } cases[] = {
        {"OpenGL", {"/usr/lib/x86_64-linux-gnu/OGRE/RenderSystem_GL", "Codec_STBI"}},
        {"DirectX", {"Codec_STBI", "RenderSystem_Direct3D9"}},
        {"Vulkan", {"/usr/lib/x86_64-linux-gnu/OGRE/RenderSystem_GL", "Codec_STBI", "RenderSystem_Direct3D9"}},
    };
    for (const auto& c : cases) {
        const xml::CNodePtr config =
            ParseElement("<sds><Application><GfxCfg><Plugin Name=\"/usr/lib/x86_64-linux-gnu/OGRE/RenderSystem_GL\"/>"
                         "<Plugin Name=\"Codec_STBI\"/><Plugin Name=\"RenderSystem_Direct3D9\"/></GfxCfg></Application></sds>");
        ForceRenderer(config, c.Value);
        std::vector<std::string> left;
        const xml::CNodePtr gfx = config->GetChild("Application")->GetChild("GfxCfg");
        for (auto it = gfx->GetChildrenBegin("Plugin"); it != gfx->GetChildrenEnd("Plugin"); ++it)
            left.push_back(it->second->GetAttribute("Name")->GetValue());
        // Sorted so the check does not depend on the order the children are stored in.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(c.Left, left) << c.Value;
    }
    // Nothing to drop: no plug-in of that kind is listed.
    const xml::CNodePtr bare = ParseElement("<sds><Application><GfxCfg/></Application></sds>");
    // A list with no render system plug-ins is not an error.
    EXPECT_NO_THROW(ForceRenderer(bare, "OpenGL"));
}
