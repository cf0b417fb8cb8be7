/*
 * Layouts are loaded on demand or one step at a time in advance, and every font file is created
 * before the first layout so that the layouts find their fonts. A screen counts as pending while
 * its layout entry remains. Loading adds the screen hidden under the root, drops its entry and
 * then runs the configuration edits that waited for it. The edits reach windows through the
 * resolver, which keeps removed windows and tab pages reachable under their old paths.
 */
#include "gui/CeguiGUI.h"

#include <stdexcept>
#include <utility>

#include <CEGUI/CEGUI.h>

#include "gui/CeguiText.h"
#include "gui/CeguiWidgets.h"

// CCeguiGUI's screens and fonts, loaded when first needed or ahead of that
// when the start has time, and the configuration's edits of the screens.
namespace wrappers {

using namespace widgets;

// Each call does one unit of work, fonts before screens, and returns false once nothing is left,
// so a caller can repeat it in idle time.
bool CCeguiGUI::LoadAhead()
{
    if (LoadNextFont())
        return true;
    // Screens already loaded on demand are dropped from the front of the order here, not when they
    // load.
    while (!m_ScreenOrder.empty() && !IsScreenPending(m_ScreenOrder.front()))
        m_ScreenOrder.erase(m_ScreenOrder.begin());
    if (m_ScreenOrder.empty())
        return false;
    LoadScreen(m_ScreenOrder.front());
    return true;
}

bool CCeguiGUI::IsScreenPending(const std::string& screen) const
{
    return m_ScreenLayouts.count(screen) != 0;
}

CEGUI::Window* CCeguiGUI::LoadScreen(const std::string& screen)
{
    const auto entry = m_ScreenLayouts.find(screen);
    if (entry == m_ScreenLayouts.end() || !m_Windows.GetRoot())
        return nullptr;
    const std::string layout = entry->second;
    // Every remaining font is created first, since the layout may name any of them.
    while (LoadNextFont()) {
    }
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* loaded = windows.loadLayoutFromFile(ToCegui(layout), "");
    // The layout's one top window must carry the screen's name, because the resolver finds screens
    // by name among the root's children; a mismatching window is destroyed so that nothing stray
    // remains.
    if (!loaded || loaded->getName() != ToCegui(screen)) {
        if (loaded)
            windows.destroyWindow(loaded);
        throw std::runtime_error("The GUI layout " + layout + " must hold the screen " + screen +
                                 " as its one window");
    }
    PrepareScreen(*loaded);
    m_Windows.GetRoot()->addChild(loaded);
    // The entry is erased before the edits run, so their window lookups see the screen as loaded
    // and do not ask the loader for it again.
    m_ScreenLayouts.erase(entry);

    // The configuration's edits of this screen, in their order.
    const auto edits = m_PendingEdits.find(screen);
    if (edits != m_PendingEdits.end()) {
        // The edits move to a local list and their entry goes first, so an edit that loads another
        // screen and changes m_PendingEdits does not disturb this loop.
        const std::vector<std::function<void()>> pending = std::move(edits->second);
        m_PendingEdits.erase(edits);
        for (const std::function<void()>& edit : pending)
            edit();
    }
    if (screen == ScreenOf(GfxSettingsList))
        CreateSettingsList();
    return loaded;
}

bool CCeguiGUI::LoadNextFont()
{
    if (m_FontFiles.empty())
        return false;
    const std::string file = m_FontFiles.front();
    CEGUI::Font& font = CEGUI::FontManager::getSingleton().createFromFile(ToCegui(file), "");
    m_FontFiles.erase(m_FontFiles.begin());
    // The font draws its glyphs, 256 at a time, when first asked for one:
    // the first 256 (the menus' letters) are drawn now, in the start's
    // pauses, not in the first frame that shows the font.
    font.getGlyphData('A');
    // The first font created, and only that one, becomes the context's default font.
    if (!std::exchange(m_FontLoaded, true))
        Context().setDefaultFont(&font);
    return true;
}

void CCeguiGUI::CreateSettingsList()
{
    if (!m_CreateSettingsList)
        return;
    const std::string list = GfxSettingsList;
    // The creator runs once: it is cleared as it is called, and later calls return at the top. It
    // gets the list's path and callbacks that set the rows and read the selected row.
    m_GfxSettingsListBox = std::exchange(m_CreateSettingsList, nullptr)(
        list, [this, list](const std::vector<std::string>& rows) { SetRows(list, rows); },
        [this, list] { return GetSelectedRow(list); });
}

void CCeguiGUI::ApplyLayoutChanges(const xml::CNodePtr& guiNode)
{
    // An edit of a screen not loaded yet waits for its screen; the entries
    // are read here, so that a missing one fails the start as before.
    auto edit = [this](const std::string& window, std::function<void()> apply) {
        const std::string screen = ScreenOf(window);
        // A pending screen takes the edit into its queue; a screen already loaded, or a name
        // matching no screen layout, is edited at once.
        if (IsScreenPending(screen))
            m_PendingEdits[screen].push_back(std::move(apply));
        else
            apply();
    };
    xml::ForEachChild(*guiNode, "ScrollBar", [this, &edit](const xml::CNodePtr& bar) {
        const std::string name = Attribute(bar, "Name");
        const float data = FloatAttribute(bar, "DataSize");
        const float page = FloatAttribute(bar, "PageSize");
        const float step = FloatAttribute(bar, "StepSize");
        const float overlap = FloatAttribute(bar, "OverlapSize");
        edit(name, [=] { SetScrollbarSizes(name, data, page, step, overlap); });
    });
    xml::ForEachChild(*guiNode, "DisableRollUp", [this, &edit](const xml::CNodePtr& entry) {
        const std::string name = Attribute(entry, "Name");
        edit(name, [this, name] { DisableRollUp(name); });
    });

    const xml::CNodePtr change = guiNode->GetChild("Change");
    xml::ForEachChild(*change, "Remove", [this, &edit](const xml::CNodePtr& entry) {
        const std::string window = Attribute(entry, "Window");
        edit(window, [this, window] { RemoveWindow(window); });
    });
    xml::ForEachChild(*change, "RemoveTab", [this, &edit](const xml::CNodePtr& entry) {
        const std::string tabControl = Attribute(entry, "TabControl");
        const std::string tab = Attribute(entry, "Tab");
        edit(tabControl, [this, tabControl, tab] { RemoveTab(tabControl, tab); });
    });
    xml::ForEachChild(*change, "SetProperty", [this, &edit](const xml::CNodePtr& entry) {
        const std::string window = Attribute(entry, "Window");
        const std::string name = Attribute(entry, "Name");
        // Long texts are given as the element's own text.
        const std::string value = entry->HasAttribute("Value") ? Attribute(entry, "Value") : entry->GetValue();
        edit(window, [this, window, name, value] { SetProperty(window, name, value); });
    });
}

void CCeguiGUI::DisableRollUp(const std::string& window)
{
    CEGUI::Window& frame = m_Windows.Get(window);
    // Only a window of exactly the frame type is changed; any other window is left as it is, and a
    // missing one throws from Get.
    if (frame.getType() == FrameWindowType)
        static_cast<CEGUI::FrameWindow&>(frame).setRollupEnabled(false);
}

void CCeguiGUI::RemoveWindow(const std::string& window)
{
    try {
        CEGUI::Window& removed = m_Windows.Get(window);
        if (CEGUI::Window* parent = removed.getParent())
            parent->removeChild(&removed);
        // The window is remembered under the removed path, so later edits and lookups of it, or of
        // windows inside it, still resolve.
        m_Windows.RememberDetached(window, removed);
    } catch (const CEGUI::UnknownObjectException& e) {
        ThrowMissingWindow(window, e);
    }
}

void CCeguiGUI::RemoveTab(const std::string& tabControl, const std::string& tab)
{
    try {
        CEGUI::TabControl* tabs = dynamic_cast<CEGUI::TabControl*>(&m_Windows.Get(tabControl));
        // A window of another kind is raised as the library's unknown-object exception, so the
        // catch below reports it like a missing window.
        if (!tabs)
            CEGUI_THROW(CEGUI::UnknownObjectException("'" + ToCegui(tabControl) + "' is not a tab control"));
        CEGUI::Window& page = m_Windows.Get(tab);
        tabs->removeTab(page.getName());
        m_Windows.RememberDetached(tab, page);
    } catch (const CEGUI::UnknownObjectException& e) {
        LogToLibrary(e.getMessage());
        throw std::runtime_error("Tab or tab control does not exist. " + FromCegui(e.getMessage()));
    }
}

} // namespace wrappers
