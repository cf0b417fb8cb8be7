#pragma once

#include <string>

#include <CEGUI/CEGUI.h>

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

} // namespace widgets
} // namespace wrappers
