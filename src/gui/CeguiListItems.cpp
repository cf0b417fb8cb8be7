/*
 * Fills, clears, reads and selects the items of CCeguiGUI's list boxes and combo boxes, and fills
 * and reads the rows behind the graphics-settings list through SetRows and GetSelectedRow. Every
 * fill goes through ReplaceListItems. It reaches into the library list's item vector and
 * last-selected pointer through CListboxItems, renames the item objects already there, deletes the
 * surplus, appends new ones, and then lays the list out once. SetItems then selects one row of a
 * list box, which runs the screens' handlers. A combo box's drop list and the settings rows start
 * with no row selected.
 */
#include "gui/CeguiGUI.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "gui/CeguiText.h"
#include "gui/CeguiWidgets.h"

// The list and combo boxes of CCeguiGUI.
namespace wrappers {

using namespace widgets;

namespace {

// A list box lays itself out again, measuring every item's text, after each
// item it is given or loses: a list of thousands filled item by item took
// seconds. Its items are put in place here and the list laid out once.
class CListboxItems : public CEGUI::Listbox
{
public:
    // The library's own vector of item pointers.
    typedef LBItemList Items;

    // A pointer to a protected member, named inside a derived class, can be applied to a plain
    // Listbox. This reaches the list's items and its last-selected item without casting the list
    // to this class.
    static Items& Of(CEGUI::Listbox& list) { return list.*(&CListboxItems::d_listItems); }
    static CEGUI::ListboxItem*& LastSelected(CEGUI::Listbox& list) { return list.*(&CListboxItems::d_lastSelected); }
};

// The list's texts become the items; item objects kept where they can be.
template <class MakeItem>
void ReplaceListItems(CEGUI::Listbox& list, const std::vector<std::string>& texts, const MakeItem& makeItem)
{
    CListboxItems::Items& kept = CListboxItems::Of(list);
    const size_t count = kept.size();
    // With 5 items kept and 3 texts, items 0 to 2 are renamed and items 3 and 4 are removed. With
    // 2 kept and 4 texts, both are renamed and two are made.
    for (size_t i = 0; i < std::min(count, texts.size()); ++i)
        kept[i]->setText(ToCegui(texts[i]));
    for (size_t i = texts.size(); i < count; ++i) {
        CEGUI::ListboxItem* item = kept[i];
        // Each surplus item is unhooked and cleared from the last-selected pointer, so the list
        // keeps no pointer to it. Only auto-deleted items are freed; any other is only unhooked.
        item->setOwnerWindow(nullptr);
        if (CListboxItems::LastSelected(list) == item)
            CListboxItems::LastSelected(list) = nullptr;
        if (item->isAutoDeleted())
            delete item;
    }
    // The vector shrinks only after the loop above, because that loop still reads the tail
    // entries.
    if (texts.size() < count)
        kept.resize(texts.size());
    kept.reserve(texts.size());
    for (size_t i = count; i < texts.size(); ++i) {
        CEGUI::ListboxItem* item = makeItem(texts[i]);
        // The owner is set so the new item belongs to this list, as for an item the library adds
        // itself.
        item->setOwnerWindow(&list);
        kept.push_back(item);
    }
    // One layout for the whole change, in place of one per item.
    list.handleUpdatedItemData();
    CEGUI::WindowEventArgs args(&list);
    // The contents-changed event is fired once by hand, so its subscribers still run.
    list.fireEvent(CEGUI::Listbox::EventListContentsChanged, args, CEGUI::Listbox::EventNamespace);
}

// The same for a list that starts with nothing selected, as one made anew.
template <class MakeItem>
void ReplaceListItemsUnselected(CEGUI::Listbox& list, const std::vector<std::string>& texts, const MakeItem& makeItem)
{
    // Renamed items keep their old selected flag, so every item is cleared afterwards.
    ReplaceListItems(list, texts, makeItem);
    for (CEGUI::ListboxItem* item : CListboxItems::Of(list))
        item->setSelected(false);
    // With nothing selected, the last-selected pointer must not name any item.
    CListboxItems::LastSelected(list) = nullptr;
}
} // namespace

void CCeguiGUI::SetItems(const std::string& window, const std::vector<std::string>& items, unsigned selected)
{
    CEGUI::Window& widget = GetTested(window);
    auto makeItem = [this](const std::string& text) {
        // The last argument makes the item auto-deleted, so ReplaceListItems and resetList free
        // it.
        CEGUI::ListboxTextItem* item = new CEGUI::ListboxTextItem(ToCegui(text), 0, nullptr, false, true);
        item->setSelectionBrushImage(m_SelectionBrush);
        // Names come from files the user edits: "[" must not be read as markup.
        item->setTextParsingEnabled(false);
        return item;
    };
    // An index past the end falls back to the first item: selected 7 with 3 items picks item 0.
    const size_t index = selected < items.size() ? selected : 0;

    if (CEGUI::Listbox* list = As<CEGUI::Listbox>(widget, ListboxKind)) {
        // An empty list of items empties the box and selects nothing.
        if (items.empty()) {
            list->resetList();
            return;
        }
        ReplaceListItems(*list, items, makeItem);
        // Selecting runs the screens' handlers, which may rebuild the list.
        list->ensureItemIsVisible(index);
        list->setItemSelectState(index, true);
    } else if (CEGUI::Combobox* combo = As<CEGUI::Combobox>(widget, ComboboxKind)) {
        if (items.empty()) {
            combo->resetList();
            return;
        }
        // The drop list is left with nothing selected; only the combo's text shows items[index].
        ReplaceListItemsUnselected(*combo->getDropList(), items, makeItem);
        combo->setText(ToCegui(items[index]));
    } else {
        LogKindError(window, "' does not support adding items");
    }
}

void CCeguiGUI::SetRows(const std::string& window, const std::vector<std::string>& rows)
{
    CEGUI::Listbox* list = As<CEGUI::Listbox>(m_Windows.Get(window), ListboxKind);
    if (!list)
        return LogKindError(window, "' does not support adding items");
    // Unlike SetItems, the rows get no selection brush and start with none selected.
    ReplaceListItemsUnselected(*list, rows, [](const std::string& row) {
        CEGUI::ListboxTextItem* item = new CEGUI::ListboxTextItem(ToCegui(row), 0, nullptr, false, true);
        item->setTextParsingEnabled(false);
        return item;
    });
}

std::string CCeguiGUI::GetSelectedRow(const std::string& window) const
{
    // A window of another kind reads as no row selected, and nothing is logged.
    const CEGUI::Listbox* list = As<CEGUI::Listbox>(m_Windows.Get(window), ListboxKind);
    const CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    // An empty string means nothing is selected, so a row whose text is empty cannot be told apart
    // from no selection.
    return item ? FromCegui(item->getText()) : std::string();
}

void CCeguiGUI::ClearItems(const std::string& window)
{
    CEGUI::Window& widget = GetTested(window);
    // resetList frees the auto-deleted items that SetItems made.
    if (CEGUI::Listbox* list = As<CEGUI::Listbox>(widget, ListboxKind))
        list->resetList();
    else if (CEGUI::Combobox* combo = As<CEGUI::Combobox>(widget, ComboboxKind))
        combo->resetList();
    else
        LogKindError(window, "' does not support clearing items");
}

std::string CCeguiGUI::GetSelectedItem(const std::string& window) const
{
    CEGUI::Window& widget = GetTested(window);
    if (CEGUI::Listbox* list = As<CEGUI::Listbox>(widget, ListboxKind)) {
        const CEGUI::ListboxItem* item = list->getFirstSelectedItem();
        return item ? FromCegui(item->getText()) : std::string();
    }
    if (CEGUI::Combobox* combo = As<CEGUI::Combobox>(widget, ComboboxKind))
        return FromCegui(combo->getText());
    LogKindError(window, "' does not support getting selected items");
    return std::string();
}

void CCeguiGUI::SelectItem(const std::string& window, const std::string& text)
{
    CEGUI::Window& widget = GetTested(window);
    const CEGUI::String wanted = ToCegui(text);
    if (CEGUI::Listbox* list = As<CEGUI::Listbox>(widget, ListboxKind)) {
        // The first item whose text matches exactly is selected. A text that matches none leaves
        // the list as it was, with no log.
        for (size_t i = 0; i < list->getItemCount(); ++i) {
            CEGUI::ListboxItem* item = list->getListboxItemFromIndex(i);
            if (item->getText() == wanted) {
                // Selecting runs the screens' handlers, which may rebuild the list.
                list->ensureItemIsVisible(item);
                list->setItemSelectState(item, true);
                return;
            }
        }
    } else if (CEGUI::Combobox* combo = As<CEGUI::Combobox>(widget, ComboboxKind)) {
        for (size_t i = 0; i < combo->getItemCount(); ++i)
            if (combo->getListboxItemFromIndex(i)->getText() == wanted) {
                // A match only sets the combo's text; the drop list's selection stays as it was.
                combo->setText(wanted);
                return;
            }
    } else {
        LogKindError(window, "' does not support getting selected items");
    }
}

} // namespace wrappers
