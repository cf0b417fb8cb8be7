// The drop-zone menu on the real layout through the GUI service over CEGUI's
// renderer that draws nothing: real spinners, lists and tabs, whose changes
// raise the events the screen listens to, and the default drop zone.

#include <memory>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <gtest/gtest.h>

#include "app/Engine.h"
#include "core/XmlFile.h"
#include "gui/CeguiGUI.h"
#include "gui/WindowResolver.h"
#include "gui/menus/DZMenuState.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/MenuServices.h"
#include "gui/menus/MessageBoxState.h"
#include "gui/menus/TestEngineStates.h"
#include "support/CapturingLogMgr.h"
#include "support/DefaultConfig.h"
#include "support/FakeApplication.h"
#include "support/FakeEventMgr.h"
#include "support/FakeSndMgr.h"

using namespace sds;

namespace {

// The menus started over the shipped configuration and layouts.
class MenusCeguiTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so m_App and its config exist before m_Services
    // reads them, and the log, event and sound fakes exist before any GUI object is made.
    MenusCeguiTest() : m_App(LoadDefaultConfig()), m_Services(m_App.m_Config), m_Renderer(CEGUI::NullRenderer::create())
    {
        // The display size is the pixel base for the layouts' relative sizes, so every pixel width
        // measured below depends on it.
        m_Renderer.setDisplaySize(CEGUI::Sizef(1024.0f, 768.0f));
        CEGUI::System::create(m_Renderer);
        // This relies on System::create having installed CEGUI's default resource provider,
        // because the static_cast is not checked.
        auto* resources =
            static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        // File names given without a group resolve in the run tree's data/gui folder once "gui" is
        // also made the default group.
        resources->setResourceGroupDirectory("gui", SDS_RUN_DIR "/data/gui/");
        resources->setDefaultResourceGroup("gui");
        // The wrapper can only be made after System::create, which is why it is a pointer built in
        // the body rather than an initializer.
        m_Gui = std::make_unique<wrappers::CCeguiGUI>(m_App.GetConfig()->GetChild("GUI"), &m_Renderer);
        // Paths such as "wndDropZone/spAltitude" are looked up under the default context's root
        // window.
        m_Windows.SetRoot(CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow());

        // The game mode gets the shipped Home Field drop zone before the GUI engine exists, so the
        // drop-zone screen can list it.
        m_Engine.m_GameModeState = &m_Game;
        m_Game.Add(xml::LoadXmlFile(SDS_RUN_DIR "/data/Skorvel/HomeField.dz"));
        // Creating the GUI engine is what loads the main menu screen, the only "wnd" window the
        // first test expects to find.
        m_GuiEngine = std::make_unique<CGuiEngine>();
    }

    // Teardown runs in reverse of setup: the GUI engine and wrapper go first, then the CEGUI
    // system, and the renderer it was created over goes last.
    ~MenusCeguiTest() override
    {
        m_GuiEngine.reset();
        m_Gui.reset();
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(m_Renderer);
    }

    // The cast is unchecked, so the path must name a Spinner window.
    CEGUI::Spinner& Spinner(const std::string& path) { return static_cast<CEGUI::Spinner&>(m_Windows.Get(path)); }

    // What a click on the button does in the library.
    void Click(const std::string& path)
    {
        // Firing EventClicked directly runs the handlers subscribed to the click without any mouse
        // input.
        CEGUI::Window& button = m_Windows.Get(path);
        CEGUI::WindowEventArgs args(&button);
        button.fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    }

    std::string SelectedPreset() const { return m_Gui->GetSelectedItem("wndDropZone/lbPresets"); }
    const std::vector<std::string>& Presets() const
    {
        return GuiStates::CDZMenuState::GetSingleton()->GetPresets().GetNames();
    }

    CCapturingLogMgr m_Log;
    CFakeEventMgr m_Events;
    CFakeApplication m_App;
    CFakeSndMgr m_Sound;
    CMenuServices m_Services;
    CTestEngine m_Engine;
    CFakeGameModeState m_Game;
    // This refers to the object that NullRenderer::create returns, and the destructor releases it.
    CEGUI::NullRenderer& m_Renderer;
    std::unique_ptr<wrappers::CCeguiGUI> m_Gui;
    wrappers::CWindowResolver m_Windows;
    std::unique_ptr<CGuiEngine> m_GuiEngine;
};

class DZMenuCeguiTest : public MenusCeguiTest
{
protected:
    // Every DZMenuCeguiTest starts on the drop-zone screen.
    DZMenuCeguiTest() { GuiStates::GoToDZSelection(*m_GuiEngine); }
};

// The main menu's first picture waits only for the screen it shows: the
// settings apply the stored settings without their screen.
TEST_F(MenusCeguiTest, TheStartLoadsOnlyTheScreensItNeeds)
{
    std::vector<std::string> loaded;
    // Only names starting with "wnd" are kept, which drops the library's own tooltip child.
    const CEGUI::Window& root = *m_Windows.GetRoot();
    // The screens, not the library's own tooltip.
    for (size_t i = 0; i < root.getChildCount(); ++i)
        if (root.getChildAtIdx(i)->getName().compare(0, 3, "wnd") == 0)
            loaded.push_back(root.getChildAtIdx(i)->getName().c_str());
    EXPECT_EQ((std::vector<std::string>{"wndMainMenu"}), loaded);

    // Entering the drop-zone selection is what loads and shows wndDropZone.
    GuiStates::GoToDZSelection(*m_GuiEngine);
    EXPECT_TRUE(m_Windows.Get("wndDropZone").isVisible());
    EXPECT_EQ("Into the wind (Up wind)", m_Gui->GetText("wndDropZone/cbWindDirection"));
}

// Imperial units on spinners that show the unit settings' decimals: the first
// preset still reads back as itself.
TEST_F(DZMenuCeguiTest, EnteringKeepsTheFirstPresetOnTheRealWidgets)
{
    EXPECT_TRUE(m_Windows.Get("wndDropZone").isVisible());
    EXPECT_EQ("On target, 8mph wind", SelectedPreset());
    // Entering adds no "Custom" entry because the widgets match the first preset, so the shipped
    // eight stay.
    EXPECT_EQ(8u, Presets().size()) << "nothing stored as Custom";

    CEGUI::Spinner& altitude = Spinner("wndDropZone/spAltitude");
    // These are the imperial altitude range and step; the current value is 200 in these units.
    EXPECT_NEAR(328.084, altitude.getMaximumValue(), 0.01);
    EXPECT_DOUBLE_EQ(0.0, altitude.getMinimumValue());
    EXPECT_DOUBLE_EQ(10.0, altitude.getStepSize());
    EXPECT_NEAR(200.0, altitude.getCurrentValue(), 0.001);
    EXPECT_NEAR(8.0, Spinner("wndDropZone/spWindStrength").getCurrentValue(), 0.001);
    // The edit boxes show one decimal, so 8 reads "8.0".
    EXPECT_EQ("8.0", m_Gui->GetText("wndDropZone/spWindStrength/__auto_editbox__"));
    EXPECT_EQ("200.0", m_Gui->GetText("wndDropZone/spAltitude/__auto_editbox__"));
    EXPECT_EQ("Home Field", m_Gui->GetText("wndDropZone/cbDropZones"));
    EXPECT_EQ("160lb", m_Gui->GetText("wndDropZone/cbWeight"));
    // find returns 0 only when the description begins with the drop zone name line.
    EXPECT_EQ(0u, m_Gui->GetText("wndDropZone/mebPresetDescription").find("Drop zone name: Home Field\n"));
}

// In metric units the presets' values are no whole numbers: each spinner
// shows the value the jump uses, to the unit's decimal, not its whole part,
// and an untouched preset still matches.
TEST_F(DZMenuCeguiTest, MetricSpinnersShowTheValueTheJumpUses)
{
    // Leaving and re-entering the menu fills it again in the new units.
    ASSERT_TRUE(m_Services.m_Units->SelectSystem("Metric (kg, m)"));
    GuiStates::GoToMainMenu(*m_GuiEngine);
    GuiStates::GoToDZSelection(*m_GuiEngine);
    EXPECT_EQ("On target, 8mph wind", SelectedPreset());
    EXPECT_EQ(8u, Presets().size()) << "nothing stored as Custom";
    const struct
    {
        const char* Spinner;
        double Value;
        const char* Shown;
    } spinners[] = {{"wndDropZone/spAltitude", 60.96, "61.0"},
                    {"wndDropZone/spTargetDistance", 128.016, "128.0"},
                    {"wndDropZone/spWindStrength", 12.874752, "12.9"}};
    // Values are checked to within 0.001, and the text is rounded to one decimal: 12.874752 shows
    // as "12.9" and 60.96 as "61.0".
    for (const auto& s : spinners) {
        EXPECT_NEAR(s.Value, Spinner(s.Spinner).getCurrentValue(), 0.001) << s.Spinner;
        EXPECT_EQ(s.Shown, m_Gui->GetText(std::string(s.Spinner) + "/__auto_editbox__")) << s.Spinner;
    }
}

TEST_F(DZMenuCeguiTest, ListAndTabEventsApplyAndMatchPresets)
{
    // Selecting a list row applies that preset to the spinners, so "Long spot" sets the target
    // distance to 490.
    m_Gui->SelectItem("wndDropZone/lbPresets", "Long spot");
    EXPECT_NEAR(490.0, Spinner("wndDropZone/spTargetDistance").getCurrentValue(), 0.01);

    m_Gui->SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabSettings");
    Spinner("wndDropZone/spAltitude").setCurrentValue(250.0);
    // Coming back to the configurations tab compares the widgets with the presets; an altitude of
    // 250 matches none, so "Custom" is appended and selected.
    m_Gui->SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabConfigurations");
    EXPECT_EQ("Custom", Presets().back());
    EXPECT_EQ("Custom", SelectedPreset());
    // The preset stores the converted value "76.2", not the 250 that was shown on the spinner.
    EXPECT_EQ("76.2", GuiStates::CDZMenuState::GetSingleton()
                          ->GetPresets()
                          .FindPreset("Custom")
                          ->GetChildById("Info", "Altitude", "Name,Id")
                          ->GetValue());
}

TEST_F(DZMenuCeguiTest, AJumpToAnUnknownDropZoneIsShownInAMessageBox)
{
    // The typed name matches no drop zone, so the jump handler fails.
    m_Gui->SetText("wndDropZone/cbDropZones", "Nowhere");
    Click("wndDropZone/btnJump");
    // The failure is logged with the widget path, the message goes into a message box, and no game
    // mode or engine state is started.
    EXPECT_TRUE(m_Log.Has("Error: Handling 'wndDropZone/btnJump' failed: DZ 'Nowhere' can not be loaded "));
    EXPECT_NE(nullptr, dynamic_cast<GuiStates::CMessageBoxState*>(m_GuiEngine->GetCurrentState()));
    EXPECT_EQ("DZ 'Nowhere' can not be loaded ", m_Gui->GetText("wndMessageBox/Info"));
    EXPECT_EQ(nullptr, m_Game.m_Current);
    EXPECT_FALSE(m_Engine.HasStates());

    // Closing the box returns to the drop-zone menu state and shows its screen again.
    Click("wndMessageBox/btnClose");
    EXPECT_EQ(GuiStates::CDZMenuState::GetSingleton(), m_GuiEngine->GetCurrentState());
    EXPECT_TRUE(m_Windows.Get("wndDropZone").isVisible());
}

// Every choice of the menu's lists fits its box in either unit system: a
// longer one is drawn cut off under the box's button.
TEST_F(DZMenuCeguiTest, EveryChoiceFitsItsBox)
{
    const char* const boxes[] = {"wndDropZone/cbDropZones", "wndDropZone/cbWindDirection", "wndDropZone/cbWeight",
                                 "wndDropZone/cbSize",      "wndDropZone/cbInputType",     "wndDropZone/cbAltimeter"};
    // Each unit system is selected and the menu re-entered, so the lists hold that system's
    // labels.
    for (const char* system : {"Imperial (lb, ft)", "Metric (kg, m)"}) {
        ASSERT_TRUE(m_Services.m_Units->SelectSystem(system));
        GuiStates::GoToMainMenu(*m_GuiEngine);
        GuiStates::GoToDZSelection(*m_GuiEngine);
        for (const char* box : boxes) {
            auto& combo = static_cast<CEGUI::Combobox&>(m_Windows.Get(box));
            CEGUI::Editbox& edit = *combo.getEditbox();
            // The width is that of the edit box's "TextArea" named area in pixels, which is the
            // room the text has.
            const float width = CEGUI::WidgetLookManager::getSingleton()
                                    .getWidgetLook(edit.getLookNFeel())
                                    .getNamedArea("TextArea")
                                    .getArea()
                                    .getPixelRect(edit)
                                    .getWidth();
            ASSERT_NE(nullptr, edit.getFont()) << box;
            // An empty list would pass the loop below without checking anything.
            ASSERT_GT(combo.getItemCount(), 0u) << system << ", " << box;
            for (size_t i = 0; i < combo.getItemCount(); ++i) {
                const CEGUI::String& text = combo.getListboxItemFromIndex(i)->getText();
                // A choice fits when the font's extent for its text is no wider than that area.
                EXPECT_LE(edit.getFont()->getTextExtent(text), width)
                    << system << ", " << box << ": '" << text << "' is cut off";
            }
        }
    }
}

} // namespace
