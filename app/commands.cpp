/*
 * One static table of editing commands feeds the Edit menu, the tree's context menu and the tree's
 * own key lookup, so all three agree on ids, labels and shortcuts. What depends on the selection
 * takes a second path: a snapshot of the tree is gathered into facts, and the functions named in a
 * row turn those facts into a label and an enabled state when an update-UI event arrives. The
 * menus are therefore built with the plain labels, and the selection shows in them only through
 * those events.
 */
#include "app/commands.h"

#include "app/ids.h"
#include "model/object.h"
#include "tree/triggertreectrl.h"

#include <wx/accel.h>
#include <wx/menu.h>

#include <algorithm>

// The label array is read by position (add, edit, remove), so it must hold at least three entries
// in that order. The sibling lookups sit behind the record test, so they are skipped for a group
// or for no selection. The result is a snapshot and has to be taken again once the selection or
// the tree changes.
qvSelectionFacts qvSelectionFacts::Of(qvTriggerTreeCtrl& tree) {
    qvSelectionFacts facts;
    const wxArrayString labels = tree.GetTypeString();
    facts.add = labels[0];
    facts.edit = labels[1];
    facts.remove = labels[2];
    const wxTreeItemId selection = tree.GetSelection();
    facts.type = tree.GetItemType(selection);
    facts.record = qvTriggerTreeCtrl::IsRecord(facts.type);
    facts.previous = facts.record && tree.GetPrevSibling(selection).IsOk();
    facts.next = facts.record && tree.GetNextSibling(selection).IsOk();
    return facts;
}

namespace {

// The menus say what the buttons say; where a button would do nothing ("-"), the item
// keeps its plain name and is greyed.
wxString AddLabel(const qvSelectionFacts& f) { return f.add; }
wxString EditLabel(const qvSelectionFacts& f) { return f.edit == "-" ? wxString("Edit") : f.edit; }
wxString RemoveLabel(const qvSelectionFacts& f) { return f.remove == "-" ? wxString("Remove") : f.remove; }
bool AnyPlace(const qvSelectionFacts& f) { return f.type != qvItemOther; }
bool Editable(const qvSelectionFacts& f) { return f.edit != "-"; }
bool Removable(const qvSelectionFacts& f) { return f.remove != "-"; }
bool Record(const qvSelectionFacts& f) { return f.record; }
bool HasPrevious(const qvSelectionFacts& f) { return f.previous; }
bool HasNext(const qvSelectionFacts& f) { return f.next; }
// Wider than the test for cutting and duplicating: a condition or action group can be copied as a
// whole, but only a record can be cut or duplicated.
bool Copyable(const qvSelectionFacts& f) {
    return f.record || f.type == qvItemConditionGroup || f.type == qvItemActionGroup;
}

} // namespace

// Built on the first call and kept for the program's life, so pointers to rows stay valid. Rows of
// one menu group must stay adjacent, because the Edit menu puts a separator at each change of
// group. Context slots are free of that order: the move commands stand before Cut here but follow
// Duplicate in the context menu (31 and 32 after 24).
const std::vector<qvCommandRow>& qvEditCommands() {
    // clang-format off
    static const std::vector<qvCommandRow> rows = {
        {wxID_UNDO, "&Undo", "Ctrl+Z", "Undo the last change", 1, 0, false, nullptr, nullptr},
        {wxID_REDO, "&Redo", "Ctrl+Y", "Redo the change undone last", 1, 0, false, nullptr, nullptr},
        {ID_BUTTON_ADD, "Add trigger", "Ins", "Add a record through its wizard", 2, 11, false, AddLabel, AnyPlace},
        {ID_BUTTON_EDIT, "Edit", "", "Edit the selected record through its wizard", 2, 12, false, EditLabel, Editable},
        {ID_BUTTON_REMOVE, "Remove", "Del", "Remove the selected record", 2, 13, true, RemoveLabel, Removable},
        {ID_BUTTON_UP, "Move &Up", "Alt+Up", "Move the selected record up among its siblings", 2, 31, true, nullptr, HasPrevious},
        {ID_BUTTON_DOWN, "Move &Down", "Alt+Down", "Move the selected record down among its siblings", 2, 32, true, nullptr, HasNext},
        {wxID_CUT, "Cu&t", "Ctrl+X", "Copy the selection as file text and remove it", 3, 21, false, nullptr, Record},
        {wxID_COPY, "&Copy", "Ctrl+C", "Copy the selection as file text", 3, 22, false, nullptr, Copyable},
        {wxID_PASTE, "&Paste", "Ctrl+V", "Paste triggers, conditions or actions from file text", 3, 23, false, nullptr, nullptr},
        {wxID_DUPLICATE, "D&uplicate", "Ctrl+D", "Copy the selected record right after it", 3, 24, false, nullptr, Record},
        {wxID_FIND, "&Find...", "Ctrl+F", "Find a record by its title", 4, 0, false, nullptr, nullptr},
        {ID_FIND_NEXT, "Find &Next", "F3", "Go to the next title that holds the text", 4, 0, false, nullptr, nullptr},
        {ID_FIND_PREVIOUS, "Find Pre&vious", "Shift+F3", "Go to the previous title that holds the text", 4, 0, false, nullptr, nullptr},
        {ID_EXPAND_ALL, "E&xpand All", "", "Open the selected trigger, or all triggers, with all below", 5, 41, false, nullptr, nullptr},
        {ID_COLLAPSE_ALL, "C&ollapse All", "", "Close the selected trigger, or all triggers", 5, 42, false, nullptr, nullptr},
    };
    // clang-format on
    return rows;
}

namespace {

// The toolkit takes what follows the tab as the shortcut; without an accelerator no tab is added.
wxString WithAccelerator(const wxString& label, const char* accelerator) {
    return *accelerator ? label + "\t" + accelerator : label;
}

} // namespace

wxMenu* qvCreateEditMenu() {
    auto* menu = new wxMenu;
    int group = 0;
    for (const qvCommandRow& row : qvEditCommands()) {
        // Group 0 stands for "no row yet", which keeps a separator from opening the menu; rows
        // must therefore number their groups from 1.
        if (group != 0 && row.menuGroup != group)
            menu->AppendSeparator();
        group = row.menuGroup;
        wxMenuItem* item = menu->Append(row.id, WithAccelerator(row.label, row.accelerator), row.help);
        // An item's label carries a single accelerator, so Redo's second shortcut, Ctrl+Shift+Z,
        // is added separately.
        if (row.id == wxID_REDO)
            item->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', wxID_REDO));
    }
    return menu;
}

wxMenu* qvCreateContextMenu() {
    std::vector<const qvCommandRow*> rows;
    for (const qvCommandRow& row : qvEditCommands())
        if (row.contextSlot > 0)
            rows.push_back(&row);
    // The sort is not stable, so two rows sharing a slot would have no fixed order; slots must
    // differ.
    std::sort(rows.begin(), rows.end(),
              [](const qvCommandRow* a, const qvCommandRow* b) { return a->contextSlot < b->contextSlot; });
    auto* menu = new wxMenu;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Integer division gives the group: 12 and 13 both yield 1 and stay together, while 13 and
        // 21 yield 1 and 2 and get a separator between them.
        if (i > 0 && rows[i]->contextSlot / 10 != rows[i - 1]->contextSlot / 10)
            menu->AppendSeparator();
        menu->Append(rows[i]->id, WithAccelerator(rows[i]->label, rows[i]->accelerator), rows[i]->help);
    }
    return menu;
}

int qvCommandForTreeKey(const wxKeyEvent& event) {
    for (const qvCommandRow& row : qvEditCommands()) {
        if (!row.treeKey)
            continue;
        wxAcceleratorEntry key;
        // A row whose accelerator text cannot be parsed is passed over instead of matching some
        // arbitrary key.
        if (!key.FromString(row.accelerator))
            continue;
        // Accelerator flags and key event modifiers are separate sets of constants, so each flag
        // is translated before the comparison.
        int modifiers = wxMOD_NONE;
        if (key.GetFlags() & wxACCEL_ALT)
            modifiers |= wxMOD_ALT;
        if (key.GetFlags() & wxACCEL_CTRL)
            modifiers |= wxMOD_CONTROL;
        if (key.GetFlags() & wxACCEL_SHIFT)
            modifiers |= wxMOD_SHIFT;
        // The modifiers must match exactly: Alt+Up moves a record, but Ctrl+Alt+Up finds no row
        // and yields 0.
        if (event.GetKeyCode() == key.GetKeyCode() && event.GetModifiers() == modifiers)
            return row.id;
    }
    return 0;
}

bool qvUpdateCommand(wxUpdateUIEvent& event, const qvSelectionFacts& facts) {
    for (const qvCommandRow& row : qvEditCommands()) {
        if (row.id != event.GetId())
            continue;
        // With both functions null, as for Undo or Paste, the event is left untouched and false
        // tells the caller that the state has to come from elsewhere.
        if (!row.labelFor && !row.enabledFor)
            return false;
        // The new text replaces the whole item label, so the accelerator is appended again or the
        // item would lose it. With a remove label of "-", the item reads "Remove" with Del and is
        // disabled below.
        if (row.labelFor)
            event.SetText(WithAccelerator(row.labelFor(facts), row.accelerator));
        if (row.enabledFor)
            event.Enable(row.enabledFor(facts));
        return true;
    }
    return false;
}
