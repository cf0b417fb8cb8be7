#include "gui/CeguiGUI.h"

#include <CEGUI/CEGUI.h>

#include "core/services/IEventMgr.h"
#include "gui/CeguiWidgets.h"

// The input CCeguiGUI feeds the library: keys, mouse buttons and movements,
// and the time pulse.
namespace wrappers {

using namespace widgets;

namespace {

// Mouse buttons come as key codes from this base on.
const std::int32_t MouseButtonBase = sds::MOUSE_BUTTON_KEY_BASE;
// The input library counts a notch of the wheel as 120; the GUI library scrolls by notches.
const float WheelNotch = 120.0f;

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

} // namespace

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
    // The wheel scrolls the text box or list under the pointer (the help's pages among them).
    if (event.Rel[2] != 0.0f)
        Context().injectMouseWheelChange(event.Rel[2] / WheelNotch);
}

void CCeguiGUI::InjectTimePulse(const sds::CFrameEvent& event)
{
    CEGUI::System::getSingleton().injectTimePulse(event.TimeSinceLastFrame);
    Context().injectTimePulse(event.TimeSinceLastFrame);
}

} // namespace wrappers
