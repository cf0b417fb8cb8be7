// The drop-zone menu, its presets and the jump it sets up, against a fake GUI
// service, a fake game mode and small drop zones of the tests' own beside the
// default one the build generates.

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <memory>
#include <sstream>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Engine.h"
#include "core/ConfigPath.h"
#include "core/Helpers.h"
#include "core/Quaternion.h"
#include "core/XmlFile.h"
#include "gui/menus/DZMenuState.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/InGameMenuState.h"
#include "gui/menus/MainMenuState.h"
#include "gui/menus/MessageBoxState.h"
#include "MenuServices.h"
#include "TestEngineStates.h"
#include "support/CapturingLogMgr.h"
#include "support/DefaultConfig.h"
#include "support/FakeApplication.h"
#include "support/FakeEventMgr.h"
#include "support/FakeGUI.h"
#include "support/FakeSndMgr.h"

using namespace sds;
using GuiStates::CDZMenuState;

namespace {

// Unit system names as the configuration's UnitConverter Default takes them; UseUnits writes one
// of these.
const char* const kMetric = "Metric (kg, m)";
const char* const kImperial = "Imperial (lb, ft)";

// Paths of the drop-zone window's widgets, as the fake GUI keys them.
const char* const kDropZones = "wndDropZone/cbDropZones";
const char* const kWindStrength = "wndDropZone/spWindStrength";
const char* const kWindDirection = "wndDropZone/cbWindDirection";
const char* const kRandomWind = "wndDropZone/chbRandomWind";
const char* const kWeight = "wndDropZone/cbWeight";
const char* const kSize = "wndDropZone/cbSize";
const char* const kAltitude = "wndDropZone/spAltitude";
const char* const kTargetDistance = "wndDropZone/spTargetDistance";
const char* const kPresets = "wndDropZone/lbPresets";
const char* const kPresetName = "wndDropZone/ebPresetName";
const char* const kDescription = "wndDropZone/mebPresetDescription";

// The shipped presets in file order, with Custom last. The tests compare lists against it exactly,
// so order matters.
const std::vector<std::string> kShippedPresets = {
    "On target, 8mph wind", "Random wind", "No wind",    "On target, with wind",
    "13mph wind",           "Long spot",   "Short spot", "Custom"};

// A drop zone with a target and a camera of its own.
const char* const kRidge = R"(<scene FullName="Ridge Field">
  <GroundLevel Value="12" />
  <Target Position="100, 5, 40" />
  <Camera Pos="1, 2, 3" />
</scene>)";
// One with neither, on sea level.
const char* const kMeadow = R"(<scene FullName="Meadow"><GroundLevel Value="0" /></scene>)";
// One whose file sets the jumper's start itself.
const char* const kHill = R"(<scene FullName="Hill">
  <Preset><Jumper Position="7, 8, 9" Create="true" /></Preset>
</scene>)";

// Parses a drop zone from text, under the name zone.dz.
xml::CNodePtr Zone(const char* text)
{
    return xml::LoadXmlFromMemory(text, "zone.dz");
}

// The Home Field drop zone that the build writes into the run directory.
xml::CNodePtr DefaultZone()
{
    return xml::LoadXmlFile(SDS_RUN_DIR "/data/Skorvel/HomeField.dz");
}

// The text of a preset's Info row, found through GetChildById on the attributes "Name,Id".
std::string Row(const xml::CNodePtr& preset, const std::string& name)
{
    return preset->GetChildById("Info", name, "Name,Id")->GetValue();
}

// The file's whole text. Tests compare it before and after an action to show whether anything was
// written.
std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets a fresh fake application on the default configuration, and the engine's game mode
// points at the fake one, so the menu lists the zones a test adds.
class DZMenuTest : public ::testing::Test
{
protected:
    DZMenuTest() : m_App(LoadDefaultConfig()) { m_Engine.m_GameModeState = &m_Game; }

    // The live configuration tree of the fake application; changes to it reach only services and
    // menus built afterwards.
    xml::CNodePtr Config() { return m_App.m_Config; }
    // Takes effect only for services built after the call, which is why the tests that use it
    // rebuild or reset m_Services next.
    void UseUnits(const std::string& system) { SetConfigString(Config(), "UnitConverter->>Default", system); }

    // Builds the menus on the configuration as the test left it; the services
    // too, unless the test made its own.
    void Start()
    {
        // Services a test has already made are kept, so the test can edit their presets file
        // before the menu reads it.
        if (!m_Services)
            m_Services = std::make_unique<CMenuServices>(Config());
        // A new engine on each Start; the tests reset it between cases so the next Enter builds
        // the menus again.
        m_GuiEngine = std::make_unique<CGuiEngine>();
    }

    // The main menu's Start.
    void Enter()
    {
        // Builds the menus only on the first entry. A fatal failure in this helper returns from
        // it, not from the test.
        if (!m_GuiEngine)
            Start();
        GuiStates::GoToMainMenu(*m_GuiEngine);
        Click("wndMainMenu/btnStart");
        // Checks that Start led straight to the drop-zone menu and not to a message box.
        ASSERT_EQ(Menu(), m_GuiEngine->GetCurrentState());
    }

    // Enters with the default drop zone the build makes.
    void EnterWithDefaultZone()
    {
        // The zone is added before Enter, so it is listed when the screen is first filled.
        m_Game.Add(DefaultZone());
        Enter();
    }

    // Enters with the default drop zone where a damaged preset puts up a box
    // first, and closes the box.
    void EnterPastTheBox()
    {
        // Unlike Enter, this always builds anew, expects a message box on Start and closes it.
        m_Game.Add(DefaultZone());
        Start();
        GuiStates::GoToMainMenu(*m_GuiEngine);
        Click("wndMainMenu/btnStart");
        // The box is recognised by its state type through dynamic_cast.
        ASSERT_NE(nullptr, dynamic_cast<GuiStates::CMessageBoxState*>(m_GuiEngine->GetCurrentState()));
        Click("wndMessageBox/btnClose");
        ASSERT_EQ(Menu(), m_GuiEngine->GetCurrentState());
    }

    // A click is a GUI event named after the widget; each handler is reached this way in these
    // tests.
    void Click(const std::string& widget) { m_Events.FireGUIEvent(CGUIEvent(widget)); }
    void SelectPreset(const std::string& name)
    {
        // The item is selected in the fake GUI first, then the list's event is fired, so the menu
        // handles the new selection.
        m_Gui.SelectItem(kPresets, name);
        Click(kPresets);
    }
    void SavePresetAs(const std::string& name)
    {
        // The name is put in the box before the save button's event, and the handler reads it from
        // there.
        m_Gui.SetText(kPresetName, name);
        Click("wndDropZone/btnSavePreset");
    }

    // The drop-zone menu's single instance; the tests compare the engine's current state with it.
    static CDZMenuState* Menu() { return CDZMenuState::GetSingleton(); }
    CFakeGUI::CWidget& Widget(const std::string& window) { return m_Gui.Get(window); }
    std::string Selected(const std::string& window) const { return m_Gui.GetSelectedItem(window); }
    // A reference into the fake widget, so it reflects every later change to the list.
    const std::vector<std::string>& PresetList() { return Widget(kPresets).Items; }
    // A preset as the menu keeps it in memory, which may differ from the file after a failed
    // write.
    xml::CNodePtr Stored(const std::string& name) const { return Menu()->GetPresets().FindPreset(name); }
    std::string PresetsFile() const { return m_Services->PresetsFile(); }

    // The "Preset" the last jump wrote into the drop zone's working tree.
    xml::CNodePtr ScenePreset(const std::string& zone)
    {
        // The working tree the last jump wrote into, not GetTree, the file's tree as read.
        return m_Game.m_DropZones.at(zone)->GetWorkingTree()->GetChild("scene")->GetChild("Preset");
    }
    void Jump() { Click("wndDropZone/btnJump"); }

    CCapturingLogMgr m_Log;
    CFakeEventMgr m_Events;
    CFakeApplication m_App;
    CFakeGUI m_Gui;
    CFakeSndMgr m_Sound;
    CTestEngine m_Engine;
    CFakeGameModeState m_Game;
    std::unique_ptr<CMenuServices> m_Services;
    std::unique_ptr<CGuiEngine> m_GuiEngine;
};

// ---- Widgets and units

struct CUnitsCase
{
    const char* System;
    // Spinner maximum in display units: 100 m, which is 328.084 ft.
    float AltitudeMax;
    // Starting altitude shown: 60.96 m, which is 200 ft.
    float AltitudeShown;
    const char* DistanceLabel;
    const char* SpeedLabel;
    // The weight combo's entries in order, then the one selected.
    std::vector<std::string> Weights;
    const char* Weight;
    std::vector<std::string> Sizes;
    const char* Size;
};

class DZMenuUnitsTest : public DZMenuTest, public ::testing::WithParamInterface<CUnitsCase>
{
};

// Each case switches the unit system before the menus and services are built.
TEST_P(DZMenuUnitsTest, SpinnersAndListsAreInTheUsersUnits)
{
    const CUnitsCase& c = GetParam();
    UseUnits(c.System);
    EnterWithDefaultZone();

    const CFakeGUI::CWidget& altitude = Widget(kAltitude);
    EXPECT_FLOAT_EQ(0.0f, altitude.SpinnerMin);
    EXPECT_NEAR(c.AltitudeMax, altitude.SpinnerMax, 0.01f);
    // The step stays 10 in both systems, so it is in whatever unit is shown.
    EXPECT_FLOAT_EQ(10.0f, altitude.SpinnerStep) << "the step is in display units";
    EXPECT_NEAR(c.AltitudeShown, altitude.SpinnerValue, 0.001f);
    // Shown to the precision of the unit settings, not cut to whole numbers.
    for (const char* spinner : {kAltitude, kTargetDistance, kWindStrength})
        EXPECT_EQ(1, Widget(spinner).SpinnerDecimals) << spinner;
    EXPECT_EQ(c.DistanceLabel, Widget("wndDropZone/stAltitudeUnits").Text);
    EXPECT_EQ(c.DistanceLabel, Widget("wndDropZone/stTargetDistanceUnits").Text);
    EXPECT_EQ(c.SpeedLabel, Widget("wndDropZone/stWindUnits").Text);

    EXPECT_EQ(c.Weights, Widget(kWeight).Items);
    EXPECT_EQ(c.Weight, Selected(kWeight));
    EXPECT_EQ(c.Sizes, Widget(kSize).Items);
    EXPECT_EQ(c.Size, Selected(kSize));
}

// The same settings in both systems, for example 20 m² selected against 220 ft².
INSTANTIATE_TEST_SUITE_P(
    UnitSystems, DZMenuUnitsTest,
    ::testing::Values(CUnitsCase{kMetric, 100.0f, 60.96f, "m", "km/h",
                                 {"68kg", "73kg", "77kg", "91kg"}, "73kg",
                                 {"16m2", "18m2", "19m2", "20m2", "22m2", "24m2", "26m2", "37m2"}, "20m2"},
                      CUnitsCase{kImperial, 328.084f, 200.0f, "ft", "mph",
                                 {"150lb", "160lb", "170lb", "200lb"}, "160lb",
                                 {"170ft2", "190ft2", "200ft2", "220ft2", "240ft2", "260ft2", "280ft2", "400ft2"},
                                 "220ft2"}));

// Without presets the widgets show the configured defaults, which an empty
// presets file then keeps as "Custom".
TEST_F(DZMenuTest, ADefaultThatIsNotListedLeavesTheFirstEntry)
{
    // DefaultWeight is in kilograms. 72.574784 kg is 160 lb, a listed entry, and is stored rounded
    // to 72.5748. 50 kg is not listed, so the first entry, 150 lb, is shown and its 68.0389 kg is
    // stored.
    const struct
    {
        const char* DefaultWeight;
        const char* Shown;
        const char* Stored;
    } cases[] = {
        {"72.574784", "160lb", "72.5748"},
        {"50", "150lb", "68.0389"},
    };
    for (const auto& c : cases) {
        // Each case rebuilds the services on the changed default and empties the presets file
        // before entering. The engine is reset at the end, so the next case builds the menus
        // again.
        SetConfigString(Config(), "Jumper->Defaults->>ExitWeight", c.DefaultWeight);
        m_Services = std::make_unique<CMenuServices>(Config());
        // A file with no presets at all, so the menu has to make Custom from the widgets.
        std::ofstream(PresetsFile()) << "<Presets />";
        m_Game.Reset();
        m_Game.Add(Zone(kMeadow));
        Enter();
        EXPECT_EQ(c.Shown, Selected(kWeight)) << c.DefaultWeight;
        EXPECT_EQ(std::vector<std::string>{"Custom"}, PresetList()) << "an empty file gets the widgets as Custom";
        EXPECT_EQ(c.Stored, Row(Stored("Custom"), "Exit weight")) << c.DefaultWeight;
        m_GuiEngine.reset();
    }
}

TEST_F(DZMenuTest, AWeightTypedIntoTheBoxKeepsTheLastValidOne)
{
    EnterWithDefaultZone();
    m_Gui.SelectItem(kWeight, "200lb");
    // 200 lb is 90.7185 kg.
    EXPECT_EQ("90.7185", Row(Menu()->BuildPresetInfo(), "Exit weight"));
    // Text typed over the combos that matches no entry: the last valid weight stays, and the size
    // stays at 220 ft², which is 20.4387 m².
    Widget(kWeight).Text = "175lb";
    Widget(kSize).Text = "big";
    const xml::CNodePtr settings = Menu()->BuildPresetInfo();
    EXPECT_EQ("90.7185", Row(settings, "Exit weight"));
    EXPECT_EQ("20.4387", Row(settings, "Canopy size"));
}

TEST_F(DZMenuTest, ListsOfTheConfigurationAndTheEquipmentAreFilledWhenTheScreenIsFirstUsed)
{
    // Not at the start: the main menu's first picture does not wait for this screen.
    m_Game.Add(DefaultZone());
    // Built but not entered: the lists are still empty here.
    Start();
    EXPECT_TRUE(Widget("wndDropZone/cbAltimeter").Items.empty());
    EXPECT_TRUE(Widget(kWindDirection).Items.empty());

    // Entering fills them; the altimeter names come from the equipment the services load.
    Enter();
    EXPECT_EQ((std::vector<std::string>{"AltimasterIII (feet)", "Neptune"}), Widget("wndDropZone/cbAltimeter").Items);
    EXPECT_EQ((std::vector<std::string>{"Into the wind (Up wind)", "With the wind (Down wind)"}),
              Widget(kWindDirection).Items);
    EXPECT_EQ((std::vector<std::string>{"Student", "Full control range"}), Widget("wndDropZone/cbInputType").Items);
    EXPECT_EQ(std::vector<std::string>{"Home Field"}, Widget(kDropZones).Items);
}

// ---- The shipped presets

TEST_F(DZMenuTest, ShippedPresetsNameTheDefaultDropZoneAndTheShippedAltimeters)
{
    // The shipped presets file is checked against the generated drop zone and the equipment's
    // altimeter names, each preset having 11 Info rows.
    const xml::CNodePtr scene = DefaultZone()->GetChild("scene");
    const std::vector<std::string> altimeters = CMenuServices(Config()).m_Equipment.GetAltimeterNames();
    const xml::CNodePtr presets = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/presets.xml")->GetChild("Presets");
    EXPECT_EQ(kShippedPresets, GuiStates::CPresetsDocument::GetPresetNames(presets));
    xml::ForEachChild(*presets, "Preset", [&](const xml::CNodePtr& preset) {
        const std::string name = preset->GetAttribute("Name")->GetValue();
        EXPECT_EQ(scene->GetAttribute("FullName")->GetValue(), Row(preset, "Drop zone name")) << name;
        EXPECT_EQ(scene->GetChild("GroundLevel")->GetAttribute("Value")->GetValue(), Row(preset, "Drop zone elevation"))
            << name;
        EXPECT_NE(altimeters.end(), std::find(altimeters.begin(), altimeters.end(), Row(preset, "Altimeter"))) << name;
        EXPECT_EQ(11u, preset->GetChildren().count("Info")) << name;
    });
}

// The shipped files agree with each other in either unit system: entering
// keeps the first preset, with nothing stored or written.
TEST_F(DZMenuTest, EnteringWithTheShippedFilesKeepsTheFirstPreset)
{
    // For each system, the services are rebuilt on it and the game mode is reset, so each pass
    // enters a fresh screen and file.
    for (const char* system : {kImperial, kMetric}) {
        UseUnits(system);
        m_Services = std::make_unique<CMenuServices>(Config());
        m_Game.Reset();
        // Taken before entering, to show that entering writes nothing.
        const std::string before = FileText(PresetsFile());
        EnterWithDefaultZone();
        EXPECT_EQ(kShippedPresets, PresetList()) << system;
        EXPECT_EQ("On target, 8mph wind", Selected(kPresets)) << system;
        EXPECT_EQ(before, FileText(PresetsFile())) << system;
        m_GuiEngine.reset();
    }
}

// ---- Matching, storing and deleting

TEST_F(DZMenuTest, ChangedSettingsAreStoredAsCustomWhenTheTabChanges)
{
    // The fixture's default units show feet here: 250 ft is the 76.2 m stored below. The tab's
    // event is what stores the changed settings.
    EnterWithDefaultZone();
    Widget(kAltitude).SpinnerValue = 250.0f; // ft
    Click("wndDropZone/tcSections");

    // Custom moves from its shipped place to the end of the list.
    std::vector<std::string> expected = kShippedPresets;
    expected.erase(std::find(expected.begin(), expected.end(), "Custom"));
    expected.push_back("Custom");
    EXPECT_EQ(expected, PresetList());
    EXPECT_EQ("Custom", Selected(kPresets));
    EXPECT_EQ("76.2", Row(Stored("Custom"), "Altitude"));
    EXPECT_NEAR(250.0f, Widget(kAltitude).SpinnerValue, 0.001f) << "applying Custom keeps the widgets";

    // Written at once, whole.
    const xml::CNodePtr file = xml::LoadXmlFile(PresetsFile())->GetChild("Presets");
    EXPECT_EQ(expected, GuiStates::CPresetsDocument::GetPresetNames(file));

    // Changing tab again with settings that match Custom leaves the list in the same order.
    Click("wndDropZone/tcSections");
    EXPECT_EQ(expected, PresetList()) << "settings that match stay as they are";
}

// A preset whose values the widgets cannot take reads back unlike itself:
// merely opening the menu rewrote the user's file and its "Custom".
TEST_F(DZMenuTest, OpeningTheMenuWritesNoPresetsUntilTheUserSaves)
{
    // The file is edited as text so the values are exactly "1e39" and "nan". The character after
    // the opening quote tells the wind row from the altitude row.
    m_Services = std::make_unique<CMenuServices>(Config());
    std::string text = FileText(PresetsFile());
    for (const std::string& row : {std::string("\"Wind strength\" Units=\"Speed\">"),
                                   std::string("\"Altitude\" Units=\"Distance\">")}) {
        const std::size_t at = text.find(row);
        ASSERT_NE(std::string::npos, at) << row;
        const std::size_t value = at + row.size();
        // Replaces the text between the row's closing `>` and the next `<`, which is the row's
        // value.
        text.replace(value, text.find('<', value) - value, row[1] == 'W' ? "1e39" : "nan");
    }
    std::ofstream(PresetsFile()) << text;

    // Damaged values bring up a box on entering, so the test goes past it.
    EnterPastTheBox();
    EXPECT_EQ("Custom", Selected(kPresets)) << "the widgets read back unlike the damaged preset";
    EXPECT_EQ(text, FileText(PresetsFile())) << "opening the menu writes nothing";

    SavePresetAs("Mine");
    EXPECT_NE(std::string::npos, FileText(PresetsFile()).find("\"Mine\"")) << "saving writes the file";
}

// Numbers of a preset the widgets cannot take (no number, or beyond a
// spinner's range) were replaced with only a log line: the user is told in a
// box which ones and what is used instead, once, and the file stays as it is.
TEST_F(DZMenuTest, AnUnusablePresetValueIsNamedInABoxOnceWithWhatIsUsedInstead)
{
    // Four unusable values in the first preset: out of range, not a number, beyond the spinner,
    // and not a weight at all.
    UseUnits(kMetric);
    m_Services = std::make_unique<CMenuServices>(Config());
    const xml::CNodePtr file = xml::LoadXmlFile(PresetsFile())->GetChild("Presets");
    const xml::CNodePtr first = file->GetChild("Preset");
    first->GetChildById("Info", "Wind strength", "Name,Id")->SetValue("1e39");
    first->GetChildById("Info", "Altitude", "Name,Id")->SetValue("nan");
    first->GetChildById("Info", "Distance to target at altitude", "Name,Id")->SetValue("5000");
    first->GetChildById("Info", "Exit weight", "Name,Id")->SetValue("heavy");
    // The file is rewritten, and its text is taken after the save so the later comparison is
    // against it.
    ASSERT_TRUE(xml::SaveXmlFile(PresetsFile(), file));
    const std::string text = FileText(PresetsFile());
    m_Game.Add(DefaultZone());
    Start();
    GuiStates::GoToMainMenu(*m_GuiEngine);
    Click("wndMainMenu/btnStart");

    const auto* box = dynamic_cast<GuiStates::CMessageBoxState*>(m_GuiEngine->GetCurrentState());
    // Fatal, because GetText is read from the box.
    ASSERT_NE(nullptr, box) << "the box is shown once the screen is whole";
    const std::string preset = "Preset \"On target, 8mph wind\" Info ";
    // The box names each value in this order, with the value used instead in the user's units, and
    // ends by saying the file is kept.
    EXPECT_EQ("The file " + PresetsFile() + " has values that cannot be used:\n" + preset +
                  "\"Wind strength\" was '1e39', not one the menu can take; 12.9km/h is used.\n" + preset +
                  "\"Exit weight\" was 'heavy', not one the menu can take; 73kg is used.\n" + preset +
                  "\"Altitude\" was 'nan', not one the menu can take; 61.0m is used.\n" + preset +
                  "\"Distance to target at altitude\" was '5000', not one the menu can take; 250.0m is used.\n"
                  "The file keeps them until you save that preset.",
              box->GetText());
    Click("wndMessageBox/btnClose");
    ASSERT_EQ(Menu(), m_GuiEngine->GetCurrentState());

    SelectPreset("Long spot");
    // Choosing the damaged preset again puts up no second box.
    SelectPreset("On target, 8mph wind");
    EXPECT_EQ(Menu(), m_GuiEngine->GetCurrentState()) << "each preset is named once";
    // One "Displaying wndMessageBox" log line in the whole test means the box was shown once.
    EXPECT_EQ(1, std::count(m_Log.m_Lines.begin(), m_Log.m_Lines.end(), "Displaying wndMessageBox"));
    EXPECT_EQ(text, FileText(PresetsFile())) << "nothing is written that the user did not save";
}

TEST_F(DZMenuTest, StoringUnderAnExistingNameReplacesItAndMovesItLast)
{
    // Only the wind direction differs from the first preset when it is stored under an existing
    // name.
    EnterWithDefaultZone();
    m_Gui.SelectItem(kWindDirection, "With the wind (Down wind)");
    SavePresetAs("No wind");

    const std::vector<std::string>& names = PresetList();
    // Same number of presets: the old entry is replaced, not joined by a second one.
    EXPECT_EQ(kShippedPresets.size(), names.size());
    EXPECT_EQ("No wind", names.back());
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "No wind"));
    EXPECT_EQ("No wind", Selected(kPresets));
    EXPECT_EQ("With the wind (Down wind)", Row(Stored("No wind"), "Wind direction"));
    // 128.016 m, which is 420 ft, comes from the widgets, which still hold the first preset's
    // distance.
    EXPECT_EQ("128.016", Row(Stored("No wind"), "Distance to target at altitude")) << "the widgets, not the old preset";
}

TEST_F(DZMenuTest, BlanksAroundAPresetNameAreNotPartOfIt)
{
    // A name that looks like a listed one is that one: a second row alike
    // could not be told from it.
    EnterWithDefaultZone();
    m_Gui.SelectItem(kWindDirection, "With the wind (Down wind)");
    // Leading and trailing blanks and a tab are trimmed, so this replaces "No wind".
    SavePresetAs(" No wind \t");
    EXPECT_EQ("No wind", m_Gui.GetText(kPresetName)) << "the box shows the name stored";
    const std::vector<std::string>& names = PresetList();
    EXPECT_EQ(kShippedPresets.size(), names.size());
    EXPECT_EQ("No wind", names.back());
    EXPECT_EQ("With the wind (Down wind)", Row(Stored("No wind"), "Wind direction"));
    // The file holds no name with a leading blank.
    EXPECT_EQ(std::string::npos, FileText(PresetsFile()).find("Name=\" No wind")) << FileText(PresetsFile());

    SavePresetAs("  Far  and  gusty ");
    EXPECT_EQ("Far  and  gusty", PresetList().back()) << "blanks within the name stay";
}

TEST_F(DZMenuTest, ABlankPresetNameOrTheMenusOwnIsRefused)
{
    // Each name paired with the text of the box that refuses it; " Custom " is refused as Custom
    // once trimmed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"  \t", "Type a name for the preset before saving it."},
        // Stored over at the next change of a setting, it would be lost.
        {"Custom", "\"Custom\" holds the settings of the moment and changes with them. "
                   "Choose another name for the preset."},
        {" Custom ", "\"Custom\" holds the settings of the moment and changes with them. "
                     "Choose another name for the preset."},
    };
    EnterWithDefaultZone();
    // Refused saves write nothing, so each case is compared with the file as it was on entering.
    const std::string before = FileText(PresetsFile());
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        SavePresetAs(name);
        const auto* box = dynamic_cast<GuiStates::CMessageBoxState*>(m_GuiEngine->GetCurrentState());
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(message, box->GetText());
        EXPECT_EQ(kShippedPresets, PresetList());
        EXPECT_EQ(before, FileText(PresetsFile()));
        // Closes the box so the next case saves from the menu.
        m_GuiEngine->PopState();
    }
}

TEST_F(DZMenuTest, DeletingSelectsAndAppliesTheFirstAndTheLastLeavesCustom)
{
    UseUnits(kMetric);
    EnterWithDefaultZone();
    // In metric, Long spot puts 149.352 m in the target distance.
    SelectPreset("Long spot");
    EXPECT_NEAR(149.352f, Widget(kTargetDistance).SpinnerValue, 0.001f);
    Click("wndDropZone/btnDeletePreset");
    EXPECT_EQ(kShippedPresets.size() - 1, PresetList().size());
    // After a deletion the first preset is selected and applied, bringing back its 128.016 m.
    EXPECT_EQ("On target, 8mph wind", Selected(kPresets));
    EXPECT_NEAR(128.016f, Widget(kTargetDistance).SpinnerValue, 0.001f);

    // Deletes down to a single preset; the widgets are changed before the last one goes.
    while (PresetList().size() > 1)
        Click("wndDropZone/btnDeletePreset");
    Widget(kAltitude).SpinnerValue = 90.0f;
    Click("wndDropZone/btnDeletePreset");
    EXPECT_EQ(std::vector<std::string>{"Custom"}, PresetList()) << "an empty list takes the widgets at once";
    EXPECT_EQ("Custom", Selected(kPresets));
    // Deleting the last preset leaves only Custom, holding the widgets' 90 m at once.
    EXPECT_EQ("90", Row(Stored("Custom"), "Altitude"));
}

TEST_F(DZMenuTest, AStoredPresetIsReadBackAtTheNextStart)
{
    EnterWithDefaultZone();
    // 700 ft is the 213.36 m stored.
    Widget(kTargetDistance).SpinnerValue = 700.0f; // ft
    m_Gui.SetChecked(kRandomWind, true);
    SavePresetAs("Far and gusty");
    const std::string stored = FileText(PresetsFile());

    m_GuiEngine.reset();
    // Clears the fake list, so what Enter shows can only come from the presets file.
    m_Gui.SetItems(kPresets, {}, 0);
    Enter();
    EXPECT_EQ("Far and gusty", PresetList().back());
    const xml::CNodePtr preset = Stored("Far and gusty");
    EXPECT_EQ("213.36", Row(preset, "Distance to target at altitude"));
    EXPECT_EQ("1", Row(preset, "Random wind"));
    EXPECT_EQ("Home Field", Row(preset, "Drop zone name"));
    // The zone's values come from Home Field, whose elevation is 30.
    EXPECT_EQ("30", Row(preset, "Drop zone elevation"));
    EXPECT_EQ(stored, FileText(PresetsFile())) << "nothing changed, nothing written";
}

TEST_F(DZMenuTest, AFailedWriteKeepsTheOldFileAndThePresetsAndSaysSo)
{
    EnterWithDefaultZone();
    const boost::filesystem::path file = PresetsFile();
    // A hard link keeps the old file's content reachable under a second name, whatever replaces
    // the first name.
    const boost::filesystem::path kept = m_Services->m_Folder.File("kept.xml");
    boost::filesystem::create_hard_link(file, kept);
    const std::string before = FileText(PresetsFile());
    // Root may write into a read-only folder: the temporary file's name is taken too.
    boost::filesystem::create_directory(file.string() + ".tmp");
    // Folder read-only, and a directory in place of the temporary file, so the write fails either
    // way.
    boost::filesystem::permissions(file.parent_path(), boost::filesystem::owner_read | boost::filesystem::owner_exe);

    SavePresetAs("Mine");
    // Permissions are restored right after the save, before any assertion can end the test and
    // leave the folder unwritable for cleanup.
    boost::filesystem::permissions(file.parent_path(), boost::filesystem::owner_all);

    // The box says why: a folder stands where the file's temporary copy goes.
    const std::string failure = "The presets could not be saved in " + PresetsFile() +
                                " (Is a directory). Your changes are kept until the program ends.";
    EXPECT_TRUE(m_Log.Has("Error: " + failure));
    const auto* box = dynamic_cast<GuiStates::CMessageBoxState*>(m_GuiEngine->GetCurrentState());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(failure, box->GetText());
    EXPECT_EQ(before, FileText(PresetsFile()));
    EXPECT_EQ(before, FileText(kept.string()));
    // The new preset is still in the menu's memory, last.
    EXPECT_EQ("Mine", Menu()->GetPresets().GetNames().back()) << "kept in memory";
}

// Jump stores changed settings as "Custom" and starts the jump, which takes
// the menu and a box over it away: the failed save is the engine's notice,
// told when the menus are back.
TEST_F(DZMenuTest, AFailedWriteAsAJumpStartsIsToldAfterIt)
{
    EnterWithDefaultZone();
    const std::string before = FileText(PresetsFile());
    // The temporary file's name is taken by a folder, so writing Custom fails while the jump goes
    // ahead.
    boost::filesystem::create_directory(PresetsFile() + ".tmp");
    // Changing a setting makes Jump store Custom.
    m_Gui.SetSpinnerValue(kAltitude, 90.0f);
    Jump();
    // The jump still starts: the game mode is the current state.
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    // The failure is handed to the engine as a notice rather than shown in a box.
    EXPECT_EQ(std::vector<std::string>{"The presets could not be saved in " + PresetsFile() +
                                       " (Is a directory). Your changes are kept until the program ends."},
              m_Engine.TakeNotices());
    EXPECT_EQ(before, FileText(PresetsFile()));
}

// ---- Applying presets

TEST_F(DZMenuTest, APresetSetsTheWidgetsAndShowsItsDescription)
{
    EnterWithDefaultZone();
    SelectPreset("Long spot");
    // 149.352 m is 490 ft, and 3.57632 m/s is 8 mph.
    EXPECT_NEAR(490.0f, Widget(kTargetDistance).SpinnerValue, 0.01f) << "149.352 m in feet";
    EXPECT_NEAR(8.0f, Widget(kWindStrength).SpinnerValue, 0.001f) << "3.57632 m/s in mph";
    const std::string description = Widget(kDescription).Text;
    // Eleven newlines, one ending each row of the description.
    EXPECT_EQ(11, std::count(description.begin(), description.end(), '\n')) << description;
    EXPECT_EQ(0u, description.find("Drop zone name: Home Field\nWind strength: 8.0mph\n")) << description;
    EXPECT_NE(std::string::npos, description.find("\nExit weight: 160lb\nCanopy size: 220ft2\n")) << description;
    // The description ends with the elevation: 30 m is 98.4 ft.
    const std::string last = "Drop zone elevation: 98.4ft\n";
    EXPECT_EQ(description.size() - last.size(), description.rfind(last)) << description;

    Click("wndDropZone/tcSections");
    // After the tab change Long spot stays chosen, because 8 mph converts back to the stored
    // 3.57632 and so matches.
    EXPECT_EQ("Long spot", Selected(kPresets)) << "8 mph converts back to the stored 3.57632";
}

TEST_F(DZMenuTest, AnAltitudeBelowTheMinimumIsRaisedOnTheSpinnerOnly)
{
    UseUnits(kMetric);
    // Started before entering, so the menu's stored preset can be changed before the screen
    // applies it.
    Start();
    const xml::CNodePtr low = Stored("Short spot");
    low->GetChildById("Info", "Altitude", "Name,Id")->SetValue("10");
    m_Game.Add(DefaultZone());
    Enter();
    SelectPreset("Short spot");
    // 10 m is below the spinner's minimum, so the spinner shows 25 while the stored preset keeps
    // 10.
    EXPECT_FLOAT_EQ(25.0f, Widget(kAltitude).SpinnerValue);
    EXPECT_EQ("10", Row(Stored("Short spot"), "Altitude"));

    // Nor is a preset saved with a number no jump takes (a box emptied or typed below its range).
    m_Gui.SetSpinnerValue(kAltitude, -5.0f);
    SavePresetAs("Low");
    EXPECT_EQ("25", Row(Stored("Low"), "Altitude"));
}

// A damaged preset sets what it can; the screen stays usable and the widgets
// become "Custom".
TEST_F(DZMenuTest, APresetWithAMissingRowOrABadNumberAppliesTheRest)
{
    UseUnits(kMetric);
    m_Services = std::make_unique<CMenuServices>(Config());
    const xml::CNodePtr file = xml::LoadXmlFile(PresetsFile())->GetChild("Presets");
    const xml::CNodePtr first = file->GetChild("Preset");
    // One row removed, one not a number, and one valid value of 150 m.
    first->RemoveChild(first->GetChildById("Info", "Altitude", "Name,Id"));
    first->GetChildById("Info", "Wind strength", "Name,Id")->SetValue("fast");
    first->GetChildById("Info", "Distance to target at altitude", "Name,Id")->SetValue("150");
    ASSERT_TRUE(xml::SaveXmlFile(PresetsFile(), file));

    EnterPastTheBox();
    // The missing row and the bad number are each logged as a warning, and the rest is applied.
    EXPECT_TRUE(m_Log.Has("Warning: Preset 'On target, 8mph wind' has no row 'Altitude'"));
    EXPECT_TRUE(m_Log.HasContaining("Warning: Preset 'On target, 8mph wind', row 'Wind strength' is not applied: "));
    EXPECT_FLOAT_EQ(150.0f, Widget(kTargetDistance).SpinnerValue);
    EXPECT_EQ("Custom", Selected(kPresets));
    EXPECT_EQ("150", Row(Stored("Custom"), "Distance to target at altitude"));

    SelectPreset("On target, 8mph wind");
    // The description shows the raw text of the bad row.
    EXPECT_NE(std::string::npos, Widget(kDescription).Text.find("\nWind strength: fast\n"));
}

// A row without a Name first in its preset (a note added by hand) costs only
// itself: the preset's named rows are found and set the widgets.
TEST_F(DZMenuTest, ARowWithoutANameFirstInAPresetHidesNoneOfTheOthers)
{
    UseUnits(kMetric);
    m_Services = std::make_unique<CMenuServices>(Config());
    std::string text = FileText(PresetsFile());
    const std::string head = "<Preset Name=\"On target, 8mph wind\">";
    // An Info without a Name is put before every named row of the first preset.
    text.replace(text.find(head), head.size(), head + "<Info>My own note</Info>");
    // The first preset's distance to the target, 128.016 m as shipped.
    text.replace(text.find(">128.016<"), 9, ">150<");
    std::ofstream(PresetsFile()) << text;

    EnterWithDefaultZone();
    EXPECT_FLOAT_EQ(150.0f, Widget(kTargetDistance).SpinnerValue);
    // None of the named rows is reported missing.
    EXPECT_FALSE(m_Log.HasContaining("has no row"));
    EXPECT_NE(std::string::npos, Widget(kDescription).Text.find("\nDistance to target at altitude: 150.0m\n"))
        << Widget(kDescription).Text;
}

// A preset matches settings that hold each of its rows, so one without a row
// the jump records (an older or hand-edited file) stays chosen: its jump
// records the widgets' value in that row's place.
TEST_F(DZMenuTest, APresetWithoutARowTheJumpRecordsStillJumps)
{
    UseUnits(kMetric);
    m_Services = std::make_unique<CMenuServices>(Config());
    const xml::CNodePtr file = xml::LoadXmlFile(PresetsFile())->GetChild("Presets");
    const xml::CNodePtr first = file->GetChild("Preset");
    // The first preset loses two rows that the jump records.
    for (const char* row : {"Drop zone elevation", "Canopy size"})
        first->RemoveChild(first->GetChildById("Info", row, "Name,Id"));
    ASSERT_TRUE(xml::SaveXmlFile(PresetsFile(), file));

    EnterWithDefaultZone();
    // The preset still matches the widgets, so it stays chosen.
    ASSERT_EQ("On target, 8mph wind", Selected(kPresets));
    Jump();
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    const xml::CNodePtr preset = ScenePreset("Home Field");
    EXPECT_EQ("On target, 8mph wind", Row(preset, "Configuration"));
    // The jump records the widgets' values in the missing rows: 30 m and 20.4387 m².
    EXPECT_EQ("30", Row(preset, "Drop zone elevation"));
    EXPECT_EQ("20.4387", Row(preset, "Canopy size"));
}

// ---- Screen life

TEST_F(DZMenuTest, EachClickRunsItsHandlerOnceAfterEnteringTwice)
{
    EnterWithDefaultZone();
    // Back to the main menu and Start again enters the screen a second time.
    Click("wndDropZone/btnBack");
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), m_GuiEngine->GetCurrentState());
    Click("wndMainMenu/btnStart");
    // An empty name shows exactly one box; handlers registered twice would show two.
    SavePresetAs("");
    EXPECT_EQ(1, std::count(m_Log.m_Lines.begin(), m_Log.m_Lines.end(), "Displaying wndMessageBox"));
}

TEST_F(DZMenuTest, DropZonesAreCopiedAgainAtEveryEnterOnlyWhenAsked)
{
    // "0" then "1". The game mode is reset and the engine built anew in each pass, with Meadow
    // added only after Start.
    for (const char* reload : {"0", "1"}) {
        SetConfigString(Config(), "Switches->>ReloadDZs", reload);
        m_Game.Reset();
        m_Game.Add(Zone(kRidge));
        Start();
        m_Game.Add(Zone(kMeadow));
        Enter();
        // Only with ReloadDZs 1 is the zone added after Start listed.
        const std::vector<std::string> expected =
            reload == std::string("1") ? std::vector<std::string>{"Ridge Field", "Meadow"}
                                       : std::vector<std::string>{"Ridge Field"};
        EXPECT_EQ(expected, Widget(kDropZones).Items) << "ReloadDZs " << reload;
        m_GuiEngine.reset();
    }
}

// ---- Jump

TEST_F(DZMenuTest, JumpStartsDistanceShortOfTheTargetAtTheAltitude)
{
    UseUnits(kMetric);
    m_Game.Add(Zone(kRidge));
    m_Game.Add(Zone(kMeadow));
    // Both zones are listed, and Ridge Field, the first added, is selected.
    Enter();
    // The first preset names a drop zone the game does not have: the widgets
    // keep Ridge Field and become "Custom", with the preset's 128.016 m and 60.96 m.
    ASSERT_EQ("Ridge Field", Selected(kDropZones));
    Jump();
    EXPECT_EQ(GuiStates::CInGameMenuState::GetSingleton(), m_GuiEngine->GetCurrentState());
    EXPECT_EQ(&m_Game, m_Engine.GetCurrentState());
    EXPECT_EQ(m_Game.m_DropZones.at("Ridge Field"), m_Game.m_Current);

    const xml::CNodePtr preset = ScenePreset("Ridge Field");
    const CVector start = preset->GetChild("Jumper")->GetAttribute("Position")->GetValue<CVector>();
    // The start is 128.016 m short of the target at x = 100, at x = −28.016. It is at the altitude
    // of 60.96 m itself, not offset by the ground's 12 or the target's 5, and on the target's z of
    // 40.
    EXPECT_NEAR(-28.016f, start.x, 1e-4f);
    EXPECT_NEAR(60.96f, start.y, 1e-4f);
    EXPECT_NEAR(40.0f, start.z, 1e-4f);
    EXPECT_EQ("3.57632", preset->GetChild("Wind")->GetChild("Region")->GetAttribute("Speed")->GetValue());
    EXPECT_EQ("1, 2, 3", preset->GetChild("Camera")->GetAttribute("Pos")->GetValue()) << "the zone's camera";
    EXPECT_EQ("camera_script1", preset->GetChild("Camera")->GetAttribute("Type")->GetValue());

    std::vector<std::string> rows;
    xml::ForEachChild(*preset, "Info",
                      [&](const xml::CNodePtr& info) { rows.push_back(info->GetAttribute("Name")->GetValue()); });
    // The jump's Info rows in the order written.
    EXPECT_EQ((std::vector<std::string>{"Configuration", "Drop zone name", "Wind direction", "Altitude",
                                        "Distance to target at altitude", "Canopy size", "Exit weight",
                                        "Input type", "Drop zone elevation", "Altimeter"}),
              rows);
    EXPECT_EQ("Custom", Row(preset, "Configuration"));
    EXPECT_EQ("Ridge Field", Row(preset, "Drop zone name"));
    EXPECT_EQ("12", Row(preset, "Drop zone elevation"));

    // Without a target and a camera of its own.
    m_Engine.PopState();
    GuiStates::GoToDZSelection(*m_GuiEngine);
    // Meadow has no target, so the distance is measured from the origin. It has no camera either,
    // so the one written is 300, 60, 170.
    m_Gui.SelectItem(kDropZones, "Meadow");
    Jump();
    const xml::CNodePtr meadow = ScenePreset("Meadow");
    EXPECT_EQ("-128.016,60.96,0", meadow->GetChild("Jumper")->GetAttribute("Position")->GetValue());
    EXPECT_EQ("300, 60, 170", meadow->GetChild("Camera")->GetAttribute("Pos")->GetValue());
    EXPECT_EQ("Meadow", Row(meadow, "Drop zone name")) << "a drop zone changed beside the tabs still counts";
}

// Whichever way the wind blows, the jump starts on final: the distance
// downwind of the target, heading into the wind and so toward the target.
TEST_F(DZMenuTest, JumpStartsDownwindOfTheTargetHeadingIntoTheWind)
{
    // Into the wind starts at 100 − 128.016 = −28.016; with the wind at 100 + 128.016 = 228.016.
    const struct
    {
        const char* Direction;
        CVector Start;
    } cases[] = {
        {"Into the wind (Up wind)", {-28.016f, 60.96f, 40.0f}},
        {"With the wind (Down wind)", {228.016f, 60.96f, 40.0f}},
    };
    UseUnits(kMetric);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Direction);
        m_Game.Reset();
        m_Game.Add(Zone(kRidge));
        // Each case pops the previous jump's state, if any, so Enter starts from the menus.
        m_Engine.PopState();
        Enter();
        m_Gui.SelectItem(kWindDirection, c.Direction);
        Jump();
        const xml::CNodePtr jumper = ScenePreset("Ridge Field")->GetChild("Jumper");
        const CVector start = jumper->GetAttribute("Position")->GetValue<CVector>();
        EXPECT_NEAR(c.Start.x, start.x, 1e-3f);
        EXPECT_NEAR(c.Start.y, start.y, 1e-3f);
        EXPECT_NEAR(c.Start.z, start.z, 1e-3f);
        const CVector wind =
            ScenePreset("Ridge Field")->GetChild("Wind")->GetChild("Region")->GetAttribute("Direction")->GetValue<CVector>();
        // The body faces +x unturned.
        const CVector heading = jumper->GetAttribute("Orientation")->GetValue<CQuaternion>() * CVector(1, 0, 0);
        // A unit heading opposite a unit wind gives a dot product of −1.
        EXPECT_NEAR(-1.0f, heading.Dot(wind), 1e-4f) << "not into the wind";
        EXPECT_NEAR(0.0f, heading.y, 1e-4f);
        const CVector toTarget = CVector(100.0f, 60.96f, 40.0f) - start;
        // The cosine of the angle between the heading and the line to the target at the start's
        // height is above 0.9999.
        EXPECT_GT(heading.Dot(toTarget) / toTarget.Length(), 0.9999f) << "not toward the target";
        m_GuiEngine.reset();
    }
}

// Where the jump starts in the aircraft, it leaves at the aircraft's height:
// the menu shows that altitude whatever preset is chosen, and the jump
// records it.
TEST_F(DZMenuTest, TheAircraftEditionsShowAndRecordTheAircraftsHeight)
{
    std::vector<std::string> aircraftEditions;
    // Editions that use this menu and whose jumper does not start in CanopyRide. The start state
    // is read from the preset, falling back to the jumper states' default.
    xml::ForEachChild(*LoadDefaultConfig()->GetChild("Application"), "AvailableEdition",
                      [&](const xml::CNodePtr& edition) {
                          const xml::CNodePtr config = LoadDefaultConfig(edition->GetValue());
                          if (config->GetChild("Application")->GetChild("DropZones")->GetAttribute("DZSelection")
                                      ->GetValue() == "DZMenuState" &&
                              GetConfigString(config, "Configuration->Preset->Jumper->>StartState",
                                              GetConfigString(config, "Jumper->JumperStates->>StartState", "")) !=
                                  "CanopyRide")
                              aircraftEditions.push_back(edition->GetValue());
                      });
    ASSERT_FALSE(aircraftEditions.empty());
    for (const std::string& edition : aircraftEditions) {
        SCOPED_TRACE(edition);
        // Each edition's own configuration, with the units set on it, then the services and the
        // game mode reset so entering rebuilds both.
        m_App.m_Config = LoadDefaultConfig(edition);
        UseUnits(kMetric);
        // The aircraft's height is the y of its Altitude vector.
        const float aircraft = Config()->GetChild("Airplane")->GetAttribute("Altitude")->GetValue<CVector>().y;
        m_Services.reset();
        m_Game.Reset();
        m_Engine.PopState();
        EnterWithDefaultZone();
        ASSERT_TRUE(m_Game.m_DropZones.at("Home Field")->GetTree()->GetChild("scene")->HasChild("Airplane"));
        for (const std::string& name : kShippedPresets) {
            SCOPED_TRACE(name);
            const std::string before = FileText(PresetsFile());
            SelectPreset(name);
            EXPECT_NEAR(aircraft, Widget(kAltitude).SpinnerValue, 1e-3f);
            std::ostringstream shown;
            shown << "\nAltitude: " << std::fixed << std::setprecision(1) << aircraft << "m\n";
            EXPECT_NE(std::string::npos, Widget(kDescription).Text.find(shown.str())) << Widget(kDescription).Text;
            // Turned down, it goes back up at the jump.
            m_Gui.SetSpinnerValue(kAltitude, aircraft / 2.0f);
            Jump();
            EXPECT_NEAR(aircraft, std::stof(Row(ScenePreset("Home Field"), "Altitude")), 1e-3f);
            // The preset's own altitude does not apply here: it stays chosen, and no "Custom" is written.
            EXPECT_EQ(name, Selected(kPresets));
            EXPECT_EQ(before, FileText(PresetsFile()));
            // Pops the game and returns to the menu for the next preset.
            m_Engine.PopState();
            GuiStates::GoToDZSelection(*m_GuiEngine);
        }
        m_GuiEngine.reset();
    }
}

TEST_F(DZMenuTest, JumpWritesTheWindOfTheWidgets)
{
    // TemplateHasRandomSpeed puts a RandomSpeed element into the configuration's wind template.
    // The jump must keep it only when Random wind is checked.
    const struct
    {
        bool TemplateHasRandomSpeed;
        bool Random;
        const char* Direction;
    } cases[] = {
        {true, false, "Into the wind (Up wind)"},
        {false, true, "With the wind (Down wind)"},
        {true, true, "Into the wind (Up wind)"},
    };
    for (const auto& c : cases) {
        // A fresh default configuration for each case, so one case's template change does not
        // reach the next.
        m_App.m_Config = LoadDefaultConfig();
        if (c.TemplateHasRandomSpeed)
            SetConfigString(Config(), "Configuration->Preset->Wind->Region->RandomSpeed", "");
        m_Services.reset();
        m_Game.Reset();
        m_Game.Add(Zone(kMeadow));
        m_Engine.PopState();
        Enter();
        m_Gui.SetChecked(kRandomWind, c.Random);
        m_Gui.SelectItem(kWindDirection, c.Direction);
        Jump();
        const xml::CNodePtr wind = ScenePreset("Meadow")->GetChild("Wind")->GetChild("Region");
        EXPECT_EQ(c.Random ? 1u : 0u, wind->GetChildren().count("RandomSpeed")) << c.Direction;
        // With the wind gives direction 1, 0, 0; into the wind gives −1, 0, 0.
        EXPECT_EQ(c.Direction == std::string("With the wind (Down wind)") ? "1, 0, 0" : "-1, 0, 0",
                  GetConfigString(ScenePreset("Meadow"), "Wind->Region->>Direction", ""));
        m_GuiEngine.reset();
    }
}

TEST_F(DZMenuTest, AZonesOwnPresetReplacesTheBuiltPartsAndOnePresetRemains)
{
    m_Game.Add(Zone(kHill));
    Enter();
    Jump();
    const xml::CNode& scene = *m_Game.m_DropZones.at("Hill")->GetWorkingTree()->GetChild("scene");
    // One Preset in the scene: the zone's own, with the built parts replaced.
    EXPECT_EQ(1u, scene.GetChildren().count("Preset"));
    const xml::CNodePtr preset = ScenePreset("Hill");
    EXPECT_EQ(1u, preset->GetChildren().count("Jumper"));
    EXPECT_EQ("7, 8, 9", preset->GetChild("Jumper")->GetAttribute("Position")->GetValue());
    EXPECT_TRUE(preset->HasChild("Wind"));
    // The jumper is the file's (7, 8, 9), with the built wind and 10 Info rows added.
    EXPECT_EQ(10u, preset->GetChildren().count("Info"));
    EXPECT_FALSE(m_Game.m_DropZones.at("Hill")->GetTree()->GetChild("scene")->GetChild("Preset")->HasChild("Info"))
        << "the file's own tree stays as read";

    // A second jump on the same working tree still ends with one.
    m_Engine.PopState();
    GuiStates::GoToDZSelection(*m_GuiEngine);
    // A second jump on the same working tree still leaves one Preset with 10 rows.
    Jump();
    EXPECT_EQ(1u, scene.GetChildren().count("Preset"));
    EXPECT_EQ(10u, ScenePreset("Hill")->GetChildren().count("Info"));
}

TEST_F(DZMenuTest, AnUnknownDropZoneChangesNothing)
{
    m_Game.Add(Zone(kRidge));
    Enter();
    // A name typed into the combo that matches no zone.
    Widget(kDropZones).Text = "Nowhere";
    try {
        Jump();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
        // The exception's text, as the menu throws it.
        EXPECT_STREQ("DZ 'Nowhere' can not be loaded ", e.what());
    }
    // No zone became current, no Preset was written and no game state was pushed.
    EXPECT_EQ(nullptr, m_Game.m_Current);
    EXPECT_FALSE(m_Game.m_DropZones.at("Ridge Field")->GetWorkingTree()->GetChild("scene")->HasChild("Preset"));
    EXPECT_EQ(Menu(), m_GuiEngine->GetCurrentState());
    EXPECT_FALSE(m_Engine.HasStates());
}

TEST_F(DZMenuTest, UnreadableDropZonesAreNamedOnceAndNoPresetIsWrittenWithoutADropZone)
{
    const std::string unreadable = "../data/Skorvel/HomeField.dz: line 3, char 1: expected end of tag 'scene'";
    // The fake game mode reports one unreadable file and no zone.
    m_Game.m_Unreadable = {unreadable};
    Start();
    const std::string presets = FileText(PresetsFile());
    auto box = [this]() -> const GuiStates::CMessageBoxState* {
        return dynamic_cast<GuiStates::CMessageBoxState*>(m_GuiEngine->GetCurrentState());
    };

    GuiStates::GoToMainMenu(*m_GuiEngine);
    Click("wndMainMenu/btnStart");
    // On Start the box names what is missing from the list.
    ASSERT_NE(nullptr, box()) << "the list is shown with what is missing from it";
    EXPECT_EQ("This drop-zone file cannot be read and is not listed:\n" + unreadable, box()->GetText());
    Click("wndMessageBox/btnClose");
    ASSERT_EQ(Menu(), m_GuiEngine->GetCurrentState());

    // With no zone, Jump puts up a box and pushes no state.
    Jump();
    ASSERT_NE(nullptr, box());
    EXPECT_EQ("There is no drop zone to jump into. No drop-zone file can be read:\n" + unreadable, box()->GetText());
    EXPECT_FALSE(m_Engine.HasStates()) << "no level without a drop zone";
    Click("wndMessageBox/btnClose");
    // No Custom is written when there is no drop zone.
    EXPECT_EQ(presets, FileText(PresetsFile())) << "no \"Custom\" without a drop zone";

    // Back and Start again: the same file is not named twice.
    Click("wndDropZone/btnBack");
    Click("wndMainMenu/btnStart");
    // The second Start shows no box for the same file.
    EXPECT_EQ(Menu(), m_GuiEngine->GetCurrentState());
    EXPECT_EQ(presets, FileText(PresetsFile()));
}

TEST_F(DZMenuTest, WithoutAGameModeNoDropZoneIsListedAndJumpSaysSo)
{
    // No game mode: the list is empty, and Jump only logs a warning and leaves the menu as it is.
    m_Engine.m_GameModeState = nullptr;
    Enter();
    EXPECT_TRUE(Widget(kDropZones).Items.empty());
    Jump();
    EXPECT_TRUE(m_Log.Has("Warning: Screen is not available: game mode"));
    EXPECT_EQ(Menu(), m_GuiEngine->GetCurrentState());
    EXPECT_FALSE(m_Engine.HasStates());
}

} // namespace
