/*
 * The library spinner's value-to-text step and its value-changed handler are overridden, and a
 * deactivation handler on the inner edit box restores the text when the user leaves it half typed.
 * All text the spinner writes itself goes through ShowValue with the box muted.
 */
#include "gui/DecimalSpinner.h"

#include <cstdio>

#include <CEGUI/widgets/Editbox.h>

namespace wrappers {

namespace {

// An emptied box, or one with a sign or a point begun: the library's spinner
// reads it as 0, and it shows nothing of the value.
bool IsBegun(const CEGUI::String& text)
{
    return text.empty() || text == "-" || text == ".";
}

} // namespace

const CEGUI::String CDecimalSpinner::WidgetTypeName("Dravonkel/DecimalSpinner");

CDecimalSpinner::CDecimalSpinner(const CEGUI::String& type, const CEGUI::String& name) : CEGUI::Spinner(type, name)
{
}

void CDecimalSpinner::SetDecimals(int decimals)
{
    m_Decimals = decimals;
    if (decimals < 0)
        return;
    setTextInputMode(FloatingPoint);
    // The mode may have been floating point already: show the value anew.
    ShowValue();
}

void CDecimalSpinner::initialiseComponents()
{
    CEGUI::Spinner::initialiseComponents();
    // initialiseComponents may run again; the old subscription is dropped first so that the
    // handler is never connected twice.
    if (m_TextLeft.isValid())
        m_TextLeft->disconnect();
    m_TextLeft = getEditbox()->subscribeEvent(CEGUI::Window::EventDeactivated,
                                              CEGUI::Event::Subscriber(&CDecimalSpinner::OnTextLeft, this));
}

bool CDecimalSpinner::OnTextLeft(const CEGUI::EventArgs&)
{
    if (IsBegun(getEditbox()->getText()))
        ShowValue();
    return false;
}

void CDecimalSpinner::ShowValue()
{
    CEGUI::Editbox* box = getEditbox();
    const bool wasMuted = box->isMuted();
    // The box's earlier mute state is restored afterwards, not simply cleared.
    box->setMutedState(true);
    box->setText(getTextFromValue());
    box->setMutedState(wasMuted);
}

CEGUI::String CDecimalSpinner::getTextFromValue() const
{
    if (m_Decimals < 0)
        return CEGUI::Spinner::getTextFromValue();
    char text[64];
    // printf does the rounding: with 2 decimals, 3.14159 becomes "3.14".
    std::snprintf(text, sizeof(text), "%.*f", m_Decimals, getCurrentValue());
    return text;
}

void CDecimalSpinner::onValueChanged(CEGUI::WindowEventArgs& e)
{
    if (m_Decimals < 0)
        return CEGUI::Spinner::onValueChanged(e);
    const CEGUI::String& text = getEditbox()->getText();
    double typed = 0.0;
    // Text that parses to the current value is kept as typed: with 1 decimal, "61" for the value
    // 61 stays "61" rather than becoming "61.0". A begun text counts only when the value is 0.
    const bool readsAsValue = IsBegun(text) ? getCurrentValue() == 0.0
                                            : std::sscanf(text.c_str(), "%lf", &typed) == 1 &&
                                                  typed == getCurrentValue();
    if (!readsAsValue)
        ShowValue();
    // The event is fired here, in place of the library's handler.
    fireEvent(EventValueChanged, e, EventNamespace);
}

} // namespace wrappers
