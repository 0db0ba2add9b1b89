#pragma once

#include "model/documentsession.h"
#include "model/triggercheck.h"
#include "tree/treecommands.h"
#include "tree/treectrl.h"

#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class qvObject;
class qvTreeItemData;
class qvTriggerFileWriter;
struct qvHeldRecords;

// Sent (a wxCommandEvent, up to the parent windows) once after every edit that was done,
// undone or redone through the tree's history.
wxDECLARE_EVENT(qvEVT_TREE_EDITED, wxCommandEvent);

// The trigger file on screen: a hidden root whose children are the triggers, each with
// a "Conditions" and an "Actions" item holding its records. The tree is the document,
// so it keeps the document's edit history: every editing command goes through it.
class qvTriggerTreeCtrl : public qvTreeCtrl {
public:
    qvTriggerTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);
    ~qvTriggerTreeCtrl() override = default;

    // A qvItemType value; 0 for an invalid item.
    int GetItemType(wxTreeItemId item);
    // Triggers, conditions and actions: the items the editing commands act on.
    static bool IsRecord(int type);

    // Replaces the tree by the file's records. False, after a message box, when the
    // file cannot be opened; reader errors show their own boxes once the tree is filled.
    bool OpenFile(wxString path);
    // Replaces the tree by the records of a recovery copy, as a modified document of the
    // file `info` names; false when the copy cannot be read (the document is then new).
    bool OpenRecoveryCopy(const wxString& copy, const qvRecoveryInfo& info);
    // The document besides its records and their history: its file, what reading it met
    // and where each record came from, its flags, its recovery copy. Every transition of
    // the document (open, save, a new document) goes through it.
    qvDocumentSession& GetSession() { return m_Session; }
    const qvDocumentSession& GetSession() const { return m_Session; }
    // An empty document: no records, no history, no file.
    void NewDocument();
    // What the last OpenFile met and what a save would change of that file.
    const qvFileChecker& GetLoadCheck() const { return m_Session.GetLoadCheck(); }
    const qvLoadSummary& GetLoadSummary() const { return m_Session.GetLoadSummary(); }
    using LoadedRecord = qvLoadedRecord;
    const std::vector<LoadedRecord>& GetLoadedRecords() const { return m_Session.GetLoadedRecords(); }
    const std::vector<wxString>& GetLoadedFiles() const { return m_Session.GetLoadedFiles(); }
    // The position in GetLoadedRecords() of the item's record; -1 for none.
    int GetLoadIndex(wxTreeItemId item) const;
    // Changes whenever the load places do (an open, a save, a new document).
    uint64_t GetPlacesVersion() const { return m_Session.GetPlacesVersion(); }
    // The item's payload serial (qvTreeItemData::m_Serial); 0 for none.
    uint64_t GetSerial(wxTreeItemId item) const;
    // The triggers (top-level items) under which an item was inserted, deleted or given
    // another record since the last call, so that the document's one reading reads only
    // those again; `whole` when every trigger is to be read again. It may name triggers
    // that are gone since.
    struct Changes {
        bool whole = true;
        std::unordered_set<const void*> triggers;
    };
    Changes TakeChanges();
    // Writes the whole tree to the file. False, after a message box naming the path,
    // when it could not be saved; the file on disk is then as it was. Once saved, the
    // file is what the tree was read from: the load check is forgotten, each record
    // stands at its line in the saved file and the document is not modified.
    bool SaveFile(wxString path);
    // With `lines`, each record's payload with the line its record ends on.
    void WriteChildren(wxTreeItemId parent, qvTriggerFileWriter& file,
                       std::vector<std::pair<qvTreeItemData*, int>>* lines = nullptr);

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

    // Copy, Cut, Paste and Duplicate of the selection, through the clipboard as
    // trigger-file text. PasteText is Paste of a given text: false, after a message box
    // saying why, when nothing of it can be pasted. Words that reading replaces by
    // something else are listed in a question first; false when it is answered Cancel.
    void CopyTreeItem();
    void CutTreeItem();
    void PasteTreeItem();
    bool PasteText(const wxString& text);
    // What Paste asks about: the words of the pasted lines that reading does not
    // understand, as check words them. The window gives the analysis' reading; without
    // one nothing is asked.
    using PasteWords =
        std::function<std::vector<wxString>(const std::vector<std::pair<const qvObject*, wxString>>&)>;
    void SetPasteWords(PasteWords words) { m_PasteWords = std::move(words); }
    void DuplicateTreeItem();
    // The lines File, Save writes for an item: a record with its name line, a trigger
    // with everything below it, a group with its records.
    wxString GetCopyText(wxTreeItemId item);

    // Where a drop of `source` on `target` (on its lower half or not) puts it: false for
    // a drop that makes no sense (an action on a condition, a trigger on a record).
    bool GetDropPlace(wxTreeItemId source, wxTreeItemId target, bool lowerHalf, qvTreePath& parent,
                      size_t& index);
    // Moves `source` there, as one step; false when it cannot go there.
    bool DropTreeItem(wxTreeItemId source, wxTreeItemId target, bool lowerHalf);

    // The next (or previous) item after `from`, in the order the tree shows them when
    // all is open, whose title holds `text` (case folded); wraps around; invalid when
    // none does. `from` itself comes last.
    wxTreeItemId FindTitle(const wxString& text, wxTreeItemId from, bool forward);

    // How every view selects a record in the tree: the item (or the one at `path`) is
    // selected, what holds it opened, and scrolled into view; false for none.
    bool ShowRecord(const wxTreeItemId& item);
    bool ShowRecord(const qvTreePath& path);

    // The trigger that holds `item` (or is it); invalid for none.
    wxTreeItemId GetTriggerOf(wxTreeItemId item);
    // Expand All and Collapse All: the trigger that holds `selection` with everything
    // below it, or every trigger when `selection` is in none (nothing selected, the
    // root). Collapsing a trigger selects it, as what was selected is hidden.
    // Expand All goes in steps of triggers: after each but the last, `progress` is told how
    // many of how many are open, and its false leaves the rest closed (false is returned).
    using ExpandProgress = std::function<bool(size_t done, size_t total)>;
    bool ExpandAllTriggers(wxTreeItemId selection, const ExpandProgress& progress = {});
    void CollapseAllTriggers(wxTreeItemId selection);
    // The trigger that holds `selection`, or every trigger when it is in none.
    std::vector<wxTreeItemId> TriggersFor(wxTreeItemId selection);

    // The edit history; it is emptied when a file is opened.
    qvTreeHistory& GetHistory() { return *m_History; }

    // Places and copies for the history's commands.
    qvTreePath GetItemPath(wxTreeItemId item) const;
    wxTreeItemId GetItemAt(const qvTreePath& path) const; // the root for an empty path
    qvObject* GetObject(wxTreeItemId item) const;
    qvTreeSnapshot TakeSnapshot(wxTreeItemId item) const;
    // Inserts copies of the snapshot's records as child `index` of `parent`, expanded
    // as the snapshot says.
    wxTreeItemId InsertSnapshot(wxTreeItemId parent, size_t index, const qvTreeSnapshot& snapshot);
    // Gives `item` the record `object` (and its title) and hands back the one it had;
    // their load places and pasted lines are exchanged with `loaded` and `line` likewise.
    qvObject* ReplaceObject(wxTreeItemId item, qvObject* object, int& loaded, wxString& line);

    // "trigger", "condition" or "action": how commands name the record they act on.
    static wxString GetRecordWord(int type);

    // A loaded trigger's records stay in its payload (qvHeldRecords) until something asks
    // for the trigger's children: these make them items first, so every caller sees each
    // trigger with its "Conditions" and "Actions" items. The counts count held records as
    // the items they become.
    wxTreeItemId GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const override;
    wxTreeItemId GetLastChild(const wxTreeItemId& item) const override;
    size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const override;
    unsigned int GetCount() const override;
    // Windows' tree sends no expanding event when asked to expand (a click does).
    void Expand(const wxTreeItemId& item) override;
    // The records trigger `item` still holds; null when they are items (or it is no trigger).
    const qvHeldRecords* GetHeldRecords(wxTreeItemId item) const;

    // Every change of the items goes through these, so none escapes TakeChanges().
    void Delete(const wxTreeItemId& item) override;
    void DeleteChildren(const wxTreeItemId& item) override;
    void DeleteAllItems() override;
    void SetItemData(const wxTreeItemId& item, wxTreeItemData* data) override;

protected:
    wxTreeItemId DoInsertItem(const wxTreeItemId& parent, size_t previous, const wxString& text, int image,
                              int selectedImage, wxTreeItemData* data) override;
    wxTreeItemId DoInsertAfter(const wxTreeItemId& parent, const wxTreeItemId& previous, const wxString& text,
                               int image, int selectedImage, wxTreeItemData* data) override;

private:
    // Empties the tree and its history and fills it from what `load` reads (a file or a
    // recovery copy, through the session's transition), then shows the reader's errors.
    bool Fill(const std::function<bool(const qvDocumentSession::RecordTaker&,
                                       const qvDocumentSession::ReportTaker&)>& load);
    // Makes the records `item`'s payload holds its items, under new "Conditions" and
    // "Actions" items. The tree shows the same records before and after, so it is no
    // change: const, and noted nowhere.
    void MakeHeldItems(const wxTreeItemId& item) const;
    // Sets the toolkit's children flag of an item given a payload with held records.
    void MarkHeld(const wxTreeItemId& item, wxTreeItemData* data);
    void OnExpanding(wxTreeEvent& event);
    // The items that the records all triggers hold would become.
    size_t HeldItems() const;
    // Notes the trigger that holds `item` (or is it) as changed.
    void NoteChange(wxTreeItemId item);
    void OnBeginDrag(wxTreeEvent& event);
    void OnEndDrag(wxTreeEvent& event);
    void OnDragMotion(wxMouseEvent& event);
    void OnDragScrollTimer(wxTimerEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    // Scrolls one item towards `direction` (-1 up, 1 down); false when it is at that end.
    bool ScrollOneItem(int direction);
    void StopDragScroll();
    bool IsDropAllowed(wxPoint point);
    std::unique_ptr<qvInsertCommand> MakeInsert(const wxString& name, wxTreeItemId parent, size_t index,
                                                qvTreeSnapshot snapshot);
    void InsertSnapshotChildren(wxTreeItemId item, const qvTreeSnapshot& snapshot);
    template <class Wizard, class Record> void RunWizard(wxTreeItemId item, qvObject* object);
    wxTreeItemId AppendRecord(wxTreeItemId parent, const wxString& text, qvObject* object);
    void Submit(wxCommand* command);

    std::unique_ptr<qvTreeHistory> m_History;

    wxTreeItemId m_Dragged;
    wxTimer m_DragScroll;                  // runs while a drag's pointer is in the top or bottom band
    int m_DragDirection = 0;               // where it scrolls: -1 up, 1 down, 0 not at all
    std::vector<wxTreeItemId> m_FindOrder; // the triggers, for Find's walk, kept until the next edit
    qvDocumentSession m_Session;
    Changes m_Changes;
    const void* m_LastNoted = nullptr; // an insert's children name the same trigger again and again
    mutable bool m_MakingHeldItems = false; // made items are no change
    PasteWords m_PasteWords;

    wxDECLARE_EVENT_TABLE();
};
