#pragma once

#include "tree/treectrl.h"

class qvTriggerFileWriter;

// The trigger file on screen: a hidden root whose children are the triggers, each with
// a "Conditions" and an "Actions" item holding its records.
class qvTriggerTreeCtrl : public qvTreeCtrl {
public:
    qvTriggerTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
    ~qvTriggerTreeCtrl() override = default;

    // A qvItemType value; 0 for an invalid item.
    int GetItemType(wxTreeItemId item);

    // Replaces the tree by the file's records. False, after a message box, when the
    // file cannot be opened; reader errors show their own boxes while loading.
    bool OpenFile(wxString path);
    // Writes the whole tree to the file. False, after a message box naming the path,
    // when it could not be saved; the file on disk is then as it was.
    bool SaveFile(wxString path);
    void WriteChildren(wxTreeItemId parent, qvTriggerFileWriter& file);

    void OnExpand(wxTreeEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};
