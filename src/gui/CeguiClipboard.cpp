#include "gui/CeguiGUI.h"

#include <CEGUI/CEGUI.h>

#include "gui/CeguiText.h"
#include "gui/CeguiWidgets.h"

// The clipboard of CCeguiGUI: the program's own, shared by its edit boxes.
namespace wrappers {

using namespace widgets;

namespace {

std::string& Clipboard()
{
    static std::string text;
    return text;
}

} // namespace

void CCeguiGUI::CopyToClipboard()
{
    CEGUI::Window* focused = GetFocusedWindow();
    if (!focused)
        return;
    size_t start = 0, length = 0;
    if (CEGUI::Editbox* box = As<CEGUI::Editbox>(*focused, EditboxKind)) {
        start = box->getSelectionStartIndex();
        length = box->getSelectionLength();
    } else if (CEGUI::MultiLineEditbox* multiLine = As<CEGUI::MultiLineEditbox>(*focused, MultiLineEditboxKind)) {
        start = multiLine->getSelectionStartIndex();
        length = multiLine->getSelectionLength();
    } else {
        return;
    }
    if (length == 0)
        return;
    CopyTextToClipboard(FromCegui(focused->getText().substr(start, length)));
}

void CCeguiGUI::PasteFromClipboard()
{
    CEGUI::Window* focused = GetFocusedWindow();
    if (!focused)
        return;
    if (IsKind(*focused, EditboxKind))
        InjectClipboardText(' ');
    else if (IsKind(*focused, MultiLineEditboxKind))
        InjectClipboardText('\n');
}

void CCeguiGUI::CopyTextToClipboard(const std::string& text)
{
    if (!text.empty())
        Clipboard() = text;
}

std::string CCeguiGUI::GetClipboardText()
{
    return Clipboard();
}

void CCeguiGUI::InjectClipboardText(unsigned newLineReplacement)
{
    CEGUI::GUIContext& context = Context();
    for (CEGUI::utf32 codePoint : ToCegui(GetClipboardText())) {
        if (codePoint == '\n' && newLineReplacement == '\n')
            context.injectKeyDown(CEGUI::Key::Return); // a line break in a multi-line box
        else
            context.injectChar(codePoint == '\n' ? newLineReplacement : codePoint);
    }
}

CEGUI::Window* CCeguiGUI::GetFocusedWindow() const
{
    CEGUI::Window* root = m_Windows.GetRoot();
    CEGUI::Window* focused = root ? root->getActiveChild() : nullptr;
    return focused == root ? nullptr : focused;
}

} // namespace wrappers
