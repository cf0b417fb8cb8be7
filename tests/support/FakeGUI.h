/*
 * Builds, at construction, a flat map from slash-joined window paths to widget state, reading the
 * configuration and each layout it names. Every later call looks its path up in that map and
 * throws for an unknown path. Calls for visibility, enable state, text and properties then write
 * without checking the widget's kind. The other calls check the kind first; a mismatch logs an
 * error and leaves the widget untouched, so the log service must exist before such a call.
 * ShowWindow and SetText are also appended to m_Calls, and the public fields let tests inspect or
 * preset any state directly.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ILogMgr.h"
#include "core/XmlFile.h"
#include "gui/IGUI.h"

// A GUI service for tests of screens. It knows the windows of the program's
// layouts (paths and window types, read from data/gui), keeps
// each widget's state, and follows the service's error rules: a path the
// layout lacks throws "Window does not exist: ", a widget of the wrong kind
// logs the service's error. Widget events are not raised: tests fire them
// through the event manager.
class CFakeGUI : public sds::IGUI
{
public:
    // One window's state. Type holds the layout's type text, which IsKind searches. Only the
    // fields that match the kind are changed by the methods; the rest keep their defaults.
    struct CWidget
    {
        std::string Type;
        bool Visible = true;
        bool Enabled = true;
        std::string Text;
        std::vector<std::string> Items;
        int Selected = -1;
        bool Checked = false;
        float ScrollPosition = 0.0f;
        float SpinnerValue = 0.0f;
        float SpinnerMin = 0.0f;
        float SpinnerMax = 0.0f;
        float SpinnerStep = 0.0f;
        // -1: whole numbers, as after SetSpinnerRange.
        int SpinnerDecimals = -1;
        // Set by SelectTab on whatever widget was named as the control, stored as the path passed
        // in.
        std::string SelectedTab;
        std::map<std::string, std::string> Properties;
    };

    // The root layout and the screens' own layouts that the shipped
    // configuration names, all in data/gui.
    CFakeGUI()
    {
        // Both the configuration and the layouts are read under SDS_SOURCE_DIR, which the build
        // must define.
        const std::string folder = SDS_SOURCE_DIR "/data/gui/";
        const xml::CNodePtr gui = xml::LoadXmlFile(SDS_SOURCE_DIR "/conf/conf.xml")->GetChild("sds")->GetChild("GUI");
        // The root layout's top window is not itself a screen: each of its Window children is. By
        // contrast, each Screen layout's top window is one screen.
        AddScreens(LayoutRoot(folder + gui->GetAttribute("Layout")->GetValue()));
        for (auto screen = gui->GetChildrenBegin("Screen"); screen != gui->GetChildrenEnd("Screen"); ++screen)
            AddScreen(LayoutRoot(folder + screen->second->GetAttribute("Layout")->GetValue()));
    }

    void ConnectMouse() override { m_MouseConnected = true; }
    void ConnectKeyboard() override { m_KeyboardConnected = true; }
    void ConnectInputs() override
    {
        ConnectMouse();
        ConnectKeyboard();
    }
    void DisconnectMouse() override { m_MouseConnected = false; }
    void DisconnectKeyboard() override { m_KeyboardConnected = false; }
    void DisconnectInputs() override
    {
        DisconnectKeyboard();
        DisconnectMouse();
    }

    void ShowWindow(const std::string& window, bool show) override
    {
        // Recorded before the lookup, so a call on an unknown path still appears in m_Calls when
        // Get throws.
        Record("ShowWindow " + window + (show ? " 1" : " 0"));
        Get(window).Visible = show;
    }
    void ShowMouseCursor(bool show) override { m_CursorVisible = show; }
    std::string GetText(const std::string& window) const override { return Get(window).Text; }
    void SetText(const std::string& window, const std::string& text) override
    {
        Record("SetText " + window);
        Get(window).Text = text;
    }
    // The only query that tests a path without throwing.
    bool IsWindowPresent(const std::string& window) const override { return m_Widgets.count(window) != 0; }

    void SetItems(const std::string& window, const std::vector<std::string>& items, unsigned selected) override
    {
        CWidget& w = Get(window);
        if (!IsList(w))
            return KindError(window, "' does not support adding items");
        w.Items = items;
        // An empty list leaves no selection. An out-of-range index falls back to the first item:
        // three items with selected 5 gives Selected 0.
        if (items.empty())
            w.Selected = -1;
        else
            w.Selected = selected < items.size() ? static_cast<int>(selected) : 0;
        // A combobox shows its selection as its text. With no items, its old text is kept.
        if (IsKind(w, "Combobox") && !items.empty())
            w.Text = items[w.Selected];
    }
    void ClearItems(const std::string& window) override
    {
        CWidget& w = Get(window);
        if (!IsList(w))
            return KindError(window, "' does not support clearing items");
        // A combobox's text is not cleared, so GetSelectedItem still returns the last item it
        // showed.
        w.Items.clear();
        w.Selected = -1;
    }
    std::string GetSelectedItem(const std::string& window) const override
    {
        const CWidget& w = Get(window);
        // For a combobox the text is the answer, so text set through SetText is returned even if
        // it is not in Items.
        if (IsKind(w, "Combobox"))
            return w.Text;
        if (!IsKind(w, "Listbox")) {
            KindError(window, "' does not support getting selected items");
            return std::string();
        }
        // Selected is -1 or an index below Items.size(), as SetItems, ClearItems and SelectItem
        // keep it.
        return w.Selected < 0 ? std::string() : w.Items[w.Selected];
    }
    void SelectItem(const std::string& window, const std::string& item) override
    {
        CWidget& w = Get(window);
        if (!IsList(w))
            return KindError(window, "' does not support getting selected items");
        // The first matching item wins. An item not in the list leaves selection and text
        // unchanged and logs nothing.
        for (size_t i = 0; i < w.Items.size(); ++i)
            if (w.Items[i] == item) {
                w.Selected = static_cast<int>(i);
                if (IsKind(w, "Combobox"))
                    w.Text = item;
                return;
            }
    }

    bool IsChecked(const std::string& window) const override
    {
        const CWidget& w = Get(window);
        if (!IsKind(w, "Checkbox")) {
            KindError(window, "' is not a checkbox");
            return false;
        }
        return w.Checked;
    }
    void SetChecked(const std::string& window, bool checked) override
    {
        CWidget& w = Get(window);
        if (!IsKind(w, "Checkbox"))
            return KindError(window, "' is not a checkbox");
        w.Checked = checked;
    }
    void SetEnabled(const std::string& window, bool enabled) override { Get(window).Enabled = enabled; }
    bool IsDisabled(const std::string& window) const override { return !Get(window).Enabled; }

    void SetScrollbarSizes(const std::string& window, float, float, float, float) override
    {
        // Only the kind is checked; the sizes are not stored.
        if (!IsKind(Get(window), "Scrollbar"))
            KindError(window, "' must be a scrollbar");
    }
    void SetScrollPosition(const std::string& window, float position) override
    {
        CWidget& w = Get(window);
        if (!IsKind(w, "Scrollbar"))
            return KindError(window, "' must be a scrollbar");
        w.ScrollPosition = position;
    }
    float GetScrollPosition(const std::string& window) const override
    {
        const CWidget& w = Get(window);
        if (!IsKind(w, "Scrollbar")) {
            KindError(window, "' must be a scrollbar");
            return 0.0f;
        }
        return w.ScrollPosition;
    }
    void SetSpinnerValue(const std::string& window, float value) override
    {
        CWidget& w = Get(window);
        if (!IsKind(w, "Spinner"))
            return KindError(window, "' must be a spinner");
        w.SpinnerValue = value;
    }
    float GetSpinnerValue(const std::string& window) const override
    {
        const CWidget& w = Get(window);
        if (!IsKind(w, "Spinner")) {
            KindError(window, "' must be a spinner");
            return 0.0f;
        }
        return w.SpinnerValue;
    }
    // Keeps the range; values are not clamped to it.
    void SetSpinnerRange(const std::string& window, float minimum, float maximum, float step) override
    {
        CWidget& w = Get(window);
        if (!IsKind(w, "Spinner"))
            return KindError(window, "' must be a spinner");
        w.SpinnerMin = minimum;
        w.SpinnerMax = maximum;
        w.SpinnerStep = step;
        // A new range drops any decimals set earlier, so SetSpinnerDecimals must come after
        // SetSpinnerRange to last.
        w.SpinnerDecimals = -1;
    }
    void SetSpinnerDecimals(const std::string& window, int decimals) override
    {
        CWidget& w = Get(window);
        if (!IsKind(w, "Spinner"))
            return KindError(window, "' must be a spinner");
        w.SpinnerDecimals = decimals;
    }
    void SelectTab(const std::string& tabControl, const std::string& tab) override
    {
        CWidget& control = Get(tabControl);
        // The page path must exist too, or this throws before anything is set. Neither the
        // control's type nor the page's parent is checked.
        Get(tab);
        control.SelectedTab = tab;
    }
    // Only counted; no text is moved.
    void CopyToClipboard() override { ++m_Copies; }
    void PasteFromClipboard() override { ++m_Pastes; }
    void SetProperty(const std::string& window, const std::string& name, const std::string& value) override
    {
        Get(window).Properties[name] = value;
    }

    // Kept for tests to call; this class never invokes it.
    void SetHandlerFailureCallback(const CHandlerFailureCallback& callback) override { m_HandlerFailure = callback; }
    // m_NeedsRedraw is never changed here; a test sets it.
    bool NeedsRedraw() const override { return m_NeedsRedraw; }

    // Throws std::runtime_error for any path not built at construction. No method of this class
    // adds a widget afterwards.
    CWidget& Get(const std::string& window)
    {
        auto found = m_Widgets.find(window);
        if (found == m_Widgets.end())
            throw std::runtime_error("Window does not exist: " + window);
        return found->second;
    }
    // The cast only shares the lookup; the non-const Get modifies nothing.
    const CWidget& Get(const std::string& window) const { return const_cast<CFakeGUI*>(this)->Get(window); }

    // Public so tests can read or preset any widget's state directly, bypassing the kind checks.
    std::map<std::string, CWidget> m_Widgets;
    // "ShowWindow <path> 1|0" and "SetText <path>", in call order.
    std::vector<std::string> m_Calls;
    // These flags record only the last connect or disconnect call.
    bool m_MouseConnected = false;
    bool m_KeyboardConnected = false;
    bool m_CursorVisible = false;
    int m_Copies = 0;
    int m_Pastes = 0;
    CHandlerFailureCallback m_HandlerFailure;
    bool m_NeedsRedraw = false;

private:
    // A substring match, so any type text containing the kind counts: a type "Look/Combobox" is a
    // combobox.
    static bool IsKind(const CWidget& w, const char* kind) { return w.Type.find(kind) != std::string::npos; }
    static bool IsList(const CWidget& w) { return IsKind(w, "Listbox") || IsKind(w, "Combobox"); }
    // Produces messages such as "'Main/Ok' is not a checkbox". It needs the log manager singleton
    // to exist.
    static void KindError(const std::string& window, const char* text)
    {
        sds::ILogMgr::GetSingleton()->LogError("'" + window + text);
    }
    void Record(const std::string& call) { m_Calls.push_back(call); }

    static xml::CNodePtr LayoutRoot(const std::string& file)
    {
        return xml::LoadXmlFile(file)->GetChild("GUILayout")->GetChild("Window");
    }
    void AddScreens(const xml::CNodePtr& root)
    {
        // A root without Window children adds no screens.
        if (root->HasChild("Window"))
            for (auto screen = root->GetChildrenBegin("Window"); screen != root->GetChildrenEnd("Window"); ++screen)
                AddScreen(screen->second);
    }
    // Every window below a screen is reachable as "<screen>/<name>", a tab page
    // also as "<screen>/<tab control>/<page>".
    void AddScreen(const xml::CNodePtr& screen)
    {
        const std::string name = screen->GetAttribute("name")->GetValue();
        // Screens are keyed by bare name, so a second screen of the same name reuses the first
        // one's entry, overwriting its type and visibility.
        m_Widgets[name].Type = screen->GetAttribute("type")->GetValue();
        // The service starts with every screen hidden.
        m_Widgets[name].Visible = false;
        AddDescendants(name, screen);
    }
    void AddDescendants(const std::string& screen, const xml::CNodePtr& parent)
    {
        // A leaf stops here, so type and name attributes are read only from windows that have
        // children.
        if (!parent->HasChild("Window"))
            return;
        // Matched by substring, as IsKind does: any type containing TabControl makes its children
        // pages.
        const bool tabs = parent->GetAttribute("type")->GetValue().find("TabControl") != std::string::npos;
        const std::string parentName = parent->GetAttribute("name")->GetValue();
        for (auto it = parent->GetChildrenBegin("Window"); it != parent->GetChildrenEnd("Window"); ++it) {
            const std::string name = it->second->GetAttribute("name")->GetValue();
            CWidget widget;
            widget.Type = it->second->GetAttribute("type")->GetValue();
            // Paths skip intermediate windows: a button inside a frame of screen Main is
            // Main/button. Two windows of one name anywhere in a screen therefore share one entry,
            // and the later one replaces it.
            m_Widgets[screen + "/" + name] = widget;
            if (tabs)
                m_Widgets[screen + "/" + parentName + "/" + name] = widget;
            // The recursion passes the screen name, not the parent's path, which keeps every
            // descendant one level below its screen.
            AddDescendants(screen, it->second);
        }
    }
};
