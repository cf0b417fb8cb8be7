// The force-field edition's scene screen and its create dialog drawn by
// CEGUI's Ogre renderer over a 3D view, with the shipped scenes, templates and
// units. The pictures are kept in the build tree
// (test-artifacts/forcefields/screen.png and dialog.png) for people to look at.

#include <memory>

#include <CEGUI/CEGUI.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "app/EditionSelection.h"
#include "app/Engine.h"
#include "core/ConfigPath.h"
#include "core/XmlFile.h"
#include "gui/CeguiGUI.h"
#include "gui/WindowResolver.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/MenuServices.h"
#include "gui/menus/TestEngineStates.h"
#include "MenuScreen.h"
#include "OgreTestWindow.h"
#include "ScreenPixels.h"
#include "support/CapturingLogMgr.h"
#include "support/FakeApplication.h"
#include "support/FakeEventMgr.h"
#include "support/FakeSndMgr.h"

using namespace sds;

namespace {

// Folder of this edition's data; the scene files and the templates folder are found by appending
// their names to it, so it must end in a slash.
const std::string kData = SDS_SOURCE_DIR "/data/DovuvUvozeVozediza/";

// Builds the configuration from the shipped conf.xml with the edition switched before
// SelectEdition reads it. The templates path is set afterwards, so the returned tree holds that
// value whatever the selection wrote there.
xml::CNodePtr ScreenshotConfig()
{
    const xml::CNodePtr root = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds");
    root->GetChild("Application")->GetAttribute("Edition")->SetValue("DovuvUvozeVozediza");
    SelectEdition(root);
    SetConfigString(root, "Application->Configs->ForceFieldFunctions->>Path", kData + "templates/");
    return root;
}

// Adds one jump record in the given zone, with a Score row holding the given text and a fixed
// canopy ride time. The description the scene screen builds is read from these rows.
void AddJump(CProfile& profile, std::uint32_t number, const std::string& zone, const char* score)
{
    xml::CNodePtr info(new xml::CNode("Jump", false));
    info->AddChild("Info", score)->AddAttribute("Name", "Score");
    info->AddChild("Info", "41.5")->AddAttribute("Name", "Canopy ride time");
    profile.AddJump(CJumpRecord(number, zone, "jump.trj", CVector::ZERO, CVector::ZERO, info));
}

TEST(ForceFieldsScreenshot, ShowsTheScenesWithTheirScoresAndTheCreateDialog)
{
    // The fake game mode is installed before any scene is added, and everything the screen shows
    // is added before Open builds the GUI.
    CMenuScreen screen(ScreenshotConfig());
    screen.WithGameMode();
    for (const char* scene : {"Crosswind", "Rotor", "Thermals"})
        screen.m_Game.Add(xml::LoadXmlFile(kData + scene + ".ForceFields"));
    // Two Crosswind jumps scored 62 and 80: the description below then counts 2 jumps, a maximum
    // of 80 and an average of (62 + 80) / 2 = 71.
    AddJump(screen.m_Engine.Profile(), 1, "Crosswind", "62");
    AddJump(screen.m_Engine.Profile(), 2, "Crosswind", "80");
    const std::string artifacts = CMenuScreen::Artifacts("forcefields");

    screen.Open();
    screen.m_Window.Render();
    // The bare 3D view, captured before any menu is shown; the screen and the dialog are later
    // compared against it.
    const CPixels scene = screen.m_Window.Capture();

    GuiStates::GoToDZSelection(*screen.m_GuiEngine);
    // A name is typed into the new field's box, and one 0.05 s frame is fired before drawing, as
    // CMenuScreen::Draw does.
    screen.m_Gui->SetText("wndForceField/ebNewFieldName", "Evening thermals");
    screen.m_Events.FireFrame(0.05f);
    screen.m_Window.Render();
    const CPixels shown = screen.m_Window.Capture();
    screen.m_Window.Save(artifacts + "/screen.png");

    // The first scene added, Crosswind, is the one selected, so its two jumps are the ones
    // described.
    EXPECT_EQ("Crosswind", screen.m_Gui->GetText("wndForceField/cbDropZones"));
    const std::string description = screen.m_Gui->GetText("wndForceField/mlbDZDescription");
    EXPECT_NE(std::string::npos, description.find("Number of jumps: 2\n")) << description;
    EXPECT_NE(std::string::npos, description.find("Your maximum score: 80\n")) << description;
    EXPECT_NE(std::string::npos, description.find("Your average score: 71\n")) << description;
    const CEGUI::Rectf frame = screen.m_Windows.Get("wndForceField").getUnclippedOuterRect().get();
    // More than 90% of the pixels inside the window's outer rectangle differ from the bare view.
    EXPECT_GT(Changed(scene, shown, frame), 0.9) << "the screen covers its area";
    // The description is drawn: without it the box looks different.
    const CEGUI::Rectf text = screen.m_Windows.Get("wndForceField/mlbDZDescription").getUnclippedInnerRect().get();
    // The inner rectangle is taken before the text is cleared. After one redraw, more than 2% of
    // it must differ from the capture that had the text.
    screen.m_Gui->SetText("wndForceField/mlbDZDescription", "");
    screen.m_Window.Render();
    EXPECT_GT(Changed(shown, screen.m_Window.Capture(), text), 0.02);

    // A field just placed in a scene, as the editor's cursor makes it.
    const xml::CNodePtr wind(new xml::CNode("Wind", false));
    // The region is made a child of a Wind node, with a Shape position and a JustCreated marker.
    const xml::CNodePtr field = wind->AddChild("Region");
    field->AddChild("Shape")->AddAttribute("Position", "0,100,0");
    field->AddChild("JustCreated");
    // Fatal here, because every later check reads windows of the create dialog.
    ASSERT_TRUE(GuiStates::GoToCreateForceField(*screen.m_GuiEngine, field));
    screen.m_Gui->SelectItem("wndCreateForceField/cbForceType", "Thermal");
    // After the item is selected, the event named after the combo box is fired by hand, so the
    // dialog reacts to the new type before the frame is drawn.
    screen.m_Events.FireGUIEvent(CGUIEvent("wndCreateForceField/cbForceType"));
    screen.m_Events.FireFrame(0.05f);
    screen.m_Window.Render();
    const CPixels dialog = screen.m_Window.Capture();
    screen.m_Window.Save(artifacts + "/dialog.png");

    // With Thermal chosen, the dialog's description box is not empty.
    EXPECT_FALSE(screen.m_Gui->GetText("wndCreateForceField/mleDescription").empty());
    const CEGUI::Rectf dialogFrame = screen.m_Windows.Get("wndCreateForceField").getUnclippedOuterRect().get();
    // The dialog is compared with the bare view captured at the start, not with the scene screen
    // shown before it.
    EXPECT_GT(Changed(scene, dialog, dialogFrame), 0.9) << "the dialog covers its area";
    // Going to the create dialog hides the scene screen's window.
    EXPECT_FALSE(screen.m_Windows.Get("wndForceField").isVisible()) << "the scene screen was left";
}

// Help asked for while writing a force function opens on the scripts' tab,
// which explains force functions in this edition.
TEST(ForceFieldsScreenshot, TheEditDialogsHelpExplainsForceFunctions)
{
    CMenuScreen screen(ScreenshotConfig());
    screen.WithGameMode();
    screen.Open();
    // An existing field is edited: the Region of the Wind in the Thermals scene's Preset.
    const xml::CNodePtr scene = xml::LoadXmlFile(kData + "Thermals.ForceFields")->GetChild("scene");
    const xml::CNodePtr field = scene->GetChild("Preset")->GetChild("Wind")->GetChild("Region");
    ASSERT_TRUE(GuiStates::GoToEditForceField(*screen.m_GuiEngine, field));
    // Draw fires one frame, renders and captures, so `dialog` is the edit dialog before help is
    // asked for.
    const CPixels dialog = screen.Draw();
    screen.m_Events.FireGUIEvent(CGUIEvent("wndEditForceField/btnHelp"));
    const CPixels help = screen.Draw();
    screen.m_Window.Save(CMenuScreen::Artifacts("forcefields") + "/help-from-dialog.png");

    // Fatal, because the static_cast below assumes the help window and its tab control exist.
    ASSERT_TRUE(screen.m_Windows.Get("wndHelp").isEffectiveVisible());
    auto& tabs = static_cast<CEGUI::TabControl&>(screen.m_Windows.Get("wndHelp/tcSections"));
    // The contents window of the selected tab, whose name and caption are checked.
    const CEGUI::Window* shown = tabs.getTabContentsAtIndex(tabs.getSelectedTabIndex());
    EXPECT_EQ("tabScripting", shown->getName());
    EXPECT_EQ("Scripts", shown->getText());
    const std::string text = screen.m_Gui->GetText("wndHelp/mleScripting");
    // Names that the scripting page's text must contain, each reported on its own failure.
    for (const char* word : {"CalculateForce", "Update", "FieldCenter", "Radius1"})
        EXPECT_NE(std::string::npos, text.find(word)) << word;
    const CEGUI::Rectf frame = screen.m_Windows.Get("wndHelp/mleScripting").getUnclippedInnerRect().get();
    // More than 5% of the scripting text's inner area differs between the edit dialog and the help
    // drawn over it.
    EXPECT_GT(Changed(dialog, help, frame), 0.05) << "the help's text is drawn";
}

} // namespace
