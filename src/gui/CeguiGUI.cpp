#include "gui/CeguiGUI.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <CEGUI/CEGUI.h>

#include "core/Exception.h"
#include "core/ILogMgr.h"
#include "core/script/ScriptLimits.h"
#include "core/services/IEventMgr.h"
#include "gui/CeguiText.h"
#include "gui/CeguiWidgets.h"
#include "gui/StdRegexMatcher.h"

namespace wrappers {

using namespace widgets;

namespace {

// The length of an edit box whose layout sets none: a line of text, and far
// below what the validator's recursion could not match.
const size_t DefaultMaxTextLength = 1024;
// The length of a multi-line box: as many characters as the longest script
// the program compiles has bytes (a force function is typed into one), and
// far more than a description needs. Unbounded, a text pasted into itself
// time and again could outgrow what a scene file may hold, and the scene
// could not be read back.
const size_t MultiLineMaxTextLength = sds::CScriptLimits::kMostSourceBytes;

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

void CCeguiGUI::CreateImageset(const xml::CNodePtr& imageset)
{
    CEGUI::ImageManager::getSingleton().loadImageset(ToCegui(Attribute(imageset, "File")), "");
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
    CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (auto* multiLine = dynamic_cast<CEGUI::MultiLineEditbox*>(window)) {
        if (multiLine->getMaxTextLength() > MultiLineMaxTextLength)
            multiLine->setMaxTextLength(MultiLineMaxTextLength);
        return true;
    }
    CEGUI::Editbox* box = dynamic_cast<CEGUI::Editbox*>(window);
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
