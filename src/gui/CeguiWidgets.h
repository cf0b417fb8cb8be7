#pragma once

#include <stdexcept>
#include <string>

#include <CEGUI/CEGUI.h>

#include "core/Node.h"
#include "gui/CeguiText.h"

// What CCeguiGUI's files share about CEGUI's windows.
namespace wrappers {
namespace widgets {

// The window kinds, told by a text in the window's type name. The slash keeps
// a multi-line edit box from counting as a single-line one.
constexpr const char* ListboxKind = "Listbox";
constexpr const char* ComboboxKind = "Combobox";
constexpr const char* CheckboxKind = "Checkbox";
constexpr const char* ScrollbarKind = "Scrollbar";
constexpr const char* SpinnerKind = "Spinner";
constexpr const char* EditboxKind = "/Editbox";
constexpr const char* MultiLineEditboxKind = "MultiLineEditbox";

inline bool IsKind(const CEGUI::Window& window, const char* kind)
{
    return FromCegui(window.getType()).find(kind) != std::string::npos;
}

// The window as T when its type name says it is of that kind.
template <class T>
T* As(CEGUI::Window& window, const char* kind)
{
    return IsKind(window, kind) ? dynamic_cast<T*>(&window) : nullptr;
}

inline CEGUI::GUIContext& Context()
{
    return CEGUI::System::getSingleton().getDefaultGUIContext();
}

constexpr const char* FrameWindowType = "Dravonkel/FrameWindow";

// The list of the render system's options on the settings screen.
constexpr const char* GfxSettingsList = "wndSettings/lbGfxParams";

inline void LogToLibrary(const CEGUI::String& message)
{
    if (CEGUI::Logger* logger = CEGUI::Logger::getSingletonPtr())
        logger->logEvent(message, CEGUI::Standard);
}

[[noreturn]] inline void ThrowMissingWindow(const std::string& window, const CEGUI::Exception& e)
{
    LogToLibrary(e.getMessage());
    throw std::runtime_error("Window does not exist: " + window + ". " + FromCegui(e.getMessage()));
}

inline std::string Attribute(const xml::CNodePtr& node, const std::string& name)
{
    return node->GetAttribute(name)->GetValue();
}

inline float FloatAttribute(const xml::CNodePtr& node, const std::string& name)
{
    return node->GetAttribute(name)->GetValue<float>();
}

// The screen a window's path starts with.
inline std::string ScreenOf(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

// A screen as the program shows it first: hidden, a frame without roll-up.
inline void PrepareScreen(CEGUI::Window& screen)
{
    screen.hide();
    if (screen.getType() == FrameWindowType)
        static_cast<CEGUI::FrameWindow&>(screen).setRollupEnabled(false);
}

} // namespace widgets
} // namespace wrappers
