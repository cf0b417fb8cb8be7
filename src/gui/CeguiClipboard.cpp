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
        InjectClipboardText();
    else if (CEGUI::MultiLineEditbox* multiLine = As<CEGUI::MultiLineEditbox>(*focused, MultiLineEditboxKind))
        PasteInto(*multiLine);
}

void CCeguiGUI::PasteInto(CEGUI::MultiLineEditbox& box)
{
    // The box lays out its whole text anew at every change: typed in a
    // character at a time, a paste would cost the square of its length. It
    // goes in as one change, with what typing would have kept: line breaks
    // and the characters the box's font has.
    const CEGUI::Font* font = box.getFont();
    const CEGUI::String clipboardText = ToCegui(GetClipboardText());
    CEGUI::String pasted;
    // The library's string grows by what it is asked for: added to one
    // character at a time, it is copied whole each time.
    pasted.reserve(clipboardText.length());
    for (CEGUI::utf32 codePoint : clipboardText)
        if (codePoint == '\n' || (font && font->isCodepointAvailable(codePoint)))
            pasted += codePoint;
    // As much as the box has room for: the library refuses a paste that
    // does not fit whole.
    const size_t staying = box.getText().length() - box.getSelectionLength();
    const size_t room = box.getMaxTextLength() > staying ? box.getMaxTextLength() - staying - 1 : 0;
    if (pasted.length() > room)
        pasted.resize(room);
    CEGUI::Clipboard clipboard;
    clipboard.setText(pasted);
    box.performPaste(clipboard);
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

void CCeguiGUI::InjectClipboardText()
{
    // Typed, so that the box's validation takes or refuses each character.
    CEGUI::GUIContext& context = Context();
    for (CEGUI::utf32 codePoint : ToCegui(GetClipboardText()))
        context.injectChar(codePoint == '\n' ? ' ' : codePoint);
}

CEGUI::Window* CCeguiGUI::GetFocusedWindow() const
{
    CEGUI::Window* root = m_Windows.GetRoot();
    CEGUI::Window* focused = root ? root->getActiveChild() : nullptr;
    return focused == root ? nullptr : focused;
}

} // namespace wrappers
