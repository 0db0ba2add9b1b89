#pragma once

#include "tree/treectrl.h"

class qvObject;
class qvTriggerFileWriter;

// The trigger file on screen: a hidden root whose children are the triggers, each with
// a "Conditions" and an "Actions" item holding its records.
class qvTriggerTreeCtrl : public qvTreeCtrl {
public:
    qvTriggerTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
    ~qvTriggerTreeCtrl() override = default;

    // A qvItemType value; 0 for an invalid item.
    int GetItemType(wxTreeItemId item);
    // Triggers, conditions and actions: the items the editing commands act on.
    static bool IsRecord(int type);

    // Replaces the tree by the file's records. False, after a message box, when the
    // file cannot be opened; reader errors show their own boxes while loading.
    bool OpenFile(wxString path);
    // Writes the whole tree to the file. False, after a message box naming the path,
    // when it could not be saved; the file on disk is then as it was.
    bool SaveFile(wxString path);
    void WriteChildren(wxTreeItemId parent, qvTriggerFileWriter& file);

    void OnExpand(wxTreeEvent& event);

    // The labels of the Add, Edit and Remove buttons for the current selection.
    wxArrayString GetTypeString();

    // The editing commands: each acts on the current selection and does nothing where
    // it does not apply.
    void AddTreeItem();
    void EditTreeItem();
    void RemoveTreeItem();
    void MoveItemUp();
    void MoveItemDown();
    using qvTreeCtrl::MoveItemDown;
    using qvTreeCtrl::MoveItemUp;

    // Run a wizard: with a null object, a new record is appended under `item`; with an
    // object (the payload of `item`), that record is edited in place.
    void AddNewTriggerWizard(wxTreeItemId item, qvObject* object);
    void AddNewConditionWizard(wxTreeItemId item, qvObject* object);
    void AddNewActionWizard(wxTreeItemId item, qvObject* object);

private:
    template <class Wizard, class Record> void RunWizard(wxTreeItemId item, qvObject* object);
    wxTreeItemId AppendRecord(wxTreeItemId parent, const wxString& text, qvObject* object);

    wxDECLARE_EVENT_TABLE();
};
