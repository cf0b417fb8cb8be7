// The GUI service over CEGUI with its renderer that draws nothing, on the
// program's own GUI data and default configuration. One CEGUI system and one
// GUI service serve the whole suite.

#include <algorithm>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <gtest/gtest.h>

#include "app/Engine.h"
#include "app/JumpRecord.h"
#include "core/ConfigPath.h"
#include "core/UnitConverter.h"
#include "core/XmlFile.h"
#include "core/script/ScriptLimits.h"
#include "gui/CeguiGUI.h"
#include "gui/CeguiText.h"
#include "gui/WindowResolver.h"
#include "gui/menus/GuiEngine.h"
#include "gui/menus/GuiStates.h"
#include "gui/menus/HelpState.h"
#include "gui/menus/InGameMenuState.h"
#include "gui/menus/MainMenuState.h"
#include "gui/menus/MenuServices.h"
#include "gui/menus/MessageBoxState.h"
#include "gui/menus/SettingsMenuState.h"
#include "gui/menus/StatisticsMenuState.h"
#include "gui/menus/TestEngineStates.h"
#include "support/CapturingLogMgr.h"
#include "support/DefaultConfig.h"
#include "support/FakeApplication.h"
#include "support/FakeEventMgr.h"
#include "support/FakeSndMgr.h"
#include "support/TempDir.h"

using namespace sds;
using wrappers::CCeguiGUI;

namespace {

// The null renderer's display size in pixels; MoveMouse divides by it, and the cursor starts at
// its centre.
const float Width = 1024.0f;
const float Height = 768.0f;

// A graphics-settings list as the GUI makes it: its rows are "A" and "B",
// and picking a row sets them again, as a real list rebuilds itself.
struct CFakeSettingsList
{
    // Subscribes to the list window's GUI event before filling it. A pick first records the
    // selected row, then refills the rows, which clears the selection. The lambda captures this,
    // so the object is only ever made through make_shared and stays where it is.
    CFakeSettingsList(const std::string& window, const CCeguiGUI::CSetRows& setRows,
                      const CCeguiGUI::CGetSelectedRow& getSelectedRow)
        : Window(window), SetRows(setRows), GetSelectedRow(getSelectedRow)
    {
        Connection = IEventMgr::GetSingleton()->ConnectGUIEvent(CGUIEvent(window), [this](const CGUIEvent&) {
            Picked.push_back(GetSelectedRow());
            SetRows({"A", "B"});
        });
        // The first fill, so the list shows A and B with nothing selected.
        SetRows({"A", "B"});
    }

    std::string Window;
    CCeguiGUI::CSetRows SetRows;
    CCeguiGUI::CGetSelectedRow GetSelectedRow;
    std::vector<std::string> Picked;
    // Scoped, so destroying the list drops the subscription and the lambda never runs on a dead
    // object.
    boost::signals2::scoped_connection Connection;
};

// Everything the GUI service needs, built once.
struct CWorld
{
    // Members are built in declaration order, so the log, events, application, sound, services and
    // engine all exist before the body makes the CEGUI system and the GUI service. The renderer
    // reference is bound to the object create() returns.
    CWorld()
        : App(LoadDefaultConfig()), Services(App.m_Config),
          Renderer(CEGUI::NullRenderer::create())
    {
        // Set before the system is created; the cursor starts at the centre of this 1024 x 768
        // area.
        Renderer.setDisplaySize(CEGUI::Sizef(Width, Height));
        CEGUI::System::create(Renderer);
        auto* resources =
            static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        // Points the "gui" group at the shipped GUI data and makes it the default, so layouts and
        // fonts are found by bare file name.
        resources->setResourceGroupDirectory("gui", SDS_RUN_DIR "/data/gui/");
        resources->setDefaultResourceGroup("gui");

        // For each sound node the configuration names, returns a player that counts its plays
        // under the node's Name. Tests read these counts, for example Hover and Click.
        auto loadSound = [this](const xml::CNodePtr& sound) {
            const std::string name = sound->GetAttribute("Name")->GetValue();
            return [this, name] { ++Sounds[name]; };
        };
        // Keeps only a weak pointer and hands the GUI a shared_ptr<void> to own. The test can thus
        // reach the list while the GUI holds it, and sees it expire once the GUI lets go.
        auto createSettingsList = [this](const std::string& window, const CCeguiGUI::CSetRows& setRows,
                                         const CCeguiGUI::CGetSelectedRow& getSelectedRow) {
            auto list = std::make_shared<CFakeSettingsList>(window, setRows, getSelectedRow);
            SettingsList = list;
            return std::static_pointer_cast<void>(list);
        };
        // Builds the service from the configuration's GUI node with the renderer, the sound loader
        // and the list factory above.
        Gui = std::make_unique<CCeguiGUI>(App.GetConfig()->GetChild("GUI"), &Renderer, loadSound, createSettingsList);
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        // The test's own resolver on the context's root, so windows are found by path
        // independently of the service.
        Windows.SetRoot(context.getRootWindow());
        // Records which screens are visible right after construction, before SetUp hides all of
        // them for each test.
        for (size_t i = 0; i < Windows.GetRoot()->getChildCount(); ++i)
            if (Windows.GetRoot()->getChildAtIdx(i)->isVisible())
                ShownAtStart.push_back(Windows.GetRoot()->getChildAtIdx(i)->getName().c_str());
        // The cursor's visibility and position at start, checked by the first test.
        CursorShownAtStart = context.getMouseCursor().isVisible();
        CursorAtStart = context.getMouseCursor().getPosition();
        GuiEngine = std::make_unique<CGuiEngine>();
    }

    // Releases in dependency order: the menu engine, then the GUI service, then the CEGUI system,
    // and the renderer last.
    ~CWorld()
    {
        GuiEngine.reset();
        Gui.reset();
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(Renderer);
    }

    CCapturingLogMgr Log;
    CFakeEventMgr Events;
    CFakeApplication App;
    CFakeSndMgr Sound;
    CMenuServices Services;
    CTestEngine Engine;
    // Made by NullRenderer::create() and freed by NullRenderer::destroy() in the destructor, not
    // by the member's own destruction.
    CEGUI::NullRenderer& Renderer;
    // Weak, so this does not keep the GUI's list alive.
    std::weak_ptr<CFakeSettingsList> SettingsList;
    // Plays per sound name; SetUp clears it before each test.
    std::map<std::string, int> Sounds;
    std::unique_ptr<CCeguiGUI> Gui;
    std::unique_ptr<CGuiEngine> GuiEngine;
    wrappers::CWindowResolver Windows;
    std::vector<std::string> ShownAtStart;
    bool CursorShownAtStart = true;
    CEGUI::Vector2f CursorAtStart;
};

class CeguiGUITest : public ::testing::Test
{
protected:
    // One world serves every test in the suite. Widget states one test leaves carry into the next
    // unless SetUp or the test resets them; several tests reset a spinner at their end for that
    // reason.
    static void SetUpTestSuite() { s_World = new CWorld; }
    static void TearDownTestSuite()
    {
        delete s_World;
        s_World = nullptr;
    }

    // Every screen under the root is hidden and the captured log and sound counts are emptied, so
    // each test starts from no visible screen.
    void SetUp() override
    {
        CEGUI::Window* root = s_World->Windows.GetRoot();
        for (size_t i = 0; i < root->getChildCount(); ++i)
            root->getChildAtIdx(i)->hide();
        s_World->Log.m_Lines.clear();
        s_World->Sounds.clear();
    }

    // Stops routing the fake input events to CEGUI and stops the menu engine, so no connection or
    // state leaks into the next test.
    void TearDown() override
    {
        Gui().DisconnectInputs();
        s_World->GuiEngine->Stop();
    }

    static CCeguiGUI& Gui() { return *s_World->Gui; }
    // The window by the test's own resolver, once the service has loaded its screen.
    static CEGUI::Window& Window(const std::string& path)
    {
        // Called only to make the service load the screen the path names, since screens come when
        // first named; the result is ignored and the resolver then finds the window.
        Gui().IsWindowPresent(path);
        return s_World->Windows.Get(path);
    }
    static CEGUI::GUIContext& Context() { return CEGUI::System::getSingleton().getDefaultGUIContext(); }
    static CCapturingLogMgr& Log() { return s_World->Log; }

    // Counts the GUI events of a window while the test runs.
    int* CountEvents(const std::string& window)
    {
        // The count lives in a shared_ptr held in m_Counts, so the raw pointer returned stays
        // valid as long as the fixture; the scoped connection goes with the fixture too.
        auto count = std::make_shared<int>(0);
        m_Connections.emplace_back(
            s_World->Events.ConnectGUIEvent(CGUIEvent(window), [count](const CGUIEvent& e) {
                // Every event delivered for the window must be a GUI event.
                EXPECT_EQ(EVENT_GUI, e.Type);
                ++*count;
            }));
        m_Counts.push_back(count);
        return count.get();
    }

    // Converts pixels to fractions of the display: (512, 384) becomes (0.5, 0.5). The kind
    // defaults to a mouse movement; other kinds are passed to check that they leave the cursor
    // alone.
    void MoveMouse(float x, float y, std::int32_t kind = EVENT_MOUSE_MOVED)
    {
        CAnalogEvent event;
        event.Type = kind;
        event.Pos[0] = x / Width;
        event.Pos[1] = y / Height;
        s_World->Events.FireAnalogEvent(event);
    }

    void MoveMouseOnto(const std::string& path)
    {
        // The centre of the window's unclipped outer rectangle, in pixels.
        const CEGUI::Rectf area = Window(path).getUnclippedOuterRect().get();
        MoveMouse((area.left() + area.right()) / 2.0f, (area.top() + area.bottom()) / 2.0f);
    }

    void Key(std::int32_t type, std::int32_t key, std::uint32_t character = ' ')
    {
        CDiscreteEvent event;
        event.Type = type;
        event.Key = key;
        event.Char = character;
        s_World->Events.FireDiscreteEvent(event);
    }

    // MOUSE_BUTTON_KEY_BASE is the left button; a click is a press and then a release of the same
    // key.
    void ClickMouse(std::int32_t button = MOUSE_BUTTON_KEY_BASE)
    {
        Key(EVENT_KEY_PRESSED, button);
        Key(EVENT_KEY_RELEASED, button);
    }

    // Records the keys and characters that reach the window.
    std::vector<std::string> RecordInput(const std::string& path)
    {
        // Subscribes to the window's key-down and character events, recording scancodes and
        // codepoints in m_Input. The handlers return false, so the window still handles each key.
        // The copy returned is the emptied vector; tests read m_Input afterwards.
        m_Input.clear();
        CEGUI::Window& window = Window(path);
        m_LibraryConnections.push_back(
            window.subscribeEvent(CEGUI::Window::EventKeyDown, [this](const CEGUI::EventArgs& a) {
                m_Input.push_back("key " + std::to_string(static_cast<const CEGUI::KeyEventArgs&>(a).scancode));
                return false;
            }));
        m_LibraryConnections.push_back(
            window.subscribeEvent(CEGUI::Window::EventCharacterKey, [this](const CEGUI::EventArgs& a) {
                m_Input.push_back("char " + std::to_string(static_cast<const CEGUI::KeyEventArgs&>(a).codepoint));
                return false;
            }));
        return m_Input;
    }

    // Shows the screen and gives the edit box the input focus.
    void Focus(const std::string& screen, const std::string& path)
    {
        // Shows the screen, then activates the box inside it.
        Gui().ShowWindow(screen, true);
        Window(path).activate();
        // The box must now be the root's active child, or the test stops here.
        ASSERT_EQ(&Window(path), s_World->Windows.GetRoot()->getActiveChild());
    }

    // The windows outlive the fixture in the shared world while these subscriptions capture this,
    // so each is disconnected here.
    ~CeguiGUITest() override
    {
        for (CEGUI::Event::Connection& c : m_LibraryConnections)
            c->disconnect();
    }

    static CWorld* s_World;
    std::vector<boost::signals2::scoped_connection> m_Connections;
    std::vector<std::shared_ptr<int>> m_Counts;
    std::vector<CEGUI::Event::Connection> m_LibraryConnections;
    std::vector<std::string> m_Input;
};

// Set by SetUpTestSuite, cleared by TearDownTestSuite.
CWorld* CeguiGUITest::s_World = nullptr;

// Turns a call into text for EXPECT_EQ: the message of any std::exception, or "nothing thrown"
// when the call returns normally.
std::string ThrownText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "nothing thrown";
}

// From the states CWorld recorded: no screen visible, the cursor hidden and centred at (512, 384).
TEST_F(CeguiGUITest, StartsWithEveryScreenAndTheCursorHidden)
{
    EXPECT_EQ(std::vector<std::string>(), s_World->ShownAtStart);
    EXPECT_FALSE(s_World->CursorShownAtStart);
    EXPECT_EQ(CEGUI::Vector2f(Width / 2.0f, Height / 2.0f), s_World->CursorAtStart);
}

TEST_F(CeguiGUITest, MissingWindowsThrow)
{
    EXPECT_EQ("Window does not exist: wndNope/x", ThrownText([] { Gui().GetText("wndNope/x"); }));
    EXPECT_EQ("Window does not exist: wndNope/x", ThrownText([] { Gui().SetText("wndNope/x", "a"); }));
    EXPECT_EQ("Window does not exist: wndNope/x", ThrownText([] { Gui().SetItems("wndNope/x", {"a"}, 0); }));
    // With the tab control missing, the message names the control.
    EXPECT_EQ("Window does not exist: wndNope", ThrownText([] { Gui().SelectTab("wndNope", "wndAlsoNope"); }));
    // With the tab control present but the tab missing, the message names the tab.
    EXPECT_EQ("Window does not exist: wndNope",
              ThrownText([] { Gui().SelectTab("wndSettings/tcSections", "wndNope"); }));
    EXPECT_FALSE(Gui().IsWindowPresent("wndNope/x"));
    // A trailing slash names no window.
    EXPECT_FALSE(Gui().IsWindowPresent("wndMainMenu/"));
    // ShowWindow's message begins with the same text and adds more after ". "; only the beginning
    // is fixed.
    EXPECT_EQ(0u, ThrownText([] { Gui().ShowWindow("wndNope/x", true); }).find("Window does not exist: wndNope/x. "));
    // An unknown property on an existing button fails with the button's path first and names the
    // property somewhere in the message.
    const std::string property = ThrownText([] { Gui().SetProperty("wndMainMenu/btnExit", "Nope", "1"); });
    EXPECT_EQ(0u, property.find("Window does not exist: wndMainMenu/btnExit. ")) << property;
    EXPECT_NE(std::string::npos, property.find("Nope")) << property;
}

// Each query on a widget of the wrong kind returns its neutral value (false, 0 or an empty
// string), and each change is ignored. Every call writes one error line, in call order.
TEST_F(CeguiGUITest, WidgetsOfTheWrongKindLogAndChangeNothing)
{
    EXPECT_FALSE(Gui().IsChecked("wndMainMenu/btnExit"));
    EXPECT_EQ(0.0f, Gui().GetScrollPosition("wndSettings/chbInvertY"));
    EXPECT_EQ(0.0f, Gui().GetSpinnerValue("wndDropZone/lbPresets"));
    EXPECT_EQ("", Gui().GetSelectedItem("wndHelp/mleKeyboard"));
    Gui().SetItems("wndMainMenu/btnExit", {"a"}, 0);
    Gui().ClearItems("wndMainMenu/btnExit");
    Gui().SetChecked("wndSettings/sbMusicVolume", true);
    EXPECT_EQ(std::vector<std::string>({
                  "Error: 'wndMainMenu/btnExit' is not a checkbox",
                  "Error: 'wndSettings/chbInvertY' must be a scrollbar",
                  "Error: 'wndDropZone/lbPresets' must be a spinner",
                  "Error: 'wndHelp/mleKeyboard' does not support getting selected items",
                  "Error: 'wndMainMenu/btnExit' does not support adding items",
                  "Error: 'wndMainMenu/btnExit' does not support clearing items",
                  "Error: 'wndSettings/sbMusicVolume' is not a checkbox",
              }),
              Log().m_Lines);
    // The button's text survived the SetItems and ClearItems aimed at it.
    EXPECT_EQ("Exit", Gui().GetText("wndMainMenu/btnExit"));
}

TEST_F(CeguiGUITest, ListBoxKeepsItsItemsAndTakesNewTexts)
{
    const std::string list = "wndStatistics/lbSelectJumps";
    auto& box = static_cast<CEGUI::Listbox&>(Window(list));
    // Index 1 selects the second item, "b".
    Gui().SetItems(list, {"a", "b", "c", "d", "e"}, 1);
    EXPECT_EQ("b", Gui().GetSelectedItem(list));
    // These item objects are recorded to show that SetItems reuses existing items rather than
    // making new ones.
    const CEGUI::ListboxItem* first = box.getListboxItemFromIndex(0);
    const CEGUI::ListboxItem* third = box.getListboxItemFromIndex(2);

    const struct
    {
        std::vector<std::string> Items;
        unsigned Index;
        const char* Selected;
    } cases[] = {
        {{"x", "y", "[z]"}, 2, "[z]"},
        {{"x", "y", "z"}, 3, "x"},
        {{"p", "q", "r"}, 1, "q"},
        {{"p", "q", "r", "s"}, 9, "p"},
    };
    // Each case resizes the list but keeps the first and third item objects and exactly one
    // selection. An index past the end selects the first item: index 3 of three gives "x", index 9
    // of four gives "p". A bracketed text is taken as written.
    for (const auto& c : cases) {
        Gui().SetItems(list, c.Items, c.Index);
        ASSERT_EQ(c.Items.size(), box.getItemCount());
        EXPECT_EQ(first, box.getListboxItemFromIndex(0)) << "item objects are kept";
        EXPECT_EQ(third, box.getListboxItemFromIndex(2));
        EXPECT_EQ(c.Selected, Gui().GetSelectedItem(list));
        EXPECT_EQ(1u, box.getSelectedCount());
    }
    // Item 3 was added by the four-item case.
    const auto* added = static_cast<const CEGUI::ListboxTextItem*>(box.getListboxItemFromIndex(3));
    EXPECT_FALSE(added->isTextParsingEnabled()) << "names are shown as written, never as markup";

    // A text no item has leaves the selection where it was.
    Gui().SelectItem(list, "nothing like it");
    EXPECT_EQ("p", Gui().GetSelectedItem(list));
    Gui().SelectItem(list, "r");
    EXPECT_EQ("r", Gui().GetSelectedItem(list));

    // An empty list has no selection, and GetSelectedItem gives "".
    Gui().SetItems(list, {}, 0);
    EXPECT_EQ(0u, box.getItemCount());
    EXPECT_EQ("", Gui().GetSelectedItem(list));
}

TEST_F(CeguiGUITest, ListBoxOfThousandsIsLaidOutForAllItsItems)
{
    const std::string list = "wndStatistics/lbSelectJumps";
    auto& box = static_cast<CEGUI::Listbox&>(Window(list));
    std::vector<std::string> titles;
    // Titles run from Jump#4000 down to Jump#1, so index 3999 holds Jump#1.
    for (int i = 4000; i > 0; --i)
        titles.push_back("Jump#" + std::to_string(i) + ", Home Field, On target");
    // A short list first, with its second item selected, so the refill must move the selection.
    Gui().SetItems(list, {"kept", "dropped"}, 1);
    Gui().SetItems(list, titles, 3999);
    ASSERT_EQ(titles.size(), box.getItemCount());
    EXPECT_EQ(titles[3999], Gui().GetSelectedItem(list));
    EXPECT_EQ(titles[2], wrappers::FromCegui(box.getListboxItemFromIndex(2)->getText()));
    const CEGUI::Scrollbar* scroll = box.getVertScrollbar();
    EXPECT_GT(box.getTotalItemsHeight(), 0.0f);
    // The scroll bar's document size matching the total item height shows the layout was redone
    // once every item was in.
    EXPECT_FLOAT_EQ(box.getTotalItemsHeight(), scroll->getDocumentSize()) << "the scroll bar spans every item";
    // The selected last title is scrolled into view.
    EXPECT_GT(scroll->getScrollPosition(), 0.0f) << "scrolled down to the selected last title";

    // Fewer titles: the ones gone leave the list and its scroll bar.
    Gui().SetItems(list, {"a", "b"}, 1);
    ASSERT_EQ(2u, box.getItemCount());
    EXPECT_EQ("b", Gui().GetSelectedItem(list));
    EXPECT_FLOAT_EQ(box.getTotalItemsHeight(), scroll->getDocumentSize());
}

TEST_F(CeguiGUITest, ComboBoxShowsTheChosenTextAndKeepsItWhenEmptied)
{
    const std::string combo = "wndDropZone/cbWeight";
    auto& box = static_cast<CEGUI::Combobox&>(Window(combo));
    Gui().SetItems(combo, {"150lb", "160lb", "170lb"}, 1);
    EXPECT_EQ("160lb", Gui().GetSelectedItem(combo));
    // A text that is not among the items leaves the shown text at "160lb".
    Gui().SelectItem(combo, "200lb");
    EXPECT_EQ("160lb", Gui().GetText(combo));
    Gui().SelectItem(combo, "170lb");
    EXPECT_EQ("170lb", Gui().GetSelectedItem(combo));

    // Emptying the items keeps the text last chosen in the box.
    Gui().SetItems(combo, {}, 0);
    EXPECT_EQ(0u, box.getItemCount());
    EXPECT_EQ("170lb", Gui().GetText(combo));
    // Index 5 is past both items, so the first, "a", is shown.
    Gui().SetItems(combo, {"a", "b"}, 5);
    EXPECT_EQ("a", Gui().GetText(combo));
    Gui().ClearItems(combo);
    EXPECT_EQ(0u, box.getItemCount());
}

// A combo box is filled from files as long as the equipment's altimeters: its
// drop list is laid out once for all of them, not once for each.
TEST_F(CeguiGUITest, ComboBoxOfThousandsIsLaidOutForAllItsItems)
{
    const std::string combo = "wndDropZone/cbWeight";
    auto& box = static_cast<CEGUI::Combobox&>(Window(combo));
    std::vector<std::string> names;
    // 6090 names, so the chosen index 6089 is the last.
    for (int i = 0; i < 6090; ++i)
        names.push_back("Altimeter " + std::to_string(i));
    // "chosen" is selected before the refill, so the check below can show it is no longer selected
    // after it.
    Gui().SetItems(combo, {"kept", "chosen"}, 0);
    Gui().SelectItem(combo, "chosen");
    Gui().SetItems(combo, names, 6089);
    ASSERT_EQ(names.size(), box.getItemCount());
    EXPECT_EQ(names[6089], Gui().GetText(combo));
    EXPECT_EQ(names[1], wrappers::FromCegui(box.getListboxItemFromIndex(1)->getText()));
    const CEGUI::ComboDropList& list = *box.getDropList();
    ASSERT_EQ(1u, list.getSelectedCount()) << "the item chosen before is no longer selected";
    EXPECT_EQ(names[6089], wrappers::FromCegui(box.getSelectedItem()->getText()));
    EXPECT_GT(list.getTotalItemsHeight(), 0.0f);
    EXPECT_FLOAT_EQ(list.getTotalItemsHeight(), list.getVertScrollbar()->getDocumentSize())
        << "the scroll bar spans every item";

    Gui().SetItems(combo, {"a", "b"}, 1);
    ASSERT_EQ(2u, box.getItemCount());
    EXPECT_EQ("b", Gui().GetText(combo));
    EXPECT_FLOAT_EQ(list.getTotalItemsHeight(), list.getVertScrollbar()->getDocumentSize());
}

TEST_F(CeguiGUITest, TextsComeBackAsTheyWentIn)
{
    // Non-ASCII UTF-8 and a bracketed tag must come back byte for byte: the text is neither
    // recoded nor read as markup.
    const std::string text = "Zürich \xE2\x9C\x93 [colour='FFFF0000']";
    Gui().SetText("wndMessageBox/Info", text);
    EXPECT_EQ(text, Gui().GetText("wndMessageBox/Info"));
    Gui().SetItems("wndTutorial/lbTutorial", {"Zürich"}, 0);
    EXPECT_EQ("Zürich", Gui().GetSelectedItem("wndTutorial/lbTutorial"));
}

// Names read from files may be Latin-1 or cut short: each byte that begins no
// well-formed UTF-8 sequence is the character of its value.
TEST_F(CeguiGUITest, TextsThatAreNotUtf8ComeBackAsTheirCharacters)
{
    // A lone byte, a byte at the end, a cut sequence, an overlong form and a form past U+10FFFF.
    // In each, every byte that starts no well-formed sequence comes back as the two-byte UTF-8 of
    // its own value, while plain ASCII passes through.
    const struct
    {
        std::string In;
        std::string Out;
    } cases[] = {
        {"Z\xFCrich", "Z\xC3\xBCrich"},
        {"end\xF0", "end\xC3\xB0"},
        {"cut \xE2\x9C", "cut \xC3\xA2\xC2\x9C"},
        {"\xC0\xAF overlong", "\xC3\x80\xC2\xAF overlong"},
        {"\xF4\x90\x80\x80 past U+10FFFF", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80 past U+10FFFF"},
    };
    for (const auto& c : cases) {
        Gui().SetText("wndMessageBox/Info", c.In);
        EXPECT_EQ(c.Out, Gui().GetText("wndMessageBox/Info")) << c.In;
    }

    const std::string list = "wndTutorial/lbTutorial";
    // The items are given in single bytes that are not UTF-8.
    Gui().SetItems(list, {"Gen\xE8ve", "Z\xFCrich"}, 0);
    // Searching with the same bytes finds the item, so the query is converted as the items were.
    Gui().SelectItem(list, "Z\xFCrich");
    EXPECT_EQ("Z\xC3\xBCrich", Gui().GetSelectedItem(list)) << "an item is found by the text it was given";
}

TEST_F(CeguiGUITest, ChangingAWidgetRaisesItsGuiEvent)
{
    // Starting states are set before counting, so each change below really changes its widget and
    // raises exactly one event.
    Gui().SetScrollPosition("wndSettings/sbMusicVolume", 0.0f);
    Gui().SetItems("wndTutorial/lbTutorial", {"zero"}, 0);
    Gui().SelectTab("wndSettings/tcSections", "wndSettings/tcSections/tabAudio");
    int* checkBox = CountEvents("wndSettings/chbInvertY");
    int* scrollBar = CountEvents("wndSettings/sbMusicVolume");
    int* list = CountEvents("wndTutorial/lbTutorial");
    int* tabs = CountEvents("wndSettings/tcSections");
    // Toggles the box whatever state earlier tests left it in.
    Gui().SetChecked("wndSettings/chbInvertY", !Gui().IsChecked("wndSettings/chbInvertY"));
    Gui().SetScrollPosition("wndSettings/sbMusicVolume", 0.5f);
    Gui().SetItems("wndTutorial/lbTutorial", {"one", "two"}, 1);
    Gui().SelectTab("wndSettings/tcSections", "wndSettings/tcSections/tabMouse");
    EXPECT_EQ(1, *checkBox);
    EXPECT_EQ(1, *scrollBar);
    EXPECT_EQ(1, *list);
    EXPECT_EQ(1, *tabs);
    EXPECT_FLOAT_EQ(0.5f, Gui().GetScrollPosition("wndSettings/sbMusicVolume"));
    // The tab now showing is the one named in SelectTab.
    EXPECT_EQ("tabMouse", static_cast<CEGUI::TabControl&>(Window("wndSettings/tcSections"))
                              .getTabContentsAtIndex(static_cast<CEGUI::TabControl&>(Window("wndSettings/tcSections"))
                                                         .getSelectedTabIndex())
                              ->getName());
}

TEST_F(CeguiGUITest, AClickPlaysTheClickSoundAndRaisesTheButtonsEvent)
{
    Gui().ShowWindow("wndMainMenu", true);
    // Routes the fake mouse and key events to CEGUI; TearDown disconnects them.
    Gui().ConnectInputs();
    int* help = CountEvents("wndMainMenu/btnHelp");

    // Entering the button plays the hover sound once.
    MoveMouseOnto("wndMainMenu/btnHelp");
    EXPECT_EQ(1, s_World->Sounds["Hover"]);
    ClickMouse();
    EXPECT_EQ(1, *help);
    EXPECT_EQ(1, s_World->Sounds["Click"]);

    // A tiny multi-click timeout, so the next click counts as a second click and not as a double
    // click.
    Context().setMouseButtonMultiClickTimeout(1e-9f); // two clicks, not a double click
    // A button number past the fifth counts as the left button.
    ClickMouse(MOUSE_BUTTON_KEY_BASE + 5);
    EXPECT_EQ(2, *help) << "buttons past the fifth count as the left one";
    // The next button up, the right one, raises no event.
    ClickMouse(MOUSE_BUTTON_KEY_BASE + 1);
    EXPECT_EQ(2, *help) << "the right button clicks nothing";
}

TEST_F(CeguiGUITest, EnteringACheckBoxPlaysNothing)
{
    Gui().ShowWindow("wndSettings", true);
    Gui().SelectTab("wndSettings/tcSections", "wndSettings/tcSections/tabMouse");
    Gui().ConnectInputs();
    int* checkBox = CountEvents("wndSettings/chbInvertY");
    MoveMouseOnto("wndSettings/chbInvertY");
    // The mouse really is over the check box, so the silence below is due to the box kind.
    EXPECT_EQ(&Window("wndSettings/chbInvertY"), Context().getWindowContainingMouse());
    EXPECT_EQ(0, s_World->Sounds["Hover"]);
    EXPECT_EQ(0, *checkBox);
}

TEST_F(CeguiGUITest, OnlyMouseMovementsMoveTheCursor)
{
    // Connecting twice must still leave a single connection, as the disconnect below shows.
    Gui().ConnectMouse();
    Gui().ConnectMouse();
    MoveMouse(100.0f, 200.0f);
    // This kind is not a mouse movement, so the cursor stays at (100, 200).
    MoveMouse(300.0f, 300.0f, 202);
    EXPECT_EQ(CEGUI::Vector2f(100.0f, 200.0f), Context().getMouseCursor().getPosition());
    // The kind right after EVENT_MOUSE_MOVED is a movement as well and moves the cursor.
    MoveMouse(120.0f, 220.0f, EVENT_MOUSE_MOVED + 1);
    EXPECT_EQ(CEGUI::Vector2f(120.0f, 220.0f), Context().getMouseCursor().getPosition());

    // One disconnect is enough to stop the cursor, which shows only one connection was made.
    Gui().DisconnectMouse();
    MoveMouse(400.0f, 400.0f);
    EXPECT_EQ(CEGUI::Vector2f(120.0f, 220.0f), Context().getMouseCursor().getPosition())
        << "connecting twice kept one connection";
}

TEST_F(CeguiGUITest, KeysReachTheFocusedBoxOnlyWhileConnected)
{
    Focus("wndForceField", "wndForceField/ebNewFieldName");
    // Emptied first, since the shared box may hold an earlier test's text.
    Gui().SetText("wndForceField/ebNewFieldName", "");
    Gui().ConnectKeyboard();
    // The release types nothing, so the 'e' appears once.
    Key(EVENT_KEY_PRESSED, 18, 'e');
    Key(EVENT_KEY_RELEASED, 18, 'e');
    // Characters above one byte, whose UTF-8 forms of two and three bytes must appear in the box.
    Key(EVENT_KEY_PRESSED, 18, 0xE9);
    Key(EVENT_KEY_PRESSED, 18, 0x65E5);
    EXPECT_EQ("e\xC3\xA9\xE6\x97\xA5", Gui().GetText("wndForceField/ebNewFieldName"))
        << "every character is its own, not its low byte's";

    RecordInput("wndForceField/ebNewFieldName");
    // A key without a character still yields one character event, with codepoint 0, on press; its
    // release yields none.
    Key(EVENT_KEY_PRESSED, 59, '\0');
    Key(EVENT_KEY_RELEASED, 59, '\0');
    EXPECT_EQ(m_Input.back(), "char 0") << "a key without a character gives character 0, its release nothing";
    EXPECT_EQ(1, std::count(m_Input.begin(), m_Input.end(), "char 0"));

    // Once disconnected, the key never reaches the box, so the text is unchanged.
    Gui().DisconnectKeyboard();
    Key(EVENT_KEY_PRESSED, 30, 'a');
    EXPECT_EQ("e\xC3\xA9\xE6\x97\xA5", Gui().GetText("wndForceField/ebNewFieldName"));

    int updates = 0;
    // Counts updates of the root window, which a frame pulse causes.
    m_LibraryConnections.push_back(s_World->Windows.GetRoot()->subscribeEvent(
        CEGUI::Window::EventUpdated, [&updates](const CEGUI::EventArgs&) {
            ++updates;
            return false;
        }));
    // The frame's time reaches CEGUI even with the keyboard and mouse disconnected.
    s_World->Events.FireFrame(0.02f);
    EXPECT_EQ(1, updates) << "the time pulse runs while the inputs are disconnected";
}

TEST_F(CeguiGUITest, PastingALineBreakTypesWhatEachBoxExpects)
{
    // A text with a return and line-feed pair.
    CCeguiGUI::CopyTextToClipboard("a\r\nb");

    Focus("wndForceField", "wndForceField/ebNewFieldName");
    RecordInput("wndForceField/ebNewFieldName");
    Gui().PasteFromClipboard();
    // The single-line box is typed a, a return, a space in place of the line feed, then b.
    EXPECT_EQ(std::vector<std::string>({"char 97", "char 13", "char 32", "char 98"}), m_Input);

    Focus("wndEditForceField", "wndEditForceField/mleForce");
    Gui().SetText("wndEditForceField/mleForce", "");
    Gui().PasteFromClipboard();
    // The multi-line box gets only the line feed for the pair; the final line feed is the one
    // CEGUI's multi-line box always keeps at its end.
    EXPECT_EQ("a\nb\n", Gui().GetText("wndEditForceField/mleForce"))
        << "the line breaks, without the return the font has no letter for";
}

TEST_F(CeguiGUITest, APasteIntoAMultiLineBoxGoesInAtOnce)
{
    // Each change lays the whole text out anew: a paste typed in a character
    // at a time stood the program still for minutes.
    const std::string box = "wndEditForceField/mleDescription";
    std::string pasted;
    for (int line = 0; line < 1000; ++line)
        pasted += "Lift of " + std::to_string(line) + " m/s over the ridge, \xC3\xBC \xE6\x97\xA5 gusts\n";
    const std::string unusable = "\x01\r\xEE\x80\x80"; // a control character, a return, a private letter
    CCeguiGUI::CopyTextToClipboard(pasted + unusable + "end");
    Focus("wndEditForceField", box);
    Gui().SetText(box, "before after");
    auto& multiLine = static_cast<CEGUI::MultiLineEditbox&>(Window(box));
    // Selects the single blank, so the paste replaces it.
    multiLine.setSelection(6, 7); // the blank between the words
    int changes = 0;
    m_LibraryConnections.push_back(
        multiLine.subscribeEvent(CEGUI::Window::EventTextChanged, [&changes](const CEGUI::EventArgs&) {
            ++changes;
            return false;
        }));
    Gui().PasteFromClipboard();
    // At most two text changes for the whole paste.
    EXPECT_LE(changes, 2) << "not one for each character";
    // The selected blank is gone. The pasted lines and "end" stand in its place, and the three
    // unusable characters are dropped.
    EXPECT_EQ("before" + pasted + "endafter\n", Gui().GetText(box))
        << "in place of the selection, without what the font has no letter for, as typing would";
    // The caret index counts CEGUI characters, not bytes: 6 for "before", then the pasted text's
    // CEGUI length, then 3 for "end".
    EXPECT_EQ(6 + wrappers::ToCegui(pasted).length() + 3, multiLine.getCaretIndex())
        << "the caret after the pasted text";

    // Pasted into itself time and again, a text outgrew what a scene file
    // holds: a box takes as many characters as the longest script has bytes,
    // and a paste as much as it has room for.
    Gui().SetText(box, "");
    for (int paste = 0; paste < 3; ++paste) {
        // Puts the caret just before the box's trailing line feed, so each paste appends.
        multiLine.setCaretIndex(multiLine.getText().length() - 1);
        Gui().PasteFromClipboard();
    }
    const CEGUI::String full = multiLine.getText();
    EXPECT_NEAR(double(CScriptLimits::kMostSourceBytes), double(full.length()), 1.0) << "full, not left as it was";
    const CEGUI::String whole = wrappers::ToCegui(pasted + "end");
    // The room the second paste got: the full length, less the trailing line feed and the first,
    // whole paste.
    const size_t cut = full.length() - 1 - whole.length();
    EXPECT_EQ(whole + whole.substr(0, cut) + "\n", full) << "the second paste cut to the room left, the third refused";
}

TEST_F(CeguiGUITest, PastedTextKeepsItsCharacters)
{
    const struct
    {
        const char* Clipboard;
        const char* Typed;
    } cases[] = {
        {"Zürich", "Zürich"},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"}, // bytes that are not UTF-8 count as Latin-1
        {"a\xC3", "a\xC3\x83"},               // a cut sequence too
    };
    Focus("wndForceField", "wndForceField/ebNewFieldName");
    for (const auto& c : cases) {
        CCeguiGUI::CopyTextToClipboard(c.Clipboard);
        Gui().SetText("wndForceField/ebNewFieldName", "");
        Gui().PasteFromClipboard();
        EXPECT_EQ(c.Typed, Gui().GetText("wndForceField/ebNewFieldName")) << c.Clipboard;
    }
}

TEST_F(CeguiGUITest, CopyTakesTheSelectionOfTheFocusedBox)
{
    CCeguiGUI::CopyTextToClipboard("before");
    Focus("wndForceField", "wndForceField/ebNewFieldName");
    Gui().SetText("wndForceField/ebNewFieldName", "hello world");
    Gui().CopyToClipboard();
    // With nothing selected, copying leaves the clipboard as it was.
    EXPECT_EQ("before", CCeguiGUI::GetClipboardText()) << "nothing selected";

    // Characters 6 to 11 of "hello world" are "world".
    static_cast<CEGUI::Editbox&>(Window("wndForceField/ebNewFieldName")).setSelection(6, 11);
    Gui().CopyToClipboard();
    EXPECT_EQ("world", CCeguiGUI::GetClipboardText());

    Focus("wndEditForceField", "wndEditForceField/mleDescription");
    Gui().SetText("wndEditForceField/mleDescription", "one\ntwo");
    // Characters 2 to 5 of "one\ntwo" are "e\nt", the line feed included.
    static_cast<CEGUI::MultiLineEditbox&>(Window("wndEditForceField/mleDescription")).setSelection(2, 5);
    Gui().CopyToClipboard();
    EXPECT_EQ("e\nt", CCeguiGUI::GetClipboardText());

    Gui().ShowWindow("wndMainMenu", true);
    // With a button focused, copying leaves the clipboard unchanged.
    Window("wndMainMenu/btnHelp").activate();
    Gui().CopyToClipboard();
    EXPECT_EQ("e\nt", CCeguiGUI::GetClipboardText()) << "a button has nothing to copy";
}

TEST_F(CeguiGUITest, SpinnerRangeAcceptsWholeNumbersOnly)
{
    const std::string spinner = "wndDropZone/spAltitude";
    // Even with a step of 0.5, the spinner takes whole numbers only, since no decimals were asked
    // for.
    Gui().SetSpinnerRange(spinner, 0.5f, 100.5f, 0.5f);
    Gui().SetSpinnerValue(spinner, 0.0f);
    Gui().ShowWindow("wndDropZone", true);
    Gui().SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabSettings");
    // "__auto_editbox__" is the name CEGUI gives a spinner's edit box child.
    CEGUI::Window& text = *Window(spinner).getChild("__auto_editbox__");
    text.activate();
    // Selects all the shown text, so the typed characters replace it.
    static_cast<CEGUI::Editbox&>(text).setSelection(0, text.getText().length());
    // injectChar sends each character to the active window, the spinner's edit box.
    for (char c : std::string("1.5"))
        Context().injectChar(static_cast<CEGUI::utf32>(c));
    // The point is refused, so "1.5" becomes "15" and the value 15.
    EXPECT_EQ("15", Gui().GetText(spinner + "/__auto_editbox__"));
    EXPECT_FLOAT_EQ(15.0f, Gui().GetSpinnerValue(spinner));
}

TEST_F(CeguiGUITest, SpinnerDecimalsShowTheValueRoundedAndKeepIt)
{
    const std::string spinner = "wndDropZone/spAltitude";
    const std::string shown = spinner + "/__auto_editbox__";
    Gui().SetSpinnerRange(spinner, 0.0f, 400.0f, 10.0f);
    // One decimal place, asked for after the range, since a new range goes back to whole numbers.
    Gui().SetSpinnerDecimals(spinner, 1);
    const struct
    {
        float Value;
        const char* Shown;
    } cases[] = {{60.96f, "61.0"}, {12.87f, "12.9"}, {200.0f, "200.0"}, {0.04f, "0.0"}};
    for (const auto& c : cases) {
        Gui().SetSpinnerValue(spinner, c.Value);
        EXPECT_EQ(c.Shown, Gui().GetText(shown)) << c.Value;
        EXPECT_FLOAT_EQ(c.Value, Gui().GetSpinnerValue(spinner)) << "the value is kept, not the text's";
    }

    // The arrows step from the value; the user types decimals, taken as typed.
    Gui().SetSpinnerValue(spinner, 60.96f);
    // Sets CEGUI's value directly, as an arrow step would: 60.96 + 10 = 70.96, shown as 71.0.
    static_cast<CEGUI::Spinner&>(Window(spinner)).setCurrentValue(60.96 + 10.0);
    EXPECT_EQ("71.0", Gui().GetText(shown));
    Gui().ShowWindow("wndDropZone", true);
    Gui().SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabSettings");
    CEGUI::Window& text = *Window(spinner).getChild("__auto_editbox__");
    text.activate();
    static_cast<CEGUI::Editbox&>(text).setSelection(0, text.getText().length());
    // Typed text keeps both decimals, and the value reads 72.25 as typed.
    for (char c : std::string("72.25"))
        Context().injectChar(static_cast<CEGUI::utf32>(c));
    EXPECT_EQ("72.25", Gui().GetText(shown));
    EXPECT_FLOAT_EQ(72.25f, Gui().GetSpinnerValue(spinner));

    // Emptied, it reads as 0 and shows nothing while typed in; left, it shows its 0.
    static_cast<CEGUI::Editbox&>(text).setSelection(0, text.getText().length());
    // Delete removes all the selected text.
    Context().injectKeyDown(CEGUI::Key::Delete);
    EXPECT_EQ("", Gui().GetText(shown));
    EXPECT_FLOAT_EQ(0.0f, Gui().GetSpinnerValue(spinner));
    // Losing the focus shows the emptied value as 0.0.
    text.deactivate();
    EXPECT_EQ("0.0", Gui().GetText(shown));

    // A new range is whole numbers again, until decimals are asked for.
    Gui().SetSpinnerRange(spinner, 0.0f, 400.0f, 10.0f);
    Gui().SetSpinnerValue(spinner, 60.96f);
    // The new range shows 60.96 cut to "60", not rounded to 61.
    EXPECT_EQ("60", Gui().GetText(shown));
    // The spinner is reset for later tests, since the world is shared.
    Gui().SetSpinnerValue(spinner, 0.0f);
}

TEST_F(CeguiGUITest, EditBoxesRefuseTextBeyondTheirLengthBeforeMatchingIt)
{
    // The layout's own limit for this box is 60 characters.
    EXPECT_EQ(60u, static_cast<CEGUI::Editbox&>(Window("wndForceField/ebNewFieldName")).getMaxTextLength())
        << "the layout's own length";
    CEGUI::Editbox& spinnerText =
        static_cast<CEGUI::Editbox&>(*Window("wndDropZone/spAltitude").getChild("__auto_editbox__"));
    // The spinner's edit box has no limit in the layout, so it gets the service's default, checked
    // to lie between 60 and 4096.
    const size_t cap = spinnerText.getMaxTextLength();
    EXPECT_GE(cap, 60u);
    EXPECT_LE(cap, 4096u) << "a box without a length of its own gets a sane one";

    // The matcher recurses per character: a whole file's worth must be refused
    // unmatched rather than exhaust the stack. A box matches its text when its
    // validation string changes, and tells when the answer changes.
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // A new edit box of the scheme's type made outside any screen gets the same default limit.
    auto* box = static_cast<CEGUI::Editbox*>(windows.createWindow("Dravonkel/Editbox", "capped"));
    EXPECT_EQ(cap, box->getMaxTextLength());
    std::vector<CEGUI::RegexMatcher::MatchState> answers;
    // Records each change of the box's validity answer.
    box->subscribeEvent(CEGUI::Editbox::EventTextValidityChanged, [&answers](const CEGUI::EventArgs& args) {
        answers.push_back(static_cast<const CEGUI::RegexMatchStateEventArgs&>(args).matchState);
        return false;
    });
    // 100000 digits, far past the limit.
    const std::string huge(100000, '7');
    // Text of exactly the limit's length, set before a validation string is given.
    box->setText(wrappers::ToCegui(huge.substr(0, cap)));
    box->setValidationString("[0-9]*");
    // The long text must be refused without matching.
    box->setText(wrappers::ToCegui(huge));
    box->setValidationString("[0-9]+");
    // A letter fails either pattern.
    box->setText("x");
    box->setValidationString("[0-9]*");
    EXPECT_EQ((std::vector<CEGUI::RegexMatcher::MatchState>{CEGUI::RegexMatcher::MS_INVALID,
                                                            CEGUI::RegexMatcher::MS_INVALID}),
              answers)
        << "the text of the box's length matched, the longer one was refused (as a letter is)";
    // Destroyed so it does not stay in the shared library.
    windows.destroyWindow(box);

    // Pasted, it stops at the cap.
    Gui().SetSpinnerValue("wndDropZone/spAltitude", 0.0f);
    Gui().ShowWindow("wndDropZone", true);
    Gui().SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabSettings");
    spinnerText.activate();
    spinnerText.setSelection(0, spinnerText.getText().length());
    CCeguiGUI::CopyTextToClipboard(huge);
    // Pasting the 100000 digits over the selection stops at the limit.
    Gui().PasteFromClipboard();
    EXPECT_LE(spinnerText.getText().length(), cap);
    // Reset so later tests see the spinner at 0.
    Gui().SetSpinnerValue("wndDropZone/spAltitude", 0.0f);
}

TEST_F(CeguiGUITest, EachEditBoxTakesItsValidatorWithIt)
{
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // Validators the service holds before the test; the count must be the same afterwards.
    const std::size_t before = Gui().GetValidatorCount();
    for (int i = 0; i < 1000; ++i) {
        // Each pass makes a screen with an edit box and a spinner, attaches it under the root, and
        // then destroys it.
        CEGUI::Window* screen = windows.createWindow("Dravonkel/FrameWindow", "validated" + CEGUI::PropertyHelper<int>::toString(i));
        screen->addChild(windows.createWindow("Dravonkel/Editbox", "text"));
        screen->addChild(windows.createWindow("Dravonkel/Spinner", "number"));
        s_World->Windows.GetRoot()->addChild(screen);
        windows.destroyWindow(screen);
    }
    // Frees the destroyed windows at once, so whatever the service gave them must be gone before
    // the count is read.
    windows.cleanDeadPool();
    EXPECT_EQ(before, Gui().GetValidatorCount());
}

TEST_F(CeguiGUITest, AFailingHandlerIsLoggedAndShownInAMessageBox)
{
    // Starts the menus, so a message box state can become the engine's current state.
    GuiStates::GoToMainMenu(*s_World->GuiEngine);
    // A handler that throws whenever the check box raises its event.
    boost::signals2::scoped_connection failing = s_World->Events.ConnectGUIEvent(
        CGUIEvent("wndSettings/chbInvertY"),
        [](const CGUIEvent&) { throw std::runtime_error("Preset 'Beginner' has no row 'Altitude'"); });

    // Toggling raises the event; the exception must be caught, logged and shown rather than escape
    // SetChecked.
    Gui().SetChecked("wndSettings/chbInvertY", !Gui().IsChecked("wndSettings/chbInvertY"));
    EXPECT_TRUE(Log().Has("Error: Handling 'wndSettings/chbInvertY' failed: Preset 'Beginner' has no row 'Altitude'"));
    EXPECT_NE(nullptr, dynamic_cast<GuiStates::CMessageBoxState*>(s_World->GuiEngine->GetCurrentState()));
    EXPECT_EQ("Preset 'Beginner' has no row 'Altitude'", Gui().GetText("wndMessageBox/Info"));
    EXPECT_TRUE(Window("wndMessageBox").isVisible());
}

TEST_F(CeguiGUITest, AWindowShownComesInFrontOfThoseShownBefore)
{
    // A failure while a screen is shown, such as the force-field screen that
    // the layout lists after the message box, must not hide the box under it.
    const CEGUI::Vector2f centre(Width / 2.0f, Height / 2.0f);
    CEGUI::Window* root = s_World->Windows.GetRoot();
    // For each screen, the message box shown after it must be hit at the centre.
    for (const char* screen : {"wndForceField", "wndDropZone", "wndStatistics"}) {
        SCOPED_TRACE(screen);
        Gui().ShowWindow(screen, true);
        Gui().ShowWindow("wndMessageBox", true);
        const CEGUI::Window* hit = root->getTargetChildAtPosition(centre);
        ASSERT_NE(nullptr, hit);
        // The hit is either the box itself or a window inside it.
        EXPECT_TRUE(hit == &Window("wndMessageBox") || hit->isAncestor(&Window("wndMessageBox"))) << hit->getNamePath();

        // A screen pushed over the box covers it in turn.
        Gui().ShowWindow(screen, true);
        hit = root->getTargetChildAtPosition(centre);
        EXPECT_TRUE(hit == &Window(screen) || hit->isAncestor(&Window(screen))) << hit->getNamePath();
        // Both are hidden again before the next screen is tried.
        Gui().ShowWindow("wndMessageBox", false);
        Gui().ShowWindow(screen, false);
    }
}

TEST_F(CeguiGUITest, ConfiguredLayoutEditsAreApplied)
{
    // The configuration's edits turn off the frames' roll-up.
    EXPECT_FALSE(static_cast<CEGUI::FrameWindow&>(Window("wndMainMenu/Frame")).isRollupEnabled());
    EXPECT_FALSE(static_cast<CEGUI::FrameWindow&>(Window("wndHelp")).isRollupEnabled());
    const auto& sensitivity = static_cast<CEGUI::Scrollbar&>(Window("wndSettings/sbMouseInputsSensitivity"));
    // The configuration also sets scroll bar sizes: a document size of 2.2 and a page size of 0.1.
    EXPECT_FLOAT_EQ(2.2f, sensitivity.getDocumentSize());
    EXPECT_FLOAT_EQ(0.1f, static_cast<CEGUI::Scrollbar&>(Window("wndSettings/sbMusicVolume")).getPageSize());
    EXPECT_EQ(0u, Gui().GetText("wndHelp/mleKeyboard").find("Keys of the input bindings"));

    // Removed windows and tabs leave the tree but can still be addressed.
    EXPECT_EQ(nullptr, s_World->Windows.Find("wndInGameMenu/btnEdit"));
    EXPECT_TRUE(Gui().IsWindowPresent("wndInGameMenu/btnEdit"));
    Gui().ShowWindow("wndInGameMenu/btnEdit", true);
    // Four tabs are left once the force-field tab is removed.
    EXPECT_EQ(4u, static_cast<CEGUI::TabControl&>(Window("wndSettings/tcSections")).getTabCount());
    EXPECT_EQ(nullptr, s_World->Windows.Find("wndSettings/tcSections/tabForceFields"));
    EXPECT_TRUE(Gui().IsWindowPresent("wndSettings/tcSections/tabForceFields"));
    // So can the widgets inside them, and they raise their events by their paths.
    const std::string bar = "wndSettings/sbForceFieldVisualization";
    // A widget of the removed tab is found by its short path and by its full tab path. It is not
    // found under another tab, and a removed window has no children.
    EXPECT_TRUE(Gui().IsWindowPresent(bar));
    EXPECT_TRUE(Gui().IsWindowPresent("wndSettings/tcSections/tabForceFields/sbForceFieldVisualization"));
    EXPECT_FALSE(Gui().IsWindowPresent("wndSettings/tabAudio/sbForceFieldVisualization"));
    EXPECT_FALSE(Gui().IsWindowPresent("wndInGameMenu/btnEdit/x"));
    Gui().SetScrollPosition(bar, 0.0f);
    int* barEvents = CountEvents(bar);
    // It still raises its event under its short path and keeps the position set.
    Gui().SetScrollPosition(bar, 0.7f);
    EXPECT_EQ(1, *barEvents);
    EXPECT_FLOAT_EQ(0.7f, Gui().GetScrollPosition(bar));

    // The tooltip type and cursor image come from the configuration.
    EXPECT_EQ("Dravonkel/Tooltip", Context().getDefaultTooltipObject()->getType());
    Gui().SetProperty("wndStatistics/btnDone", "Tooltip", "Go to main menu");
    EXPECT_EQ("Go to main menu", Window("wndStatistics/btnDone").getTooltipText());
    EXPECT_EQ("Dravonkel/MouseArrow", Context().getMouseCursor().getDefaultImage()->getName());
}

// Every button's and check box's words fit inside its frame with room to
// spare at 1024 x 768, the texts of the layout and those the screens set.
TEST_F(CeguiGUITest, ButtonAndCheckBoxTextsFitTheirFrames)
{
    // The screens' own texts for their buttons.
    const std::pair<const char*, const char*> setByScreens[] = {
        {"wndStatistics/btnDone", "Change DZ"}, {"wndStatistics/btnDone", "Main menu"}};
    // Loads every remaining screen, so the walk below finds all their buttons and check boxes.
    while (Gui().LoadAhead()) {
    }
    std::vector<std::pair<const CEGUI::Window*, std::string>> labelled;
    // Walks the whole tree from the root, keeping each button and check box with its layout text.
    std::function<void(const CEGUI::Window&)> collect = [&](const CEGUI::Window& window) {
        const std::string type = window.getType().c_str();
        if (type == "Dravonkel/Button" || type == "Dravonkel/Checkbox")
            labelled.push_back({&window, window.getText().c_str()});
        for (size_t i = 0; i < window.getChildCount(); ++i)
            collect(*window.getChildAtIdx(i));
    };
    collect(*s_World->Windows.GetRoot());
    // Adds the texts the screens set on buttons at run time, measured against the same window.
    for (const auto& [path, text] : setByScreens)
        labelled.push_back({&Window(path), text});
    // More than 20 labelled windows, so an empty walk cannot pass.
    ASSERT_LT(20u, labelled.size());

    for (const auto& [window, text] : labelled) {
        const std::string name = window->getNamePath().c_str();
        const float width = window->getPixelSize().d_width;
        const float words = window->getFont()->getTextExtent(CEGUI::String(text));
        if (std::string(window->getType().c_str()) == "Dravonkel/Button") {
            // The frame's ends are 12 px; the words keep 6 px from each.
            EXPECT_LE(words + 2 * (12 + 6), width) << name << ": \"" << text << "\"";
        } else {
            // The check box image, 3 px of gap and the words must fit the width, and the image
            // must be at least 20 px wide.
            const CEGUI::Image& image = CEGUI::ImageManager::getSingleton().get("Dravonkel/CheckboxNormal");
            const float box = image.getRenderedSize().d_width;
            EXPECT_GE(box, 20.0f) << "a box to see at a glance";
            EXPECT_LE(box + 3 + words, width) << name << ": \"" << text << "\"";
        }
    }
}

TEST_F(CeguiGUITest, TheMenusRunOnTheRealLayout)
{
    CGuiEngine& machine = *s_World->GuiEngine;
    EXPECT_EQ("Dravonkel\nSkorvel Personal", Gui().GetText("wndMainMenu/stEdition"));
    GuiStates::GoToMainMenu(machine);
    EXPECT_TRUE(Window("wndMainMenu").isVisible());
    // On the main menu, the tutorial button is hidden and the jump log button is disabled.
    EXPECT_FALSE(Window("wndMainMenu/btnTutorial").isVisible());
    EXPECT_TRUE(Gui().IsDisabled("wndMainMenu/btnJumpLog"));

    GuiStates::ShowHelp(machine);
    EXPECT_FALSE(Window("wndMainMenu").isVisible());
    EXPECT_NE(std::string::npos, Gui().GetText("wndHelp/mleAboutInfo").find("Version: 1.2.863.0"));
    const std::string keyboard = Gui().GetText("wndHelp/mleKeyboard");
    // The keyboard help lists each binding on its own indented line, and no brace placeholder is
    // left unfilled.
    EXPECT_NE(std::string::npos, keyboard.find("  Pull the main handle: Space or left mouse button\n")) << keyboard;
    EXPECT_EQ(std::string::npos, keyboard.find('{')) << keyboard;
    GuiStates::GoToInGameMenu(machine);
    EXPECT_TRUE(Window("wndInGameMenu").isVisible());
    GuiStates::ShowMessageBox(machine, "Done");
    EXPECT_EQ("Done", Gui().GetText("wndMessageBox/Info"));
}
TEST_F(CeguiGUITest, TheGraphicsSettingsListShowsItsRowsUnselectedAndHearsAPick)
{
    const std::shared_ptr<CFakeSettingsList> settings = s_World->SettingsList.lock();
    // The GUI made the list when the settings screen loaded and still owns it, so the weak pointer
    // still locks.
    ASSERT_NE(nullptr, settings) << "the GUI made the list and keeps it";
    EXPECT_EQ("wndSettings/lbGfxParams", settings->Window);
    const auto& list = static_cast<CEGUI::Listbox&>(Window("wndSettings/lbGfxParams"));
    ASSERT_EQ(2u, list.getItemCount());
    EXPECT_EQ("B", list.getListboxItemFromIndex(1)->getText());
    // The rows are shown with none selected.
    EXPECT_EQ(0u, list.getSelectedCount());

    // The pick rebuilds the rows inside the list's own selection event.
    Gui().SelectItem("wndSettings/lbGfxParams", "B");
    // The pick was recorded as "B", and the refill then left the list with two rows and no
    // selection.
    EXPECT_EQ(std::vector<std::string>({"B"}), settings->Picked);
    EXPECT_EQ(2u, list.getItemCount());
    EXPECT_EQ(0u, list.getSelectedCount());
    EXPECT_EQ("", settings->GetSelectedRow());
}

// Every window the screens address, with the kind its name prefix promises,
// in a fresh copy of the layout (before the configuration's edits).
TEST_F(CeguiGUITest, TheLayoutHoldsEveryWindowTheScreensUse)
{
    const char* const paths[] = {
        "wndMainMenu/Frame", "wndMainMenu/btnExit", "wndMainMenu/btnHelp", "wndMainMenu/btnJumpLog",
        "wndMainMenu/btnSettings", "wndMainMenu/btnStart", "wndMainMenu/btnTutorial", "wndMainMenu/stEdition",
        "wndInGameMenu/btnContinue", "wndInGameMenu/btnEdit", "wndInGameMenu/btnEndSimulation",
        "wndInGameMenu/btnHelp", "wndInGameMenu/btnMainMenu",
        "wndHelp/btnClose", "wndHelp/mleAboutInfo", "wndHelp/tcSections", "wndHelp/tcSections/tabScripting",
        "wndMessageBox/Info", "wndMessageBox/btnClose",
        "wndStatistics/btnContinueTutorial", "wndStatistics/btnDone", "wndStatistics/btnJumpPlayer",
        "wndStatistics/btnRepeatJump", "wndStatistics/chbFilterConditions", "wndStatistics/chbFilterDZ",
        "wndStatistics/lbSelectJumps", "wndStatistics/stInfo",
        "wndSettings/btnApplyVideoSettings", "wndSettings/btnBack", "wndSettings/btnRestoreVideoSettings",
        "wndSettings/cbDisplayUnitSystem", "wndSettings/chbInvertY", "wndSettings/chbShowLandingComment",
        "wndSettings/chbUseShaders", "wndSettings/lbGfxParams", "wndSettings/sbForceFieldVisualization",
        "wndSettings/sbMouseInputsSensitivity", "wndSettings/sbMouseLookSensitivity", "wndSettings/sbMusicVolume",
        "wndSettings/sbSoundVolume", "wndSettings/sbSurfaceObjects", "wndSettings/tcSections",
        "wndSettings/tcSections/tabForceFields", "wndSettings/tcSections/tabVideo",
        "wndTutorial/btnMainMenu", "wndTutorial/btnStartTutorial", "wndTutorial/lbTutorial",
        "wndDropZone/btnBack", "wndDropZone/btnDeletePreset", "wndDropZone/btnJump", "wndDropZone/btnSavePreset",
        "wndDropZone/cbAltimeter", "wndDropZone/cbDropZones", "wndDropZone/cbInputType", "wndDropZone/cbSize",
        "wndDropZone/cbWeight", "wndDropZone/cbWindDirection", "wndDropZone/chbRandomWind",
        "wndDropZone/ebPresetName", "wndDropZone/lbPresets", "wndDropZone/mebPresetDescription",
        "wndDropZone/spAltitude", "wndDropZone/spTargetDistance", "wndDropZone/spWindStrength",
        "wndDropZone/stAltitudeUnits", "wndDropZone/stTargetDistanceUnits", "wndDropZone/stWindStrength",
        "wndDropZone/stWindUnits", "wndDropZone/tcSections", "wndDropZone/tcSections/tabConfigurations",
        "wndForceField/btnBack", "wndForceField/btnCreate", "wndForceField/btnEdit", "wndForceField/btnJump",
        "wndForceField/cbDropZones", "wndForceField/cbInputType", "wndForceField/cbSize", "wndForceField/cbWeight",
        "wndForceField/ebNewFieldName", "wndForceField/mlbDZDescription",
        "wndCreateForceField/btnCancel", "wndCreateForceField/btnCreate", "wndCreateForceField/cbForceTiming",
        "wndCreateForceField/cbForceType", "wndCreateForceField/mleDescription",
        "wndEditForceField/btnCancel", "wndEditForceField/btnDelete", "wndEditForceField/btnHelp",
        "wndEditForceField/btnOk", "wndEditForceField/btnVerify", "wndEditForceField/ebRadius1",
        "wndEditForceField/ebRadius2", "wndEditForceField/ebRadius3", "wndEditForceField/mleDescription",
        "wndEditForceField/mleForce",
        "wndEditorMenu/btnContinue", "wndEditorMenu/btnHelp", "wndEditorMenu/btnMainMenu",
        "wndEditorMenu/btnSaveAndContinue", "wndEditorMenu/btnStartSimulation",
        "wndEditorMenu/btnStartSimulationNoSaving",
        "wndEditOnScreen/btnMenu",
    };
    // Name prefix -> text the window type must contain.
    const std::pair<const char*, const char*> kinds[] = {
        {"btn", "/Button"}, {"chb", "Checkbox"}, {"cb", "Combobox"}, {"lb", "Listbox"}, {"sb", "Scrollbar"},
        {"sp", "Spinner"}, {"eb", "/Editbox"}, {"meb", "MultiLineEditbox"}, {"mle", "MultiLineEditbox"},
        {"mlb", "MultiLineEditbox"}, {"tc", "TabControl"}, {"st", "StaticText"}, {"Info", "StaticText"},
        {"Frame", "FrameWindow"}, {"tab", "DefaultWindow"},
    };

    CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
    // A fresh copy of the root layout, apart from the service's tree and its edits.
    CEGUI::Window* layout = manager.loadLayoutFromFile("Dravonkel.layout");
    // Adds each configured screen's layout under the copy, in the configuration's order.
    xml::ForEachChild(*LoadDefaultConfig()->GetChild("GUI"), "Screen", [&](const xml::CNodePtr& screen) {
        layout->addChild(manager.loadLayoutFromFile(wrappers::ToCegui(screen->GetAttribute("Layout")->GetValue())));
    });
    wrappers::CWindowResolver windows;
    windows.SetRoot(layout);
    for (const char* path : paths) {
        const CEGUI::Window* window = windows.Find(path);
        ASSERT_NE(nullptr, window) << path;
        const std::string name = window->getName().c_str();
        const auto kind = std::find_if(std::begin(kinds), std::end(kinds),
                                       [&](const auto& k) { return name.rfind(k.first, 0) == 0; });
        ASSERT_NE(std::end(kinds), kind) << path;
        EXPECT_NE(std::string::npos, std::string(window->getType().c_str()).find(kind->second)) << path;
        // A tab page sits in its tab control's content pane, so the control is the page's
        // grandparent.
        if (kind->second == std::string("DefaultWindow")) {
            EXPECT_NE(nullptr, dynamic_cast<const CEGUI::TabControl*>(window->getParent()->getParent())) << path;
        }
    }
    // Every child of the copy's root must be a screen named with "wnd".
    for (size_t i = 0; i < layout->getChildCount(); ++i)
        EXPECT_EQ(0u, layout->getChildAtIdx(i)->getName().find("wnd")) << "screens are children of the root";
    // The copy and its screens are freed at once, leaving the service's own tree untouched.
    manager.destroyWindow(layout);
    manager.cleanDeadPool();
}

// The GUI library over a renderer that draws nothing, reading the shipped GUI
// files, for tests that make the GUI service themselves.
struct CGuiLibrary
{
    // Made for a single test and freed with it, unlike the suite's shared world.
    CGuiLibrary() : Renderer(CEGUI::NullRenderer::create())
    {
        Renderer.setDisplaySize(CEGUI::Sizef(Width, Height));
        CEGUI::System::create(Renderer);
        Resources = static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
        Resources->setResourceGroupDirectory("gui", SDS_RUN_DIR "/data/gui/");
        Resources->setDefaultResourceGroup("gui");
    }

    ~CGuiLibrary()
    {
        CEGUI::System::destroy();
        CEGUI::NullRenderer::destroy(Renderer);
    }

    CEGUI::NullRenderer& Renderer;
    // Kept so tests can point resource groups at directories of their own.
    CEGUI::DefaultResourceProvider* Resources;
};

// The GUI library with the log, events and application a GUI service of its
// own needs, made by the test.
class CeguiGUIStart : public ::testing::Test
{
protected:
    // Declared before the library, so the log, events and application exist before CEGUI and go
    // after it.
    CCapturingLogMgr m_Log;
    CFakeEventMgr m_Events;
    CFakeApplication m_App{LoadDefaultConfig()};
    CGuiLibrary m_Library;
};

// A start that fails half-way takes back what it made: the application goes
// on without a GUI, and the GUI library must not call into the dead service.
TEST_F(CeguiGUIStart, AFailedStartLeavesNoWindowsOrSubscriptions)
{
    const xml::CNodePtr gui = m_App.GetConfig()->GetChild("GUI");
    // Without its "Change" child, the GUI configuration makes construction throw CNoNodeException.
    gui->RemoveChild(gui->GetChild("Change"));
    EXPECT_THROW(CCeguiGUI(gui, &m_Library.Renderer), xml::CNoNodeException);
    // The failed service leaves no singleton and no root window behind.
    EXPECT_EQ(nullptr, sds::IGUI::GetSingleton());
    EXPECT_EQ(nullptr, CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow());
    int layoutWindows = 0;
    // Every window left must be a tooltip, since no window of a layout may stay.
    for (auto it = CEGUI::WindowManager::getSingleton().getIterator(); !it.isAtEnd(); ++it)
        layoutWindows += std::string(it.getCurrentValue()->getType().c_str()).find("Tooltip") == std::string::npos;
    EXPECT_EQ(0, layoutWindows);

    // New windows and widget events find no subscriber of the failed service.
    CEGUI::Window* box = CEGUI::WindowManager::getSingleton().createWindow("Dravonkel/Editbox", "box");
    box->setText("x");
    CEGUI::WindowManager::getSingleton().destroyWindow(box);
    CEGUI::WindowManager::getSingleton().cleanDeadPool();

    // A layout that is well-formed but holds no window is refused by name.
    CTempDir layouts;
    // A layout file that is well-formed but holds no window.
    std::ofstream(layouts.File("Empty.layout")) << "<?xml version=\"1.0\" ?>\n<GUILayout version=\"4\" />\n";
    m_Library.Resources->setResourceGroupDirectory("layouts", layouts.Path() + "/");
    // Layouts are now read from the temporary directory; the default is reset at the end for later
    // tests.
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    const xml::CNodePtr empty = LoadDefaultConfig()->GetChild("GUI");
    empty->GetAttribute("Layout")->SetValue("Empty.layout");
    try {
        CCeguiGUI refused(empty, &m_Library.Renderer);
        ADD_FAILURE() << "a layout without a window was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ("The GUI layout Empty.layout holds no window: it must hold one root window with the screens in it",
                  std::string(e.what()));
    }
    EXPECT_EQ(nullptr, sds::IGUI::GetSingleton());
    CEGUI::WindowManager::setDefaultResourceGroup("");
}

// A screen comes when a path first names it, hidden and with the
// configuration's edits of it, the fonts with the first; time to spare loads
// the rest ahead, in the configured order. A layout that does not hold its
// screen is refused by name.
TEST_F(CeguiGUIStart, ScreensComeWhenFirstNamedWithTheirEdits)
{
    {
        // Counts the calls to the list factory, to show the list is made only with its screen.
        int lists = 0;
        const auto createSettingsList = [&lists](const std::string&, const CCeguiGUI::CSetRows&,
                                                 const CCeguiGUI::CGetSelectedRow&) {
            ++lists;
            return std::shared_ptr<void>();
        };
        const xml::CNodePtr config = m_App.GetConfig()->GetChild("GUI");
        // An empty sound loader, so no sounds are played.
        CCeguiGUI gui(config, &m_Library.Renderer, CCeguiGUI::CSoundLoader(), createSettingsList);
        CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
        // The screens under the root, in the order they came (the library's
        // tooltip lives there too).
        const auto screens = [root] {
            std::vector<std::string> names;
            for (size_t i = 0; i < root->getChildCount(); ++i) {
                const CEGUI::Window* child = root->getChildAtIdx(i);
                if (child->getName().find("wnd") == 0) {
                    names.push_back(child->getName().c_str());
                    EXPECT_FALSE(child->isVisible()) << names.back();
                }
            }
            return names;
        };
        CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
        // Right after construction there is no screen, no list and no font.
        EXPECT_EQ(std::vector<std::string>(), screens());
        EXPECT_EQ(0, lists);
        EXPECT_FALSE(fonts.isDefined("Dravonkel-12")) << "the fonts come with the first screen";

        // GetText names wndHelp, which loads that screen alone, along with the fonts.
        EXPECT_EQ(0u, gui.GetText("wndHelp/mleKeyboard").find("Keys of the input bindings"));
        EXPECT_EQ(std::vector<std::string>({"wndHelp"}), screens());
        for (const char* font : {"Dravonkel-12", "Dravonkel-Title-18", "Dravonkel-Mono-12"})
            EXPECT_TRUE(fonts.isDefined(font)) << font;
        EXPECT_EQ("Dravonkel-12", root->getChild("wndHelp")->getFont()->getName()) << "the first is the default";
        EXPECT_FALSE(static_cast<CEGUI::FrameWindow*>(root->getChild("wndHelp"))->isRollupEnabled());
        EXPECT_EQ(0, lists) << "the graphics-settings list comes with its screen";
        // Naming a window of the settings screen loads it and makes the list exactly once.
        EXPECT_TRUE(gui.IsWindowPresent("wndSettings/lbGfxParams"));
        EXPECT_EQ(1, lists);
        const auto* bar = static_cast<CEGUI::Scrollbar*>(
            root->getChild("wndSettings")->getChildRecursive("sbMouseInputsSensitivity"));
        EXPECT_FLOAT_EQ(2.2f, bar->getDocumentSize());
        EXPECT_TRUE(gui.IsWindowPresent("wndSettings/sbForceFieldVisualization")) << "in the tab taken out";

        // The two screens already loaded come first, then the rest in the configuration's order.
        std::vector<std::string> expected = {"wndHelp", "wndSettings"};
        xml::ForEachChild(*config, "Screen", [&expected](const xml::CNodePtr& screen) {
            const std::string window = screen->GetAttribute("Window")->GetValue();
            if (window != "wndHelp" && window != "wndSettings")
                expected.push_back(window);
        });
        // LoadAhead loads one more screen per call until it returns false.
        while (gui.LoadAhead()) {
        }
        EXPECT_EQ(expected, screens());
        EXPECT_EQ(1, lists);
        EXPECT_FALSE(root->getChild("wndInGameMenu")->isChild("btnEdit"))
            << "the edition's removal is made as its screen comes";
    }

    CTempDir layouts;
    // The root layout is copied beside Wrong.layout, since the default group now points at the
    // temporary directory.
    boost::filesystem::copy_file(SDS_RUN_DIR "/data/gui/Dravonkel.layout", layouts.File("Dravonkel.layout"));
    std::ofstream(layouts.File("Wrong.layout"))
        << "<?xml version=\"1.0\" ?>\n<GUILayout version=\"4\"><Window type=\"DefaultWindow\" name=\"wndOther\" />"
           "</GUILayout>\n";
    m_Library.Resources->setResourceGroupDirectory("layouts", layouts.Path() + "/");
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    const xml::CNodePtr wrong = LoadDefaultConfig()->GetChild("GUI");
    const xml::CNodePtr wrongScreen = wrong->AddChild("Screen");
    wrongScreen->AddAttribute("Window", "wndWrong");
    wrongScreen->AddAttribute("Layout", "Wrong.layout");
    {
        // Construction succeeds because screens load only when named. The wrong layout fails when
        // a path first names wndWrong, and the error names both the layout and the screen.
        CCeguiGUI gui(wrong, &m_Library.Renderer);
        EXPECT_EQ("The GUI layout Wrong.layout must hold the screen wndWrong as its one window",
                  ThrownText([&gui] { gui.GetText("wndWrong/x"); }));
        m_Log.m_Lines.clear();
        // IsWindowPresent returns false and logs exactly one line instead of throwing.
        EXPECT_FALSE(gui.IsWindowPresent("wndWrong"));
        ASSERT_EQ(1u, m_Log.m_Lines.size());
        EXPECT_NE(std::string::npos, m_Log.m_Lines[0].find("must hold the screen wndWrong")) << m_Log.m_Lines[0];
    }
    CEGUI::WindowManager::setDefaultResourceGroup("");
}

// The screens on the real widgets, whose changes raise their own events.
class CeguiScreensTest : public CeguiGUITest
{
protected:
    static void AddJump(std::uint32_t number, const std::string& zone, const std::string& preset)
    {
        // Each Info child carries a label in its Name attribute; the statistics text lists them as
        // "label: value" lines in order.
        xml::CNodePtr info(new xml::CNode("Jump", false));
        info->AddChild("Info", std::to_string(number))->AddAttribute("Name", "Jump #");
        info->AddChild("Info", zone)->AddAttribute("Name", "Drop zone name");
        info->AddChild("Info", preset)->AddAttribute("Name", "Configuration");
        // Added to the shared engine's profile, so the jumps stay for later tests of this suite.
        s_World->Engine.Profile().AddJump(CJumpRecord(number, zone, "jump.trj", CVector::ZERO, CVector::ZERO, info));
    }
};

TEST_F(CeguiScreensTest, JumpLogListsAndFiltersTheJumps)
{
    AddJump(1, "Home Field", "No wind");
    AddJump(2, "Lake", "No wind");
    AddJump(3, "Home Field", "Long spot");
    CGuiEngine& machine = *s_World->GuiEngine;
    GuiStates::GoToMainMenu(machine);
    EXPECT_FALSE(Gui().IsDisabled("wndMainMenu/btnJumpLog"));
    GuiStates::ShowJumpLog(machine);

    const auto& list = static_cast<CEGUI::Listbox&>(Window("wndStatistics/lbSelectJumps"));
    ASSERT_EQ(3u, list.getItemCount());
    // The newest jump is listed first and selected at once.
    EXPECT_EQ("Jump#3, Home Field, Long spot", list.getListboxItemFromIndex(0)->getText());
    EXPECT_EQ("Jump#1, Home Field, No wind", list.getListboxItemFromIndex(2)->getText());
    EXPECT_EQ("Jump#3, Home Field, Long spot", Gui().GetSelectedItem("wndStatistics/lbSelectJumps"));
    EXPECT_EQ("Jump #: 3\nDrop zone name: Home Field\nConfiguration: Long spot\n",
              Gui().GetText("wndStatistics/stInfo"));
    // The jump player button stays hidden on this screen.
    EXPECT_FALSE(Window("wndStatistics/btnJumpPlayer").isVisible());

    Gui().SelectItem("wndStatistics/lbSelectJumps", "Jump#1, Home Field, No wind");
    EXPECT_EQ("Jump #: 1\nDrop zone name: Home Field\nConfiguration: No wind\n",
              Gui().GetText("wndStatistics/stInfo"));
    // Filtering by drop zone keeps jumps 1 and 3 and enables the conditions filter. Filtering by
    // conditions too leaves only jump 1.
    Gui().SetChecked("wndStatistics/chbFilterDZ", true);
    EXPECT_FALSE(Gui().IsDisabled("wndStatistics/chbFilterConditions"));
    Gui().SetChecked("wndStatistics/chbFilterConditions", true);
    EXPECT_EQ(1u, list.getItemCount());
    EXPECT_EQ("Jump#1, Home Field, No wind", Gui().GetSelectedItem("wndStatistics/lbSelectJumps"));
    // Turning the drop-zone filter off brings all three jumps back and disables the conditions
    // filter again.
    Gui().SetChecked("wndStatistics/chbFilterDZ", false);
    EXPECT_EQ(3u, list.getItemCount());
    EXPECT_TRUE(Gui().IsDisabled("wndStatistics/chbFilterConditions"));
}

TEST_F(CeguiScreensTest, SettingsFollowTheirWidgets)
{
    CGuiEngine& machine = *s_World->GuiEngine;
    GuiStates::GoToMainMenu(machine);
    GuiStates::ShowVideoSettings(machine, "wndSettings/tcSections/tabVideo");
    EXPECT_TRUE(Window("wndSettings/tcSections/tabVideo").isVisible());
    // The unit system and look sensitivity start from the default configuration.
    EXPECT_EQ("Imperial (lb, ft)", Gui().GetText("wndSettings/cbDisplayUnitSystem"));
    EXPECT_FLOAT_EQ(0.5f, Gui().GetScrollPosition("wndSettings/sbMouseLookSensitivity"));

    Gui().SetScrollPosition("wndSettings/sbMusicVolume", 0.4f);
    // The music volume reaches the sound manager as soon as the bar moves.
    EXPECT_FLOAT_EQ(0.4f, s_World->Sound.GetMusicVolume());
    Gui().SelectItem("wndSettings/cbDisplayUnitSystem", "Metric (kg, m)");
    Gui().SetChecked("wndSettings/chbInvertY", true);
    Gui().ConnectInputs();
    MoveMouseOnto("wndSettings/btnBack");
    // Clicking Back stores the three changes in the settings and returns to the main menu.
    ClickMouse();
    EXPECT_EQ(GuiStates::CMainMenuState::GetSingleton(), machine.GetCurrentState());
    const xml::CNodePtr& settings = s_World->App.m_Settings;
    EXPECT_EQ("Metric (kg, m)", GetConfigString(settings, "Global->>MeasurementSystem", ""));
    EXPECT_EQ("Metric (kg, m)", s_World->Services.m_Units->GetSystemName());
    EXPECT_TRUE(GetConfigBool(settings, "Mouse->>InvertY", false));
    EXPECT_FLOAT_EQ(0.4f, GetConfigFloat(settings, "Audio->>MusicVolume", 0.0f));
}

// With no stored settings the screens start from the layout's own states:
// a first start comments on every landing, as the game mode does by itself.
TEST_F(CeguiScreensTest, AFirstStartCommentsOnEveryLanding)
{
    // Swaps in empty settings and rebuilds the menu engine with a fake game mode registered. The
    // stored settings are restored before any check, so later tests see them.
    xml::CNodePtr& settings = s_World->App.m_Settings;
    const xml::CNodePtr stored = settings;
    settings.reset(new xml::CNode("Settings", false));
    CFakeGameModeState game;
    game.m_ShowLandingComment = false;
    s_World->Engine.m_GameModeState = &game;
    s_World->GuiEngine.reset();
    s_World->GuiEngine = std::make_unique<CGuiEngine>();
    // Cleared at once, because the fake game mode is local to this test.
    s_World->Engine.m_GameModeState = nullptr;
    // Read while the empty settings are still in place, since they are what the first start wrote.
    const bool storedFlag = GetConfigBool(settings, "Global->>ShowLandingComment", false);
    settings = stored;

    EXPECT_TRUE(game.m_ShowLandingComment);
    EXPECT_TRUE(storedFlag) << "and the settings keep it";
}

// The settings screen reads the stored settings without its layout, which it
// loads when first shown: a first start stores each switch as the shipped
// layout shows it.
TEST_F(CeguiScreensTest, AFirstStartStoresTheSwitchesAsTheLayoutShowsThem)
{
    xml::CNodePtr& settings = s_World->App.m_Settings;
    const xml::CNodePtr stored = settings;
    // Empty settings for a first start, swapped back before the checks.
    settings.reset(new xml::CNode("Settings", false));
    s_World->GuiEngine.reset();
    s_World->GuiEngine = std::make_unique<CGuiEngine>();
    const xml::CNodePtr first = settings;
    settings = stored;

    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    // A fresh copy of the settings screen, to read each switch as shipped.
    CEGUI::Window* layout = windows.loadLayoutFromFile("Settings.layout", "");
    const struct
    {
        const char* Stored;
        const char* Box;
    } switches[] = {{"Global->>ShowLandingComment", "chbShowLandingComment"},
                    {"Mouse->>InvertY", "chbInvertY"},
                    {"Graphics->>UseShaders", "chbUseShaders"}};
    for (const auto& entry : switches) {
        const auto* box = dynamic_cast<const CEGUI::ToggleButton*>(layout->getChildRecursive(entry.Box));
        ASSERT_TRUE(box) << entry.Box;
        // The default given is the opposite of the box, so a switch that was not stored fails.
        EXPECT_EQ(box->isSelected(), GetConfigBool(first, entry.Stored, !box->isSelected())) << entry.Stored;
    }
    windows.destroyWindow(layout);
}

TEST_F(CeguiGUITest, ASpinnerFromZeroUpTakesNoMinus)
{
    const std::string spinner = "wndDropZone/spAltitude";
    const std::string shown = spinner + "/__auto_editbox__";
    Gui().ShowWindow("wndDropZone", true);
    Gui().SelectTab("wndDropZone/tcSections", "wndDropZone/tcSections/tabSettings");
    CEGUI::Window& text = *Window(spinner).getChild("__auto_editbox__");
    const struct
    {
        float Minimum;
        int Decimals;
        const char* Typed;
        const char* Shown;
        float Value;
    } cases[] = {
        // A minus before the digits was taken, then the digits went behind the shown 0's point: 0.55.
        {0.0f, 1, "-55", "55", 55.0f},
        {0.0f, 1, "-5.5", "5.5", 5.5f},
        {0.0f, -1, "-55", "55", 55.0f},
        // A range below 0 keeps its sign.
        {-100.0f, 1, "-55", "-55", -55.0f},
        {-100.0f, -1, "-55", "-55", -55.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Typed) + " from " + std::to_string(c.Minimum) + ", decimals " +
                     std::to_string(c.Decimals));
        Gui().SetSpinnerRange(spinner, c.Minimum, 400.0f, 10.0f);
        // A negative Decimals leaves the spinner at whole numbers.
        if (c.Decimals >= 0)
            Gui().SetSpinnerDecimals(spinner, c.Decimals);
        // Each case starts from 8, then replaces all the shown text with what is typed.
        Gui().SetSpinnerValue(spinner, 8.0f);
        text.activate();
        static_cast<CEGUI::Editbox&>(text).setSelection(0, text.getText().length());
        for (char ch : std::string(c.Typed))
            Context().injectChar(static_cast<CEGUI::utf32>(ch));
        EXPECT_EQ(c.Shown, Gui().GetText(shown));
        EXPECT_FLOAT_EQ(c.Value, Gui().GetSpinnerValue(spinner));
        // Losing the focus before the next case lets the spinner show its value again.
        text.deactivate();
    }
    // Whole numbers and 0 again for later tests.
    Gui().SetSpinnerRange(spinner, 0.0f, 400.0f, 10.0f);
    Gui().SetSpinnerValue(spinner, 0.0f);
}

} // namespace
