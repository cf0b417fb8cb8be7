#include "gui/CeguiGUI.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <CEGUI/CEGUI.h>

#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/services/IEventMgr.h"
#include "gui/CeguiText.h"
#include "gui/CeguiWidgets.h"
#include "gui/DecimalSpinner.h"
#include "gui/StdRegexMatcher.h"

namespace wrappers {

using namespace widgets;

namespace {

const char* const FrameWindowType = "Dravonkel/FrameWindow";

// The list of the render system's options on the settings screen.
const char* const GfxSettingsList = "wndSettings/lbGfxParams";

// The length of an edit box whose layout sets none: a line of text, and far
// below what the validator's recursion could not match.
const size_t DefaultMaxTextLength = 1024;

// Mouse buttons come as key codes from this base on.
const std::int32_t MouseButtonBase = sds::MOUSE_BUTTON_KEY_BASE;

void LogToLibrary(const CEGUI::String& message)
{
    if (CEGUI::Logger* logger = CEGUI::Logger::getSingletonPtr())
        logger->logEvent(message, CEGUI::Standard);
}

[[noreturn]] void ThrowMissingWindow(const std::string& window, const CEGUI::Exception& e)
{
    LogToLibrary(e.getMessage());
    throw std::runtime_error("Window does not exist: " + window + ". " + FromCegui(e.getMessage()));
}

CEGUI::MouseButton MapMouseButton(std::int32_t key)
{
    switch (key - MouseButtonBase) {
    case 1:
        return CEGUI::RightButton;
    case 2:
        return CEGUI::MiddleButton;
    case 3:
        return CEGUI::X1Button;
    case 4:
        return CEGUI::X2Button;
    default:
        return CEGUI::LeftButton;
    }
}

std::string Attribute(const xml::CNodePtr& node, const std::string& name)
{
    return node->GetAttribute(name)->GetValue();
}

float FloatAttribute(const xml::CNodePtr& node, const std::string& name)
{
    return node->GetAttribute(name)->GetValue<float>();
}

// The screen a window's path starts with.
std::string ScreenOf(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

// A screen as the program shows it first: hidden, a frame without roll-up.
void PrepareScreen(CEGUI::Window& screen)
{
    screen.hide();
    if (screen.getType() == FrameWindowType)
        static_cast<CEGUI::FrameWindow&>(screen).setRollupEnabled(false);
}

} // namespace

CCeguiGUI::CCeguiGUI(const xml::CNodePtr& guiNode, CEGUI::Renderer* renderer, const CSoundLoader& loadSound,
                     const CSettingsListFactory& createSettingsList)
    : m_Renderer(renderer), m_SelectionBrush(nullptr)
{
    const xml::CNodePtr hover = guiNode->GetChildById("Sound", "Hover", "Name,Id");
    const xml::CNodePtr click = guiNode->GetChildById("Sound", "Click", "Name,Id");
    if (loadSound) {
        m_HoverSound = loadSound(hover);
        m_ClickSound = loadSound(click);
    }

    // A failed start leaves nothing of the GUI behind: no windows, and no
    // library subscription that would call into the dead object.
    try {
        Load(guiNode, createSettingsList);
    } catch (...) {
        Release();
        throw;
    }
}

void CCeguiGUI::Load(const xml::CNodePtr& guiNode, const CSettingsListFactory& createSettingsList)
{
    // Spinners and validated edit boxes need a validator as soon as they exist,
    // before the layout sets their validation strings.
    m_LibrarySubscriptions.push_back(CEGUI::WindowManager::getSingleton().subscribeEvent(
        CEGUI::WindowManager::EventWindowCreated, CEGUI::Event::Subscriber(&CCeguiGUI::OnWindowCreated, this)));

    // The scheme's spinners are of this type.
    CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
    if (!factories.isFactoryPresent(CDecimalSpinner::WidgetTypeName))
        factories.addWindowType<CDecimalSpinner>();

    CEGUI::SchemeManager::getSingleton().createFromFile(ToCegui(Attribute(guiNode, "Scheme")), "");

    const xml::CNodePtr cursor = guiNode->GetChild("Cursor");
    CEGUI::GUIContext& context = Context();
    context.getMouseCursor().setDefaultImage(
        ToCegui(Attribute(cursor, "ImageSet") + "/" + Attribute(cursor, "ImageName")));

    xml::ForEachChild(*guiNode, "ImageSet", [this](const xml::CNodePtr& imageset) { CreateImageset(imageset); });

    // Reading the fonts' faces takes longer than anything else of the GUI's
    // start (the merged face has 34,000 letters, each measured as it loads):
    // they come with the first screen, or ahead of it when the start has time.
    xml::ForEachChild(*guiNode, "Font",
                      [this](const xml::CNodePtr& font) { m_FontFiles.push_back(Attribute(font, "File")); });
    // A layout of every screen at once names the fonts.
    if (!guiNode->HasChild("Screen"))
        while (LoadNextFont()) {
        }

    const std::string layout = Attribute(guiNode, "Layout");
    CEGUI::Window* root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(ToCegui(layout), "");
    if (!root)
        throw std::runtime_error("The GUI layout " + layout +
                                 " holds no window: it must hold one root window with the screens in it");
    m_Windows.SetRoot(root);
    context.setRootWindow(root);
    for (size_t i = 0; i < root->getChildCount(); ++i)
        PrepareScreen(*root->getChildAtIdx(i));
    // The other screens come when they are first needed: most of a start's
    // GUI time went into screens the main menu does not show.
    xml::ForEachChild(*guiNode, "Screen", [this, root](const xml::CNodePtr& screen) {
        const std::string window = Attribute(screen, "Window");
        if (!root->isChild(ToCegui(window)) && m_ScreenLayouts.emplace(window, Attribute(screen, "Layout")).second)
            m_ScreenOrder.push_back(window);
    });
    m_Windows.SetScreenLoader([this](const std::string& screen) { return LoadScreen(screen); });

    const xml::CNodePtr toolTip = guiNode->GetChild("ToolTip");
    context.setDefaultTooltipType(ToCegui(Attribute(toolTip, "System")));
    xml::ForEachChild(*toolTip, "SetProperty", [&context](const xml::CNodePtr& property) {
        context.getDefaultTooltipObject()->setProperty(ToCegui(Attribute(property, "Name")),
                                                       ToCegui(Attribute(property, "Value")));
    });

    SubscribeEvents();

    const xml::CNodePtr selection = guiNode->GetChild("ListBoxSelection");
    m_SelectionBrush = &CEGUI::ImageManager::getSingleton().get(
        ToCegui(Attribute(selection, "ImageSet") + "/" + Attribute(selection, "ImageName")));

    // The list is made with its screen.
    m_CreateSettingsList = createSettingsList;
    if (!IsScreenPending(ScreenOf(GfxSettingsList)))
        CreateSettingsList();

    ApplyLayoutChanges(guiNode);

    // Let the library know which window lies under the cursor from the start.
    CEGUI::MouseCursor& mouse = context.getMouseCursor();
    const CEGUI::Rectf area = mouse.getConstraintArea();
    mouse.setPosition(CEGUI::Vector2f(area.getWidth() / 2.0f, area.getHeight() / 2.0f));
    context.injectMouseMove(0.0f, 0.0f);
    mouse.hide();

    m_TimePulseConnection = sds::IEventMgr::GetSingleton()->ConnectFrameEvent(
        sds::IEventMgr::EFrameSubscriber::GuiTimePulse,
        [this](const sds::CFrameEvent& event) { InjectTimePulse(event); });
}

CCeguiGUI::~CCeguiGUI()
{
    Release();
}

void CCeguiGUI::Release()
{
    m_GfxSettingsListBox.reset();
    m_CreateSettingsList = nullptr;
    m_ScreenLayouts.clear();
    m_ScreenOrder.clear();
    m_FontFiles.clear();
    m_PendingEdits.clear();
    m_Windows.SetScreenLoader(nullptr);
    DisconnectInputs();
    m_TimePulseConnection.disconnect();
    for (CEGUI::Event::Connection& subscription : m_LibrarySubscriptions)
        subscription->disconnect();
    m_LibrarySubscriptions.clear();

    // The windows go before their validators.
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    if (CEGUI::Window* root = m_Windows.GetRoot()) {
        if (Context().getRootWindow() == root)
            Context().setRootWindow(nullptr);
        windows.destroyWindow(root);
        m_Windows.SetRoot(nullptr);
    }
    for (const auto& detached : m_Windows.GetDetached())
        if (!detached.second->getParent())
            windows.destroyWindow(detached.second);
    m_Windows.ForgetDetached();
    windows.cleanDeadPool();
    // Boxes made elsewhere keep their validators until this service goes, but
    // no longer call it.
    for (auto& validator : m_Validators)
        validator.second.Destroyed->disconnect();
}

void CCeguiGUI::ConnectMouse()
{
    if (!m_MouseConnection.connected())
        m_MouseConnection = sds::IEventMgr::GetSingleton()->ConnectAnalogEvent(
            [this](const sds::CAnalogEvent& event) { InjectMouse(event); });
}

void CCeguiGUI::ConnectKeyboard()
{
    if (!m_KeyboardConnection.connected())
        m_KeyboardConnection = sds::IEventMgr::GetSingleton()->ConnectDiscreteEvent(
            [this](const sds::CDiscreteEvent& event) { InjectKey(event); });
}

void CCeguiGUI::ConnectInputs()
{
    ConnectMouse();
    ConnectKeyboard();
}

void CCeguiGUI::DisconnectMouse()
{
    m_MouseConnection.disconnect();
}

void CCeguiGUI::DisconnectKeyboard()
{
    m_KeyboardConnection.disconnect();
}

void CCeguiGUI::DisconnectInputs()
{
    DisconnectKeyboard();
    DisconnectMouse();
}

void CCeguiGUI::ShowWindow(const std::string& window, bool show)
{
    try {
        CEGUI::Window& shown = m_Windows.Get(window);
        shown.setVisible(show);
        // The screen last shown is the one in use: in front of those shown
        // before it, whatever their order in the layout (a message box over
        // the screen whose failure it reports).
        if (show)
            shown.moveToFront();
    } catch (const CEGUI::UnknownObjectException& e) {
        ThrowMissingWindow(window, e);
    }
}

void CCeguiGUI::ShowMouseCursor(bool show)
{
    Context().getMouseCursor().setVisible(show);
}

std::string CCeguiGUI::GetText(const std::string& window) const
{
    return FromCegui(GetTested(window).getText());
}

void CCeguiGUI::SetText(const std::string& window, const std::string& text)
{
    GetTested(window).setText(ToCegui(text));
}

bool CCeguiGUI::IsWindowPresent(const std::string& window) const
{
    try {
        return m_Windows.Find(window) != nullptr;
    } catch (const std::exception& e) {
        // A screen whose layout cannot be loaded has none of its windows.
        sds::ILogMgr::GetSingleton()->LogError(std::string("The screen of '") + window +
                                               "' could not be loaded: " + e.what());
        return false;
    }
}

bool CCeguiGUI::LoadAhead()
{
    if (LoadNextFont())
        return true;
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
    while (LoadNextFont()) {
    }
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* loaded = windows.loadLayoutFromFile(ToCegui(layout), "");
    if (!loaded || loaded->getName() != ToCegui(screen)) {
        if (loaded)
            windows.destroyWindow(loaded);
        throw std::runtime_error("The GUI layout " + layout + " must hold the screen " + screen +
                                 " as its one window");
    }
    PrepareScreen(*loaded);
    m_Windows.GetRoot()->addChild(loaded);
    m_ScreenLayouts.erase(entry);

    // The configuration's edits of this screen, in their order.
    const auto edits = m_PendingEdits.find(screen);
    if (edits != m_PendingEdits.end()) {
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
    if (!std::exchange(m_FontLoaded, true))
        Context().setDefaultFont(&font);
    return true;
}

void CCeguiGUI::CreateSettingsList()
{
    if (!m_CreateSettingsList)
        return;
    const std::string list = GfxSettingsList;
    m_GfxSettingsListBox = std::exchange(m_CreateSettingsList, nullptr)(
        list, [this, list](const std::vector<std::string>& rows) { SetRows(list, rows); },
        [this, list] { return GetSelectedRow(list); });
}

bool CCeguiGUI::IsChecked(const std::string& window) const
{
    if (CEGUI::ToggleButton* box = As<CEGUI::ToggleButton>(GetTested(window), CheckboxKind))
        return box->isSelected();
    LogKindError(window, "' is not a checkbox");
    return false;
}

void CCeguiGUI::SetChecked(const std::string& window, bool checked)
{
    if (CEGUI::ToggleButton* box = As<CEGUI::ToggleButton>(GetTested(window), CheckboxKind))
        box->setSelected(checked);
    else
        LogKindError(window, "' is not a checkbox");
}

void CCeguiGUI::SetEnabled(const std::string& window, bool enabled)
{
    GetTested(window).setEnabled(enabled);
}

bool CCeguiGUI::IsDisabled(const std::string& window) const
{
    return GetTested(window).isEffectiveDisabled();
}

void CCeguiGUI::SetScrollbarSizes(const std::string& window, float documentSize, float pageSize, float stepSize,
                                  float overlapSize)
{
    if (CEGUI::Scrollbar* bar = As<CEGUI::Scrollbar>(GetTested(window), ScrollbarKind)) {
        bar->setDocumentSize(documentSize);
        bar->setPageSize(pageSize);
        bar->setStepSize(stepSize);
        bar->setOverlapSize(overlapSize);
    } else {
        LogKindError(window, "' must be a scrollbar");
    }
}

void CCeguiGUI::SetScrollPosition(const std::string& window, float position)
{
    if (CEGUI::Scrollbar* bar = As<CEGUI::Scrollbar>(GetTested(window), ScrollbarKind))
        bar->setScrollPosition(position);
    else
        LogKindError(window, "' must be a scrollbar");
}

float CCeguiGUI::GetScrollPosition(const std::string& window) const
{
    if (CEGUI::Scrollbar* bar = As<CEGUI::Scrollbar>(GetTested(window), ScrollbarKind))
        return bar->getScrollPosition();
    LogKindError(window, "' must be a scrollbar");
    return 0.0f;
}

void CCeguiGUI::SetSpinnerValue(const std::string& window, float value)
{
    if (CEGUI::Spinner* spinner = As<CEGUI::Spinner>(GetTested(window), SpinnerKind))
        spinner->setCurrentValue(value);
    else
        LogKindError(window, "' must be a spinner");
}

float CCeguiGUI::GetSpinnerValue(const std::string& window) const
{
    if (CEGUI::Spinner* spinner = As<CEGUI::Spinner>(GetTested(window), SpinnerKind))
        return static_cast<float>(spinner->getCurrentValue());
    LogKindError(window, "' must be a spinner");
    return 0.0f;
}

void CCeguiGUI::SetSpinnerRange(const std::string& window, float minimum, float maximum, float step)
{
    if (CEGUI::Spinner* spinner = As<CEGUI::Spinner>(GetTested(window), SpinnerKind)) {
        spinner->setMinimumValue(minimum);
        spinner->setMaximumValue(maximum);
        spinner->setStepSize(step);
        if (auto* decimal = dynamic_cast<CDecimalSpinner*>(spinner))
            decimal->SetDecimals(-1);
        spinner->setTextInputMode(CEGUI::Spinner::Integer);
    } else {
        LogKindError(window, "' must be a spinner");
    }
}

void CCeguiGUI::SetSpinnerDecimals(const std::string& window, int decimals)
{
    CEGUI::Spinner* spinner = As<CEGUI::Spinner>(GetTested(window), SpinnerKind);
    if (!spinner)
        return LogKindError(window, "' must be a spinner");
    if (auto* decimal = dynamic_cast<CDecimalSpinner*>(spinner))
        decimal->SetDecimals(decimals);
    else
        // A spinner of another look: the library's decimal text, unrounded.
        spinner->setTextInputMode(CEGUI::Spinner::FloatingPoint);
}

void CCeguiGUI::SelectTab(const std::string& tabControl, const std::string& tab)
{
    CEGUI::Window& control = GetTested(tabControl);
    CEGUI::Window& page = GetTested(tab);
    CEGUI::TabControl* tabs = dynamic_cast<CEGUI::TabControl*>(&control);
    if (!tabs) {
        LogKindError(tabControl, "' is not a tab control");
        return;
    }
    try {
        tabs->setSelectedTab(page.getName());
    } catch (const CEGUI::UnknownObjectException& e) {
        ThrowMissingWindow(tab, e);
    }
}

void CCeguiGUI::SetProperty(const std::string& window, const std::string& name, const std::string& value)
{
    // "Tooltip" is the older name of the tooltip's text.
    const std::string property = name == "Tooltip" ? "TooltipText" : name;
    try {
        m_Windows.Get(window).setProperty(ToCegui(property), ToCegui(value));
    } catch (const CEGUI::UnknownObjectException& e) {
        ThrowMissingWindow(window, e);
    }
}

void CCeguiGUI::InjectKey(const sds::CDiscreteEvent& event)
{
    CEGUI::GUIContext& context = Context();
    if (event.Key < MouseButtonBase) {
        const CEGUI::Key::Scan key = static_cast<CEGUI::Key::Scan>(event.Key);
        if (event.Type == sds::EVENT_KEY_PRESSED) {
            context.injectKeyDown(key);
            context.injectChar(static_cast<CEGUI::utf32>(event.Char));
        } else if (event.Type == sds::EVENT_KEY_RELEASED) {
            context.injectKeyUp(key);
        }
    } else if (event.Type == sds::EVENT_KEY_PRESSED) {
        context.injectMouseButtonDown(MapMouseButton(event.Key));
    } else if (event.Type == sds::EVENT_KEY_RELEASED) {
        context.injectMouseButtonUp(MapMouseButton(event.Key));
    }
}

void CCeguiGUI::InjectMouse(const sds::CAnalogEvent& event)
{
    // Kinds 200 and 201 carry mouse movements.
    if (event.Type != sds::EVENT_MOUSE_MOVED && event.Type != sds::EVENT_MOUSE_MOVED + 1)
        return;
    const CEGUI::Sizef& size = m_Renderer->getDisplaySize();
    Context().injectMousePosition(size.d_width * event.Pos[0], size.d_height * event.Pos[1]);
}

void CCeguiGUI::InjectTimePulse(const sds::CFrameEvent& event)
{
    CEGUI::System::getSingleton().injectTimePulse(event.TimeSinceLastFrame);
    Context().injectTimePulse(event.TimeSinceLastFrame);
}

void CCeguiGUI::CreateImageset(const xml::CNodePtr& imageset)
{
    CEGUI::ImageManager::getSingleton().loadImageset(ToCegui(Attribute(imageset, "File")), "");
}

void CCeguiGUI::ApplyLayoutChanges(const xml::CNodePtr& guiNode)
{
    // An edit of a screen not loaded yet waits for its screen; the entries
    // are read here, so that a missing one fails the start as before.
    auto edit = [this](const std::string& window, std::function<void()> apply) {
        const std::string screen = ScreenOf(window);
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
    if (frame.getType() == FrameWindowType)
        static_cast<CEGUI::FrameWindow&>(frame).setRollupEnabled(false);
}

void CCeguiGUI::RemoveWindow(const std::string& window)
{
    try {
        CEGUI::Window& removed = m_Windows.Get(window);
        if (CEGUI::Window* parent = removed.getParent())
            parent->removeChild(&removed);
        m_Windows.RememberDetached(window, removed);
    } catch (const CEGUI::UnknownObjectException& e) {
        ThrowMissingWindow(window, e);
    }
}

void CCeguiGUI::RemoveTab(const std::string& tabControl, const std::string& tab)
{
    try {
        CEGUI::TabControl* tabs = dynamic_cast<CEGUI::TabControl*>(&m_Windows.Get(tabControl));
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

void CCeguiGUI::SubscribeEvents()
{
    CEGUI::GlobalEventSet& events = CEGUI::GlobalEventSet::getSingleton();
    auto subscribe = [&](const CEGUI::String& eventNamespace, const CEGUI::String& name,
                         bool (CCeguiGUI::*handler)(const CEGUI::EventArgs&)) {
        m_LibrarySubscriptions.push_back(
            events.subscribeEvent(eventNamespace + "/" + name, CEGUI::Event::Subscriber(handler, this)));
    };
    subscribe(CEGUI::PushButton::EventNamespace, CEGUI::PushButton::EventClicked, &CCeguiGUI::OnButtonClicked);
    subscribe(CEGUI::Window::EventNamespace, CEGUI::Window::EventMouseEntersSurface, &CCeguiGUI::OnButtonHover);
    subscribe(CEGUI::Listbox::EventNamespace, CEGUI::Listbox::EventSelectionChanged, &CCeguiGUI::OnWidgetEvent);
    subscribe(CEGUI::Combobox::EventNamespace, CEGUI::Combobox::EventListSelectionAccepted, &CCeguiGUI::OnWidgetEvent);
    subscribe(CEGUI::ToggleButton::EventNamespace, CEGUI::ToggleButton::EventSelectStateChanged,
              &CCeguiGUI::OnWidgetEvent);
    subscribe(CEGUI::Scrollbar::EventNamespace, CEGUI::Scrollbar::EventScrollPositionChanged,
              &CCeguiGUI::OnWidgetEvent);
    subscribe(CEGUI::TabControl::EventNamespace, CEGUI::TabControl::EventSelectionChanged, &CCeguiGUI::OnWidgetEvent);
}

bool CCeguiGUI::OnWidgetEvent(const CEGUI::EventArgs& args)
{
    FireGUIEvent(*static_cast<const CEGUI::WindowEventArgs&>(args).window);
    return true;
}

bool CCeguiGUI::OnButtonClicked(const CEGUI::EventArgs& args)
{
    if (m_ClickSound)
        m_ClickSound();
    FireGUIEvent(*static_cast<const CEGUI::WindowEventArgs&>(args).window);
    return true;
}

bool CCeguiGUI::OnButtonHover(const CEGUI::EventArgs& args)
{
    const CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (m_HoverSound && dynamic_cast<const CEGUI::PushButton*>(window))
        m_HoverSound();
    return true;
}

bool CCeguiGUI::OnWindowCreated(const CEGUI::EventArgs& args)
{
    CEGUI::Editbox* box = dynamic_cast<CEGUI::Editbox*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    if (!box)
        return true;
    // The layout's "MaxTextLength", set after this, replaces the default.
    if (box->getMaxTextLength() > DefaultMaxTextLength)
        box->setMaxTextLength(DefaultMaxTextLength);
    auto validator = std::make_unique<CStdRegexMatcher>(*box);
    // The box keeps the string it was made with and does not hand it to a new
    // validator: set it here.
    validator->setRegexString(box->getValidationString());
    box->setValidator(validator.get());
    CValidator& entry = m_Validators[box];
    entry.Matcher = std::move(validator);
    entry.Destroyed = box->subscribeEvent(CEGUI::Window::EventDestructionStarted,
                                          CEGUI::Event::Subscriber(&CCeguiGUI::OnEditboxDestroyed, this));
    return true;
}

bool CCeguiGUI::OnEditboxDestroyed(const CEGUI::EventArgs& args)
{
    // The box takes no input from here on; its validator goes with it.
    m_Validators.erase(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    return true;
}

void CCeguiGUI::FireGUIEvent(const CEGUI::Window& window)
{
    const sds::CGUIEvent event(m_Windows.GetPath(window), sds::EVENT_GUI, 0.0f);
    std::string failure;
    try {
        sds::IEventMgr::GetSingleton()->FireGUIEvent(event);
        return;
    } catch (const sds::CQuitRequest& e) {
        // The program ends on its next frame; nothing is left to tell.
        sds::ILogMgr::GetSingleton()->LogMessage("Handling '" + event.Window + "' stopped: " + e.what());
        return;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "Unknown exception";
    }
    sds::ILogMgr::GetSingleton()->LogError("Handling '" + event.Window + "' failed: " + failure);
    if (m_HandlerFailure)
        m_HandlerFailure(failure);
}

void CCeguiGUI::SetHandlerFailureCallback(const CHandlerFailureCallback& callback)
{
    m_HandlerFailure = callback;
}

bool CCeguiGUI::NeedsRedraw() const
{
    return Context().isDirty();
}

CEGUI::Window& CCeguiGUI::GetTested(const std::string& window) const
{
    CEGUI::Window* found = m_Windows.Find(window);
    if (!found)
        throw std::runtime_error("Window does not exist: " + window);
    return *found;
}

void CCeguiGUI::LogKindError(const std::string& window, const char* text) const
{
    sds::ILogMgr::GetSingleton()->LogError("'" + window + text);
}

} // namespace wrappers
