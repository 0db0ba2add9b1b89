#pragma once

#include <wx/defs.h>
#include <wx/string.h>

#include <vector>

class qvTriggerTreeCtrl;
class wxKeyEvent;
class wxMenu;
class wxUpdateUIEvent;

// What the record commands need to know of the tree's selection, worked out once.
struct qvSelectionFacts {
    wxString add, edit, remove; // the buttons' labels ("-" where a button does nothing)
    int type = 0;               // the selected item's qvItemType
    bool record = false;        // a trigger, condition or action is selected
    bool previous = false;      // it has a sibling before it
    bool next = false;          // and after it
    bool typing = false;        // a text field has the keyboard: the record commands' keys are its

    static qvSelectionFacts Of(qvTriggerTreeCtrl& tree);
};

class qvFlarewick;
class wxCommandEvent;

// The window's menus, in the menu bar's order.
enum class qvMenu { File, Edit, Check, Help };

// One command of the window, defined once with its action: the menus, the tree's context
// menu and the tree's keys are built and bound from the table, and the menus' labels and
// enabled states follow the selection through the toolkit's update-UI events. A new
// command is one row and one function.
struct qvCommandRow {
    int id;
    const char* label;       // with its mnemonic
    const char* accelerator; // as the toolkit reads it; empty for none
    const char* help;
    qvMenu menu;
    int menuGroup;   // a menu is in table order, a separator where the group changes
    int contextSlot; // the context menu's order (tens are its groups); 0 when not in it
    bool treeKey;    // the tree takes the accelerator's key itself (it has its own use for it)
    // The label for the selection; null where the label stays.
    wxString (*labelFor)(const qvSelectionFacts& facts);
    // Enabled for the selection; null where the command's state is kept elsewhere (the history's).
    bool (*enabledFor)(const qvSelectionFacts& facts);
    // What the command does: the window's handler of its menu item.
    void (*action)(qvFlarewick& window, wxCommandEvent& event);
    // A menu item that is ticked or not, or one of a group of which one is ticked.
    wxItemKind kind = wxITEM_NORMAL;
};

const std::vector<qvCommandRow>& qvCommands();

// A menu of the menu bar, or the tree's context menu, built from the table.
wxMenu* qvCreateMenu(qvMenu which);
wxMenu* qvCreateContextMenu();
// Binds every command's menu item to its action in `window`.
void qvBindCommands(qvFlarewick& window);
// The command whose tree key `event` is; null for none.
const qvCommandRow* qvCommandForTreeKey(const wxKeyEvent& event);
// The days the Check menu's power-cut spans look at, by command, and the command of a span.
int qvPowerCutDaysOf(int id);
int qvPowerCutSpanOf(int days);
// Runs a command's action as its menu item would.
void qvRunCommand(const qvCommandRow& row, qvFlarewick& window);
// Sets an update-UI event for the command `event.GetId()` from the selection; false when
// the table has no state for it.
bool qvUpdateCommand(wxUpdateUIEvent& event, const qvSelectionFacts& facts);
