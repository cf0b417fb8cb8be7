// The drop-zone menu drawn by CEGUI's Ogre renderer over a 3D view, with the
// default drop zone, the shipped presets and the shipped imperial units. The
// pictures are kept in the build tree (test-artifacts/gui/dz-menu.png and
// dz-menu-settings.png) for people to look at.

#include <memory>

#include <CEGUI/CEGUI.h>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "app/Engine.h"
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
#include "support/DefaultConfig.h"
#include "support/FakeApplication.h"
#include "support/FakeEventMgr.h"
#include "support/FakeSndMgr.h"

using namespace sds;

namespace {

// The game mode with the shipped default drop zone to choose.
void WithHomeField(CMenuScreen& screen)
{
    screen.WithGameMode();
    screen.m_Game.Add(xml::LoadXmlFile(SDS_RUN_DIR "/data/Skorvel/HomeField.dz"));
}

TEST(DZMenuScreenshot, ShowsTheDefaultDropZoneAndTheFirstPresetWithItsDescription)
{
    CMenuScreen screen(LoadDefaultConfig());
    WithHomeField(screen);

    screen.Open();
    screen.m_Window.Render();
    const CPixels scene = screen.m_Window.Capture();

    GuiStates::GoToDZSelection(*screen.m_GuiEngine);
    screen.m_Events.FireFrame(0.05f);
    screen.m_Window.Render();
    const CPixels menu = screen.m_Window.Capture();
    const std::string artifacts = CMenuScreen::Artifacts("gui");
    screen.m_Window.Save(artifacts + "/dz-menu.png");

    EXPECT_EQ("Home Field", screen.m_Gui->GetText("wndDropZone/cbDropZones"));
    EXPECT_EQ("On target, 8mph wind", screen.m_Gui->GetSelectedItem("wndDropZone/lbPresets"));
    const std::string description = screen.m_Gui->GetText("wndDropZone/mebPresetDescription");
    EXPECT_NE(std::string::npos, description.find("\nWind strength: 8.0mph\n")) << description;
    EXPECT_NE(std::string::npos, description.find("\nDrop zone elevation: 98.4ft\n")) << description;

    const CEGUI::Rectf frame = screen.m_Windows.Get("wndDropZone").getUnclippedOuterRect().get();
    EXPECT_GT(Changed(scene, menu, frame), 0.9) << "the menu covers its area";

    // The other tab shows the preset's settings one by one, in the same units;
    // changing to it keeps the preset, which equals them.
    screen.m_Gui->SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabSettings");
    screen.m_Events.FireFrame(0.05f);
    screen.m_Window.Render();
    screen.m_Window.Save(artifacts + "/dz-menu-settings.png");
    EXPECT_EQ("On target, 8mph wind", screen.m_Gui->GetSelectedItem("wndDropZone/lbPresets"));
    EXPECT_EQ("ft", screen.m_Gui->GetText("wndDropZone/stAltitudeUnits"));
    EXPECT_EQ("160lb", screen.m_Gui->GetText("wndDropZone/cbWeight"));
    screen.m_Gui->SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabConfigurations");
    screen.m_Window.Render();

    // The description and the selected preset are drawn: without them the
    // boxes look different.
    const CEGUI::Rectf text = screen.m_Windows.Get("wndDropZone/mebPresetDescription").getUnclippedInnerRect().get();
    const CEGUI::Rectf list = screen.m_Windows.Get("wndDropZone/lbPresets").getUnclippedInnerRect().get();
    screen.m_Gui->SetText("wndDropZone/mebPresetDescription", "");
    screen.m_Gui->ClearItems("wndDropZone/lbPresets");
    screen.m_Window.Render();
    const CPixels empty = screen.m_Window.Capture();
    EXPECT_GT(Changed(menu, empty, text), 0.02);
    EXPECT_GT(Changed(menu, empty, list), 0.02);
}

// A name in letters beyond Latin-1 (a preset named in Japanese) is drawn
// with its letters: the GUI draws a window in one face, and the shipped
// face once had none of them, so the row stayed blank.
TEST(DZMenuScreenshot, APresetNamedInJapaneseIsListedWithItsLetters)
{
    CMenuScreen screen(LoadDefaultConfig());
    WithHomeField(screen);
    const std::string name = "\xe9\x99\x8d\xe4\xb8\x8b\xe7\xb7\xb4\xe7\xbf\x92"; // "descent practice"
    const xml::CNodePtr file = xml::LoadXmlFile(screen.m_Services.PresetsFile());
    const xml::CNodePtr presets = file->GetChild("Presets");
    const xml::CNodePtr mine = xml::CNode::Clone(presets->GetChild("Preset"), presets.get());
    mine->GetAttribute("Name")->SetValue(name);
    ASSERT_TRUE(xml::SaveXmlFile(screen.m_Services.PresetsFile(), presets));

    screen.Open();
    GuiStates::GoToDZSelection(*screen.m_GuiEngine);
    screen.m_Events.FireFrame(0.05f);
    screen.m_Window.Render();
    const CPixels listed = screen.m_Window.Capture();
    screen.m_Window.Save(CMenuScreen::Artifacts("gui") + "/dz-menu-japanese-preset.png");

    auto& list = dynamic_cast<CEGUI::Listbox&>(screen.m_Windows.Get("wndDropZone/lbPresets"));
    // An edit box takes every character its face has: a key without one
    // comes as U+0000, which once filled the names typed with NULs.
    EXPECT_FALSE(list.getFont()->isCodepointAvailable(0)) << "no control characters in the face";
    ASSERT_EQ(name, list.getListboxItemFromIndex(list.getItemCount() - 1)->getText().c_str()) << "listed last";
    // Its row, below the others.
    CEGUI::Rectf area = list.getListRenderArea();
    area.offset(list.getUnclippedOuterRect().get().getPosition());
    float top = area.top();
    for (std::size_t i = 0; i + 1 < list.getItemCount(); ++i)
        top += list.getListboxItemFromIndex(i)->getPixelSize().d_height;
    const float height = list.getListboxItemFromIndex(list.getItemCount() - 1)->getPixelSize().d_height;
    const CEGUI::Rectf row(area.left(), top, area.left() + 80.0f, top + height);
    ASSERT_LE(row.bottom(), area.bottom()) << "the row is in sight";

    screen.m_Gui->ClearItems("wndDropZone/lbPresets");
    screen.m_Window.Render();
    const CPixels cleared = screen.m_Window.Capture();
    EXPECT_GT(Changed(listed, cleared, row), 0.1) << "the four letters are drawn";
}

// A box whose range starts at 0 shows what was typed into it less a minus:
// typed after the minus, the digits once went behind the point of the 0 it
// was raised to, and "-55" showed and flew as 0.50.
TEST(DZMenuScreenshot, AMinusTypedIntoAJumpSettingIsLeftOut)
{
    CMenuScreen screen(LoadDefaultConfig());
    WithHomeField(screen);
    screen.Open();
    GuiStates::GoToDZSelection(*screen.m_GuiEngine);
    screen.m_Gui->SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabSettings");
    const std::string spinner = "wndDropZone/spAltitude";
    auto& text = static_cast<CEGUI::Editbox&>(*screen.m_Windows.Get(spinner).getChild("__auto_editbox__"));
    const CEGUI::Rectf box = text.getUnclippedOuterRect().get();
    CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
    const auto type = [&](const std::string& typed) {
        text.activate();
        text.setSelection(0, text.getText().length());
        for (char c : typed)
            context.injectChar(static_cast<CEGUI::utf32>(c));
        // The caret blinks: the box is drawn without it.
        text.deactivate();
        return screen.Draw();
    };

    const CPixels emptied = type(""); // left empty, it shows its 0
    const CPixels typed = type("-55");
    screen.m_Window.Save(CMenuScreen::Artifacts("gui") + "/dz-menu-typed-minus.png");
    EXPECT_EQ("55", screen.m_Gui->GetText(spinner + "/__auto_editbox__"));
    EXPECT_FLOAT_EQ(55.0f, screen.m_Gui->GetSpinnerValue(spinner));
    const CPixels plain = type("55");
    EXPECT_EQ(0.0, Changed(plain, typed, box)) << "drawn as 55 typed without the minus";
    EXPECT_GT(Changed(emptied, typed, box), 0.01) << "its figures are drawn";
}

// A preset saved under a listed name with blanks around it is that preset:
// it once stood in the list as a second row alike.
TEST(DZMenuScreenshot, APresetNameTypedWithBlanksAroundItIsListedOnce)
{
    CMenuScreen screen(LoadDefaultConfig());
    WithHomeField(screen);
    screen.Open();
    GuiStates::GoToDZSelection(*screen.m_GuiEngine);
    const CEGUI::Rectf list = screen.m_Windows.Get("wndDropZone/lbPresets").getUnclippedInnerRect().get();
    const auto save = [&](const std::string& name) {
        screen.m_Gui->SetText("wndDropZone/ebPresetName", name);
        screen.m_Events.FireGUIEvent(CGUIEvent("wndDropZone/btnSavePreset"));
        screen.m_Gui->SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabConfigurations");
        return screen.Draw();
    };

    const CPixels plain = save("No wind");
    const CPixels blanks = save(" No wind  ");
    screen.m_Window.Save(CMenuScreen::Artifacts("gui") + "/dz-menu-preset-saved-with-blanks.png");
    EXPECT_EQ(0.0, Changed(plain, blanks, list)) << "the same rows as the name saved without them";
    const CPixels other = save("Mine");
    EXPECT_GT(Changed(blanks, other, list), 0.001) << "the rows are drawn";
}

} // namespace
