/*
 * Reads and sets the state of CCeguiGUI's check boxes, scroll bars, spinners and tab controls, and
 * sets a property of any window. Each method finds its window by path through GetTested, which
 * throws when it is missing, and then checks the window's kind with As. A window of the wrong kind
 * is logged and left alone, and a getter then answers false or 0. SetSpinnerRange puts the spinner
 * back to whole numbers, so SetSpinnerDecimals must come after it. Both end by fitting the edit
 * box's accepted text to the sign the minimum allows.
 */
#include "gui/CeguiGUI.h"

#include <CEGUI/CEGUI.h>

#include "gui/CeguiText.h"
#include "gui/CeguiWidgets.h"
#include "gui/DecimalSpinner.h"

// CCeguiGUI's check boxes, scroll bars, spinners, tabs and window properties.
namespace wrappers {

using namespace widgets;

namespace {

// A range from 0 up takes no minus: typed first, it reads as below the range,
// the box shows the 0 it is raised to, and the digits after it go behind
// that 0's point ("-55" would give 0.5).
void TakeSignOnlyBelowZero(CEGUI::Spinner& spinner)
{
    // Only a minimum below zero lets the box take a leading minus.
    const bool takesSign = spinner.getMinimumValue() < 0.0;
    // The static_cast takes the spinner's EditboxName child for an Editbox without checking.
    auto& box = static_cast<CEGUI::Editbox&>(*spinner.getChild(CEGUI::Spinner::EditboxName));
    // Hexadecimal and octal modes keep the validation string they had.
    switch (spinner.getTextInputMode()) {
    case CEGUI::Spinner::FloatingPoint:
        // Digits, an optional point, then digits: "3.", ".5" and "-1.5" pass with a minimum of -5,
        // and "-1" is refused with a minimum of 0.
        box.setValidationString(takesSign ? "-?\\d*\\.?\\d*" : "\\d*\\.?\\d*");
        break;
    case CEGUI::Spinner::Integer:
        box.setValidationString(takesSign ? "-?\\d*" : "\\d*");
        break;
    default:
        break;
    }
}

} // namespace

bool CCeguiGUI::IsChecked(const std::string& window) const
{
    // A window that is not a check box is logged and reads as unchecked.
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
    // There is no kind check, so any window can be enabled or disabled.
    GetTested(window).setEnabled(enabled);
}

bool CCeguiGUI::IsDisabled(const std::string& window) const
{
    // Effective state: a window counts as disabled when an ancestor is disabled, even when its own
    // flag says enabled.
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
    // The library keeps a double, and narrowing it to float can lose digits past about seven
    // significant ones.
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
        // A new range leaves the spinner taking whole numbers until SetSpinnerDecimals runs again.
        spinner->setTextInputMode(CEGUI::Spinner::Integer);
        // This runs after setMinimumValue because it reads the minimum: a range of -5 to 5 gives
        // "-?\d*", and one of 0 to 5 gives "\d*".
        TakeSignOnlyBelowZero(*spinner);
    } else {
        LogKindError(window, "' must be a spinner");
    }
}

void CCeguiGUI::SetSpinnerDecimals(const std::string& window, int decimals)
{
    CEGUI::Spinner* spinner = As<CEGUI::Spinner>(GetTested(window), SpinnerKind);
    // LogKindError returns void, so returning its call logs the error and ends here with the
    // spinner untouched.
    if (!spinner)
        return LogKindError(window, "' must be a spinner");
    if (auto* decimal = dynamic_cast<CDecimalSpinner*>(spinner))
        decimal->SetDecimals(decimals);
    else
        // A spinner of another look: the library's decimal text, unrounded.
        spinner->setTextInputMode(CEGUI::Spinner::FloatingPoint);
    // The validation string follows whichever input mode is now in force.
    TakeSignOnlyBelowZero(*spinner);
}

void CCeguiGUI::SelectTab(const std::string& tabControl, const std::string& tab)
{
    CEGUI::Window& control = GetTested(tabControl);
    // Both windows are looked up before the kind check, so a missing tab throws even when the
    // control is not a tab control.
    CEGUI::Window& page = GetTested(tab);
    CEGUI::TabControl* tabs = dynamic_cast<CEGUI::TabControl*>(&control);
    if (!tabs) {
        LogKindError(tabControl, "' is not a tab control");
        return;
    }
    try {
        // The page is selected by its own name, not its path. If the page is not in this control,
        // the library throws UnknownObjectException, and that is reported as the tab's window
        // missing.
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
        // The library also throws UnknownObjectException for an unknown property name, and this
        // catch reports it in the same way.
        m_Windows.Get(window).setProperty(ToCegui(property), ToCegui(value));
    } catch (const CEGUI::UnknownObjectException& e) {
        ThrowMissingWindow(window, e);
    }
}

} // namespace wrappers
