/*
 * Keeps the editor's commands in one table and derives from it the menus, the context menu, the
 * event bindings, the keys of the tree and the state of the menu items. A row joins an id, its
 * texts and its place in the menus with the handler to run and, where needed, functions that work
 * out its label and whether it is enabled. Those functions see only the facts gathered from the
 * tree's selection and the focus, so they need no access to the tree. The table is built once and
 * never changes, which lets bindings and callers hold on to its rows.
 */
#include "app/commands.h"

#include "app/flarewick.h"
#include "app/ids.h"
#include "app/showplancommands.h"
#include "model/object.h"
#include "tree/triggertreectrl.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>

// Takes a snapshot of what the command rows ask about, so it must be gathered again after the
// selection or the focus changes. The tree's label array is read by position: add, edit, remove.
qvSelectionFacts qvSelectionFacts::Of(qvTriggerTreeCtrl& tree) {
    qvSelectionFacts facts;
    const wxArrayString labels = tree.GetTypeString();
    facts.add = labels[0];
    facts.edit = labels[1];
    facts.remove = labels[2];
    const wxTreeItemId selection = tree.GetSelection();
    facts.type = tree.GetItemType(selection);
    facts.record = qvTriggerTreeCtrl::IsRecord(facts.type);
    // Siblings are asked for only once the selection is known to be a record; for anything else
    // both facts stay false and the move commands are greyed.
    facts.previous = facts.record && tree.GetPrevSibling(selection).IsOk();
    facts.next = facts.record && tree.GetNextSibling(selection).IsOk();
    // wxTextEntry is a base beside wxWindow in the text controls, hence the dynamic cast across.
    // With no window focused the cast gives null, which counts as not typing.
    facts.typing = dynamic_cast<wxTextEntry*>(wxWindow::FindFocus()) != nullptr;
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
// Wider than Record, which Cut and Duplicate use: a condition or action group can be copied as a
// whole, but not cut or duplicated.
bool Copyable(const qvSelectionFacts& f) {
    return f.record || f.type == qvItemConditionGroup || f.type == qvItemActionGroup;
}

} // namespace

// Each action is the window's handler of its menu item: the handlers stay where they are,
// the table says which command runs which.
#define QV_ACTION(handler) [](qvFlarewick& w, wxCommandEvent& e) { w.handler(e); }

// The order of the rows is the order within each menu, and a change of menuGroup puts a separator
// between them, so rows of one group must stay together. The number after menuGroup is the context
// menu slot: its tens give the group there, its units the place in it, and 0 keeps the command
// out. The flag that follows marks keys looked up by qvCommandForTreeKey. Then come the label
// function, the enabling function and the action; null for either function means that the row
// leaves that part alone. Edit groups 2 and 3 also decide what is greyed while typing, so
// renumbering them changes qvUpdateCommand.
const std::vector<qvCommandRow>& qvCommands() {
    using M = qvMenu;
    // clang-format off
    static const std::vector<qvCommandRow> rows = {
        {wxID_NEW, "&New", "Ctrl-n", "Create new trigger file", M::File, 1, 0, false, nullptr, nullptr, QV_ACTION(OnFileNew)},
        {wxID_OPEN, "&Open", "Ctrl-o", "Open trigger file", M::File, 1, 0, false, nullptr, nullptr, QV_ACTION(OnFileOpen)},
        {wxID_SAVE, "&Save", "Ctrl-s", "Save trigger file", M::File, 1, 0, false, nullptr, nullptr, QV_ACTION(OnFileSave)},
        {wxID_SAVEAS, "&Save As...", "Ctrl-Shift-s", "Save file as...", M::File, 1, 0, false, nullptr, nullptr, QV_ACTION(OnFileSaveAs)},
        // The show plan: every trigger in plain words, the pictures, the problems and the checklist.
        {wxID_PRINT, "&Print Show Plan...", "Ctrl+P", "Print the show plan of the schedule's span", M::File, 2, 0, false, nullptr, nullptr, [](qvFlarewick& w, wxCommandEvent&) { w.GetShowPlan().Print(); }},
        {wxID_PREVIEW, "Print Pre&view", "", "Show the show plan's pages as they will be printed", M::File, 2, 0, false, nullptr, nullptr, [](qvFlarewick& w, wxCommandEvent&) { w.GetShowPlan().Preview(); }},
        {ID_EXPORT_PLAN, "&Export Show Plan...", "", "Write the show plan as a web page, pictures included", M::File, 2, 0, false, nullptr, nullptr, [](qvFlarewick& w, wxCommandEvent&) { w.GetShowPlan().ExportHtml(); }},
        {ID_EXPORT_CHECKLIST, "Export &Checklist...", "", "Write the commissioning checklist as a spreadsheet table (CSV)", M::File, 2, 0, false, nullptr, nullptr, [](qvFlarewick& w, wxCommandEvent&) { w.GetShowPlan().ExportCsv(); }},
        // GTK has no default handling of the exit command; the close asks about unsaved edits.
        {wxID_EXIT, "E&xit", "Ctrl-e", "Quit this program", M::File, 3, 0, false, nullptr, nullptr, QV_ACTION(OnExit)},
        {wxID_UNDO, "&Undo", "Ctrl+Z", "Undo the last change", M::Edit, 1, 0, false, nullptr, nullptr, QV_ACTION(OnUndo)},
        {wxID_REDO, "&Redo", "Ctrl+Y", "Redo the change undone last", M::Edit, 1, 0, false, nullptr, nullptr, QV_ACTION(OnRedo)},
        // The Edit menu's record commands are the buttons' own.
        {ID_BUTTON_ADD, "Add trigger", "Ins", "Add a record through its wizard", M::Edit, 2, 11, false, AddLabel, AnyPlace, QV_ACTION(OnButtonAdd)},
        {ID_BUTTON_EDIT, "Edit", "", "Edit the selected record through its wizard", M::Edit, 2, 12, false, EditLabel, Editable, QV_ACTION(OnButtonEdit)},
        {ID_BUTTON_REMOVE, "Remove", "Del", "Remove the selected record", M::Edit, 2, 13, true, RemoveLabel, Removable, QV_ACTION(OnButtonRemove)},
        {ID_BUTTON_UP, "Move &Up", "Alt+Up", "Move the selected record up among its siblings", M::Edit, 2, 31, true, nullptr, HasPrevious, QV_ACTION(OnButtonUp)},
        {ID_BUTTON_DOWN, "Move &Down", "Alt+Down", "Move the selected record down among its siblings", M::Edit, 2, 32, true, nullptr, HasNext, QV_ACTION(OnButtonDown)},
        {wxID_CUT, "Cu&t", "Ctrl+X", "Copy the selection as file text and remove it", M::Edit, 3, 21, false, nullptr, Record, QV_ACTION(OnCut)},
        {wxID_COPY, "&Copy", "Ctrl+C", "Copy the selection as file text", M::Edit, 3, 22, false, nullptr, Copyable, QV_ACTION(OnCopy)},
        {wxID_PASTE, "&Paste", "Ctrl+V", "Paste triggers, conditions or actions from file text", M::Edit, 3, 23, false, nullptr, nullptr, QV_ACTION(OnPaste)},
        {wxID_DUPLICATE, "D&uplicate", "Ctrl+D", "Copy the selected record right after it", M::Edit, 3, 24, false, nullptr, Record, QV_ACTION(OnDuplicate)},
        {wxID_FIND, "&Find...", "Ctrl+F", "Find a record by its title", M::Edit, 4, 0, false, nullptr, nullptr, QV_ACTION(OnFind)},
        {ID_FIND_NEXT, "Find &Next", "F3", "Go to the next title that holds the text", M::Edit, 4, 0, false, nullptr, nullptr, QV_ACTION(OnFindNext)},
        {ID_FIND_PREVIOUS, "Find Pre&vious", "Shift+F3", "Go to the previous title that holds the text", M::Edit, 4, 0, false, nullptr, nullptr, QV_ACTION(OnFindPrevious)},
        {ID_EXPAND_ALL, "E&xpand All", "", "Open the selected trigger, or all triggers, with all below", M::Edit, 5, 41, false, nullptr, nullptr, QV_ACTION(OnExpandAll)},
        {ID_COLLAPSE_ALL, "C&ollapse All", "", "Close the selected trigger, or all triggers", M::Edit, 5, 42, false, nullptr, nullptr, QV_ACTION(OnCollapseAll)},
        {ID_CHECK_PROBLEMS, "&Problems", "F8", "Show or hide the problems of the file", M::Check, 1, 0, false, nullptr, nullptr, QV_ACTION(OnCheckProblems), wxITEM_CHECK},
        {ID_CHECK_SCHEDULE, "&Schedule...", "F6", "When the clock triggers fire, day by day", M::Check, 1, 0, false, nullptr, nullptr, QV_ACTION(OnCheckSchedule)},
        {ID_CHECK_SIMULATE, "Simulate &Event...", "F9", "Which triggers an event starts, at a moment and with the inputs given", M::Check, 1, 0, false, nullptr, nullptr, QV_ACTION(OnCheckSimulate)},
        // How far ahead the power-cut rows look.
        {ID_POWER_CUTS_WEEK, "Power Cuts in the Coming &Week", "", "Look for power cuts that leave a playback wrong in the coming week", M::Check, 2, 0, false, nullptr, nullptr, QV_ACTION(OnPowerCutSpan), wxITEM_RADIO},
        {ID_POWER_CUTS_MONTH, "Power Cuts in the Coming Mo&nth", "", "Look for power cuts that leave a playback wrong in the coming 31 days", M::Check, 2, 0, false, nullptr, nullptr, QV_ACTION(OnPowerCutSpan), wxITEM_RADIO},
        {ID_POWER_CUTS_YEAR, "Power Cuts in the Coming &Year", "", "Look for power cuts that leave a playback wrong in the coming 366 days", M::Check, 2, 0, false, nullptr, nullptr, QV_ACTION(OnPowerCutSpan), wxITEM_RADIO},
        {ID_CHECK_POWERON, "&Make power-on restore the schedule...", "", "Power-on triggers that bring every playback back as the schedule has it", M::Check, 3, 0, false, nullptr, nullptr, QV_ACTION(OnCheckPowerOn)},
        {wxID_ABOUT, "&About", "F1", "Show about dialog", M::Help, 1, 0, false, nullptr, nullptr, QV_ACTION(OnAbout)},
    };
    // clang-format on
    return rows;
}

#undef QV_ACTION

namespace {

// wxWidgets reads what follows the tab in an item's text as its key. Setting a new text replaces
// the key too, so it has to be joined on again with every label change.
wxString WithAccelerator(const wxString& label, const char* accelerator) {
    return *accelerator ? label + "\t" + accelerator : label;
}

} // namespace

// Builds one menu from the table; the caller takes over the returned menu.
wxMenu* qvCreateMenu(qvMenu which) {
    auto* menu = new wxMenu;
    int group = 0;
    for (const qvCommandRow& row : qvCommands()) {
        if (row.menu != which)
            continue;
        // Group 0 stands for nothing appended yet, so no separator comes first. The File menu's
        // groups 1, 2 and 3 get two separators.
        if (group != 0 && row.menuGroup != group)
            menu->AppendSeparator();
        group = row.menuGroup;
        wxMenuItem* item = menu->Append(row.id, WithAccelerator(row.label, row.accelerator), row.help,
                                        row.kind);
        // The text of an item carries only one key, so Ctrl+Shift+Z is added to Redo beside its
        // Ctrl+Y.
        if (row.id == wxID_REDO)
            item->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', wxID_REDO));
    }
    return menu;
}

// The lambdas keep references to the rows, which stay valid because the table is static. The
// window is captured too, but the binding belongs to that same window.
void qvBindCommands(qvFlarewick& window) {
    for (const qvCommandRow& row : qvCommands())
        window.Bind(
            wxEVT_MENU, [&row, &window](wxCommandEvent& event) { row.action(window, event); }, row.id);
}

// Any id other than the year's and the month's counts as the week.
int qvPowerCutDaysOf(int id) { return id == ID_POWER_CUTS_YEAR ? 366 : id == ID_POWER_CUTS_MONTH ? 31 : 7; }

// Rounds up to the next span offered: 7 days give the week, 8 to 31 the month and 32 or more the
// year. The spans of qvPowerCutDaysOf therefore come back as their own ids.
int qvPowerCutSpanOf(int days) {
    return days > 31 ? ID_POWER_CUTS_YEAR : days > 7 ? ID_POWER_CUTS_MONTH : ID_POWER_CUTS_WEEK;
}

// Runs a row without its menu item, through an event that carries the row's id and the window as
// its source. The id matters to a handler shared by several rows, as the three power-cut spans
// share one. The row's enabledFor is not asked here, so the action runs even where the menu item
// would be greyed.
void qvRunCommand(const qvCommandRow& row, qvFlarewick& window) {
    wxCommandEvent event(wxEVT_MENU, row.id);
    event.SetEventObject(&window);
    row.action(window, event);
}

// Gathers pointers to the rows that have a slot and sorts those, leaving the table in its menu
// order. The labels are the plain ones of the table, since the selection is not looked at here.
// The caller takes over the returned menu.
wxMenu* qvCreateContextMenu() {
    std::vector<const qvCommandRow*> rows;
    for (const qvCommandRow& row : qvCommands())
        if (row.contextSlot > 0)
            rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const qvCommandRow* a, const qvCommandRow* b) { return a->contextSlot < b->contextSlot; });
    auto* menu = new wxMenu;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Slots with the same tens stay together: 11 to 13, 21 to 24, 31 and 32, 41 and 42 give
        // four groups with three separators. The moves thus come after the clipboard commands
        // here, though before them in the Edit menu.
        if (i > 0 && rows[i]->contextSlot / 10 != rows[i - 1]->contextSlot / 10)
            menu->AppendSeparator();
        menu->Append(rows[i]->id, WithAccelerator(rows[i]->label, rows[i]->accelerator), rows[i]->help);
    }
    return menu;
}

// Finds the row whose key was pressed in the tree, or null when the key is none of theirs. The key
// is parsed from the same accelerator text that the menus show, so changing it in the table
// changes both. It only looks the row up: running it, and asking whether it is enabled, is left to
// the caller.
const qvCommandRow* qvCommandForTreeKey(const wxKeyEvent& event) {
    for (const qvCommandRow& row : qvCommands()) {
        if (!row.treeKey)
            continue;
        wxAcceleratorEntry key;
        if (!key.FromString(row.accelerator))
            continue;
        // Accelerator flags and key event modifiers are separate sets of constants, so they are
        // translated one by one. The comparison is exact: Alt+Up matches Move Up, while
        // Ctrl+Alt+Up matches nothing.
        int modifiers = wxMOD_NONE;
        if (key.GetFlags() & wxACCEL_ALT)
            modifiers |= wxMOD_ALT;
        if (key.GetFlags() & wxACCEL_CTRL)
            modifiers |= wxMOD_CONTROL;
        if (key.GetFlags() & wxACCEL_SHIFT)
            modifiers |= wxMOD_SHIFT;
        if (event.GetKeyCode() == key.GetKeyCode() && event.GetModifiers() == modifiers)
            return &row;
    }
    return nullptr;
}

// Sets an item's text and enabled state from the facts. True means that the event was dealt with
// here; false means that it was left untouched, because the id is not in the table or its row has
// no function to ask.
bool qvUpdateCommand(wxUpdateUIEvent& event, const qvSelectionFacts& facts) {
    for (const qvCommandRow& row : qvCommands()) {
        if (row.id != event.GetId())
            continue;
        // Keys typed into a text field edit that field: Delete, Alt+Down or Ctrl+C there do
        // not act on the tree, which a greyed menu item's key does not.
        const bool recordCommand = row.menu == qvMenu::Edit && (row.menuGroup == 2 || row.menuGroup == 3);
        // Has to come before the test for missing functions: Paste has neither, yet must be greyed
        // while typing. The label is still brought up to date, so a greyed item names the current
        // selection.
        if (recordCommand && facts.typing) {
            if (row.labelFor)
                event.SetText(WithAccelerator(row.labelFor(facts), row.accelerator));
            event.Enable(false);
            return true;
        }
        if (!row.labelFor && !row.enabledFor)
            return false;
        if (row.labelFor)
            event.SetText(WithAccelerator(row.labelFor(facts), row.accelerator));
        if (row.enabledFor)
            event.Enable(row.enabledFor(facts));
        return true;
    }
    return false;
}
