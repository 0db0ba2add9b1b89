#pragma once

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

    static qvSelectionFacts Of(qvTriggerTreeCtrl& tree);
};

// One command of the Edit menu, defined once: the menu, the tree's context menu and the
// tree's keys are built from the table, and the menus' labels and enabled states follow
// the selection through the toolkit's update-UI events. A new command is one row.
struct qvCommandRow {
    int id;
    const char* label;       // with its mnemonic
    const char* accelerator; // as the toolkit writes it; empty for none
    const char* help;
    int menuGroup;   // the Edit menu is in table order, a separator where the group changes
    int contextSlot; // the context menu's order (tens are its groups); 0 when not in it
    bool treeKey;    // the tree takes the accelerator's key itself (it has its own use for it)
    // The label for the selection; null where the label stays.
    wxString (*labelFor)(const qvSelectionFacts& facts);
    // Enabled for the selection; null where the command's state is kept elsewhere (the history's).
    bool (*enabledFor)(const qvSelectionFacts& facts);
};

const std::vector<qvCommandRow>& qvEditCommands();

// The Edit menu and the context menu, built from the table.
wxMenu* qvCreateEditMenu();
wxMenu* qvCreateContextMenu();
// The command whose tree key `event` is; 0 for none.
int qvCommandForTreeKey(const wxKeyEvent& event);
// Sets an update-UI event for the command `event.GetId()` from the selection; false when
// the table has no state for it.
bool qvUpdateCommand(wxUpdateUIEvent& event, const qvSelectionFacts& facts);
