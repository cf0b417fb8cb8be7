#include "program/ProgramEntry.h"

#include <cmath>
#include <csignal>
#include <iostream>
#include <sstream>

#include <boost/filesystem.hpp>

#include "app/CommandLine.h"
#include "app/EditionSelection.h"
#include "app/Engine.h"
#include "app/GameModeState.h"
#include "app/ProgramSetup.h"
#include "app/QuitSignals.h"
#include "app/SelfTester.h"
#include "core/ConfigPath.h"
#include "core/CrashHandler.h"
#include "core/DataLog.h"
#include "core/Exception.h"
#include "core/FileAccess.h"
#include "core/Helpers.h"
#include "core/ILogMgr.h"
#include "core/Node.h"
#include "core/ResourceMgr.h"
#include "core/UserSettings.h"
#include "core/XmlException.h"
#include "core/XmlFile.h"
#include "core/services/IApplication.h"
#include "editor/Editor.h"
#include "gui/Version.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/SettingsMenuState.h"
#include "level/DZLoaderMod.h"
#include "program/RunTreeLock.h"

namespace sds {

const char* const PROGRAM_CAN_NOT_CONTINUE =
    "Program can not continue. Most likely source of the problem is incompatible hardware or drivers.\n"
    "You may want to try OpenGL renderer instead of DirectX.\n"
    "For help, see the support page: https://dravonkel.example/support\n"
    "Please, check log file for more details.";

namespace {

const char* const CRASH_BOX_CAPTION = "Program stopped";
const char* const RUNNING_CAPTION = "Already running";
const char* const SETTINGS_CAPTION = "Settings not saved";
// A second program on a run tree ends at once with this code.
const int ALREADY_RUNNING_EXIT_CODE = 3;

std::string Absolute(const std::string& path)
{
    return boost::filesystem::absolute(path).lexically_normal().string();
}

// A line on standard error and in the log, and the desktop's box when there is one.
void ShowMessage(const CProgramServices& services, const std::string& caption, const std::string& text)
{
    std::cerr << caption << ": " << text << std::endl;
    if (ILogMgr* log = ILogMgr::GetSingleton())
        log->LogMessage(caption + ": " + text);
    if (services.ShowMessageBox)
        services.ShowMessageBox(caption, text);
}

// Remembers the XML reader's last report of a fault in a file ("Error at
// file <file>, line …"): the reader's exception names the file, the report
// says why it cannot be read.
class CFileFaultMemory
{
public:
    explicit CFileFaultMemory(std::string& lastFault) : m_Previous(xml::MessageHandler)
    {
        xml::MessageHandler = [this, &lastFault](const std::string& text) {
            if (text.compare(0, FAULT_START.size(), FAULT_START) == 0)
                lastFault = text;
            m_Previous(text);
        };
    }
    ~CFileFaultMemory() { xml::MessageHandler = m_Previous; }
    CFileFaultMemory(const CFileFaultMemory&) = delete;
    CFileFaultMemory& operator=(const CFileFaultMemory&) = delete;

    // The file a report names: the text between its start and ", line".
    static std::string GetFile(const std::string& report)
    {
        const std::string::size_type end = report.find(", line ", FAULT_START.size());
        return end == std::string::npos ? std::string() : report.substr(FAULT_START.size(), end - FAULT_START.size());
    }

private:
    static const std::string FAULT_START;
    xml::CMessageHandler m_Previous;
};

const std::string CFileFaultMemory::FAULT_START = "Error at file ";

// What the box says of a failure: the render system's failures keep the
// hardware text; any other failure (a file that cannot be read, above all)
// is shown as it is, with the reader's reason when it is about the same file.
std::string DescribeFailure(const std::exception& failure, const std::string& lastFileFault)
{
    if (dynamic_cast<const IApplication::CRendererException*>(&failure))
        return PROGRAM_CAN_NOT_CONTINUE;
    std::string text = std::string("Program can not continue:\n") + failure.what();
    const std::string file = CFileFaultMemory::GetFile(lastFileFault);
    const std::string::size_type slash = file.find_last_of('/');
    const std::string leaf = slash == std::string::npos ? file : file.substr(slash + 1);
    if (!leaf.empty() && text.find(leaf) != std::string::npos)
        text += "\n" + lastFileFault;
    return text + "\nPlease, check log file for more details.";
}

// Written on every start, whatever the file says.
void WriteConfigSwitches(const CCommandLine& options, const xml::CNodePtr& config)
{
    SetConfigCount(config, "Switches->>ReloadDZs", options.Has("ReloadDZs") ? 1 : 0);
    SetConfigCount(config, "Switches->>DisableInputs", options.Has("DisableInputs") ? 1 : 0);
    SetConfigBool(config, "SoundSystem->>Enabled", !options.Has("NoSound"));
}

// The option's number, refused as a bad command line when the setting it
// stores cannot hold it: written as it is, it would be passed over in this
// run and named as a fault of the settings file in the next.
float SettingOption(const CCommandLine& options, const std::string& option, const CUserSetting& setting)
{
    const float value = options.GetFloat(option);
    if (!std::isfinite(value) || value < setting.Min || value > setting.Max)
        throw CException("the argument ('" + ToString(value) + "') for option '--" + option +
                         "' is not a number from " + ToString(setting.Min) + " to " + ToString(setting.Max));
    return value;
}

// Only the options given change the stored settings.
void WriteSettingsSwitches(const CCommandLine& options, const xml::CNodePtr& settings)
{
    if (options.Has("NoShaders"))
        SetConfigBool(settings, "Graphics->>UseShaders", false);
    if (options.Has("SurfaceObjects"))
        SetConfigFloat(settings, "Graphics->>SurfaceObjects",
                       SettingOption(options, "SurfaceObjects", UserSettings::SurfaceObjects));
    if (options.Has("ForceVisualization"))
        SetConfigFloat(settings, "ForceFields->>ForceVisualization",
                       SettingOption(options, "ForceVisualization", UserSettings::ForceVisualization));
}

void LogConfiguration(const xml::CNodePtr& config)
{
    std::ostringstream text;
    xml::WriteNode(text, *config, "");
    ILogMgr::GetSingleton()->LogMessage(text.str());
}

void WriteDataLogs()
{
    CDataLog& log = GetDataLog("main");
    CNewFile text("data.log");
    log.WriteText(text.GetStream(), 0);
    CNewFile csv("data.csv");
    log.WriteCsv(csv.GetStream());
    const bool textWritten = text.Commit();
    const bool csvWritten = csv.Commit();
    if (!textWritten || !csvWritten)
        ILogMgr::GetSingleton()->LogError("The data logs could not be written to data.log and data.csv");
}

// The force-field editor over the menus' screens, told the game mode's level
// while one is loaded.
std::shared_ptr<IEngineState> CreateEditor(CEngine& engine)
{
    auto* menus = dynamic_cast<CGuiEngine*>(engine.GetGuiEngine());
    if (!menus)
        return nullptr;
    auto editor = std::make_shared<DovuvUvozeVozediza::CEditor>(&engine, menus->GetEditorScreens());
    if (auto* gameMode = dynamic_cast<EngineStates::CGameModeState*>(engine.m_GameModeState)) {
        const std::weak_ptr<DovuvUvozeVozediza::CEditor> weak = editor;
        gameMode->SetEditorLevelListener([weak](DovuvUvozeVozediza::IEditorLevel* level) {
            if (const auto editor = weak.lock())
                editor->SetLevel(level);
        });
    }
    return editor;
}

// The engine's time, in which it takes a quit signal itself.
struct CFrameLoop
{
    CFrameLoop() { CQuitSignals::SetFrameLoopRunning(true); }
    ~CFrameLoop() { CQuitSignals::SetFrameLoopRunning(false); }
};

// One pass of the restart loop: an application and an engine until the frame loop ends.
void RunApplication(const CCommandLine& options, const CProgramServices& services, const xml::CNodePtr& config,
                    const xml::CNodePtr& settings, const test::CSelfTester::CRecording* recording, std::string& notice,
                    bool& restart, bool& settingsSaved)
{
    const std::shared_ptr<IApplication> application = services.CreateApplication(config, settings, &restart);
    if (!application)
        throw IApplication::CRendererException("Application was not created.");
    application->SetIcon(GetEditionIcon(config->GetChild("Application")->GetAttribute("Edition", "")));

    // A quit signal is the engine's to take from here: its frames and the
    // steps of its loads (a level loaded at its start) look for one.
    auto frameLoop = std::make_unique<CFrameLoop>();
    auto engine = std::make_unique<CEngine>(options.GetMinFrameTime(), application.get(),
                                            [] { return std::make_shared<CGuiEngine>(); }, &CreateEditor,
                                            options.GetString("StartState"), restart, CFrameLimiter::SystemTimer(),
                                            CDZLoaderMod::Factory());
    restart = false;
    // Shown once the menus are up, and only in the first pass.
    engine->AddNotice(notice);
    notice.clear();
    engine->AddNotice(application->TakeStartNotice());
    if (options.Has("PlayEvents"))
        SetCrashHandlerSilent(true);

    std::unique_ptr<test::CSelfTester> tester;
    if (options.Has("RecordEvents"))
        tester = std::make_unique<test::CSelfTester>(options.GetString("RecordEvents"));
    else if (recording)
        tester = std::make_unique<test::CSelfTester>(*recording);

    engine->Start();
    application->Run();
    frameLoop.reset();
    engine->Stop();

    // A recording is written as the tester goes.
    tester.reset();
    if (const auto* screen = GuiStates::CSettingsMenuState::GetSingleton())
        settingsSaved = settingsSaved || screen->IsSavedByUser();
    engine.reset();
}

int Run(int argc, const char* const* argv, const CProgramServices& services, bool& silent,
        std::shared_ptr<ILogMgr>& log, std::string& lastFileFault)
{
    const CCommandLine options(argc, argv);
    if (options.Has("Help")) {
        std::cout << CCommandLine::GetDescription() << std::endl;
        return 1;
    }

    silent = options.Has("Silent");
    SetCrashDumpType(options.GetString("DumpType"));
    SetCrashHandlerSilent(silent);

    const auto refuse = [&](const std::string& text) {
        std::cerr << RUNNING_CAPTION << ": " << text << std::endl;
        if (!silent && services.ShowMessageBox)
            services.ShowMessageBox(RUNNING_CAPTION, text);
        return ALREADY_RUNNING_EXIT_CODE;
    };
    // Before anything is written, the log included.
    CRunTreeLock runTree;
    if (!runTree.IsHeld()) {
        boost::system::error_code error;
        const boost::filesystem::path tree = boost::filesystem::canonical("..", error);
        return refuse("The program is already running on " + (error ? Absolute("..") : tree.string()) +
                      ".\nOnly one at a time can use its profiles and settings; this one ends.");
    }

    // A user may clear the logs away with their folder: it is made again, as
    // the profiles' and the settings' folders are, or the program could not start.
    const std::string logFile = options.GetString("LogFile");
    const boost::filesystem::path logFolder = boost::filesystem::path(logFile).parent_path();
    boost::system::error_code ignored;
    if (!logFolder.empty())
        boost::filesystem::create_directories(logFolder, ignored);
    log = services.CreateLogMgr(logFile);
    log->LogMessage("Version: " + GetVersionString());
    // A crash before the window opens or after it has gone must not end the
    // program without a word on the desktop.
    if (services.PrepareCrashBox)
        services.PrepareCrashBox(CRASH_BOX_CAPTION, "The program has stopped after a fault it cannot recover from.\n"
                                                    "Its log is " + Absolute(options.GetString("LogFile")) +
                                                    "\nand a diagnostic file is written to " +
                                                    Absolute(GetCrashDumpFileName()) + ".");
    const CFileFaultMemory fileFaults(lastFileFault);

    if (options.Has("Fail"))
        std::raise(SIGSEGV);

    // The test run reads the configuration too.
    CResourceMgr resources;
    if (options.Has("RunTest"))
        return test::RunTests(services.CreateApplication) == 0 ? 0 : 1;

    const xml::CNodePtr config = LoadConfiguration();
    if (!config) {
        log->LogError("Could not load configuration file.");
        std::cerr << "Could not load configuration file." << std::endl;
        return 1;
    }
    SelectEdition(config);
    // Two run trees may share one profile folder through a link.
    std::string profiles;
    if (config->HasChild("Profiles") &&
        !runTree.HoldProfiles(config->GetChild("Profiles")->GetAttribute("Path")->GetValue(), profiles))
        return refuse("Another program is using the profiles in " + profiles +
                      ".\nOnly one at a time can write them; this one ends.");

    if (options.Has("Force")) {
        log->LogMessage("Forcing renderer: " + options.GetString("Force"));
        ForceRenderer(config, options.GetString("Force"));
    }

    WriteConfigSwitches(options, config);
    if (GetConfigBool(config, "Application->>OutputConfigs", false))
        LogConfiguration(config);

    const std::string settingsPath = GetSettingsPath(config);
    std::string settingsNotice;
    const xml::CNodePtr settings = LoadSettings(settingsPath, settingsNotice);
    // Values the program cannot use take their defaults; the file keeps them
    // until the user saves the settings.
    const std::string unusable = DescribeUnusableSettings(settingsPath, settings, config);
    if (!unusable.empty()) {
        log->LogWarning(unusable);
        settingsNotice += (settingsNotice.empty() ? "" : "\n\n") + unusable;
    }
    WriteSettingsSwitches(options, settings);

    // A recording that cannot be read is reported before the window opens.
    std::unique_ptr<test::CSelfTester::CRecording> recording;
    if (!options.Has("RecordEvents") && options.Has("PlayEvents")) {
        const std::string file = options.GetString("PlayEvents");
        xml::CNodePtr events;
        try {
            events = xml::LoadXmlFile(file);
        } catch (const xml::CLoadException& e) {
            throw CException("The file " + file + " cannot be used (" + e.GetReason() + ")");
        }
        if (!events)
            throw std::runtime_error("Could not load " + file);
        recording = std::make_unique<test::CSelfTester::CRecording>(test::CSelfTester::ReadRecording(events, file));
    }

    bool restart = false;
    bool settingsSaved = false;
    do
        RunApplication(options, services, config, settings, recording.get(), settingsNotice, restart, settingsSaved);
    while (restart);

    if (unusable.empty() || settingsSaved) {
        // The window is gone: the user learns on the desktop that the
        // settings of this run are lost, not at the next start.
        if (!SaveSettings(settingsPath, settings) && !silent && services.ShowMessageBox)
            services.ShowMessageBox(SETTINGS_CAPTION, "The settings could not be written to " +
                                                          Absolute(settingsPath) +
                                                          xml::Bracketed(xml::GetSaveFailure()) +
                                                          ".\nThe next start uses the ones the file holds.");
    } else
        log->LogMessage("The settings are not written: " + settingsPath +
                        " keeps its values until they are saved on the Settings screen");
    if (GetConfigBool(config, "Jumper->>LogData", false))
        WriteDataLogs();
    return 0;
}

} // namespace

int RunProgram(int argc, const char* const* argv, const CProgramServices& services)
{
    InstallCrashHandler(std::string(argc > 0 ? argv[0] : "dravonkel") + "." + GetVersionString(), false);

    // Ctrl-C and a shutdown end the program as closing its window does; out
    // of the frame loop (starting, ending), within this time, by the signal.
    const int quitTakenWithinMilliseconds = 700;
    const CQuitSignals quitSignals(quitTakenWithinMilliseconds);
    bool silent = false;
    std::shared_ptr<ILogMgr> log;
    std::string lastFileFault;
    try {
        return Run(argc, argv, services, silent, log, lastFileFault);
    } catch (const std::exception& e) {
        std::cerr << "Exception: " << e.what() << std::endl;
        if (log)
            log->LogError(std::string("Exception: ") + e.what());
        if (!silent)
            ShowMessage(services, "Error", log ? DescribeFailure(e, lastFileFault)
                                     : std::string("Program can not continue:\n") + e.what());
        return 1001;
    } catch (...) {
        std::cerr << "An exception has occurred." << std::endl;
        if (log)
            log->LogError("Unknown exception");
        if (!silent)
            ShowMessage(services, "Error", log ? PROGRAM_CAN_NOT_CONTINUE : "Program can not continue: Unknown exception.");
        return 1002;
    }
}

} // namespace sds
