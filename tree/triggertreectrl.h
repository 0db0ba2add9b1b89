#pragma once

#include "model/document.h"
#include "model/triggercheck.h"
#include "tree/treectrl.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class qvObject;
class qvTreeItemData;
class qvTriggerItemData;
class qvTriggerFileWriter;

// A place in the tree as child indices from the root, the same as the document's: it
// stays true while items are re-created, which a wxTreeItemId does not.
using qvTreePath = qvRecordPath;

// Sent (a wxCommandEvent, up to the parent windows) once after the tree has followed an
// edit of its document that was done, undone or redone.
wxDECLARE_EVENT(qvEVT_TREE_EDITED, wxCommandEvent);

// The trigger file on screen: a view of the document (qvDocument), a hidden root whose
// children are the triggers, each with a "Conditions" and an "Actions" item holding its
// records. A trigger's items below it are made when it is first opened or one of them is
// shown (every one at once for a document of up to GetItemsMadeAtOnce() triggers); the
// payloads refer to the document's records. The editing commands run the wizards and
// submit the document's commands; the tree follows the document's change notes.
class qvTriggerTreeCtrl : public qvTreeCtrl, private qvDocumentObserver {
public:
    qvTriggerTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                      long style);
    ~qvTriggerTreeCtrl() override;

    // The document the tree shows, its own.
    qvDocument& GetDocument() { return *m_Document; }
    const qvDocument& GetDocument() const { return *m_Document; }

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
    qvDocumentSession& GetSession() { return m_Document->GetSession(); }
    const qvDocumentSession& GetSession() const { return m_Document->GetSession(); }
    // An empty document: no records, no history, no file.
    void NewDocument();
    // What the last OpenFile met and what a save would change of that file.
    const qvFileChecker& GetLoadCheck() const { return GetSession().GetLoadCheck(); }
    const qvLoadSummary& GetLoadSummary() const { return GetSession().GetLoadSummary(); }
    using LoadedRecord = qvLoadedRecord;
    const std::vector<LoadedRecord>& GetLoadedRecords() const { return GetSession().GetLoadedRecords(); }
    const std::vector<wxString>& GetLoadedFiles() const { return GetSession().GetLoadedFiles(); }
    // The position in GetLoadedRecords() of the item's record; -1 for none.
    int GetLoadIndex(wxTreeItemId item) const;
    // Changes whenever the load places do (an open, a save, a new document).
    uint64_t GetPlacesVersion() const { return GetSession().GetPlacesVersion(); }
    // The serial of the item's record (qvDocumentRecord::GetSerial); 0 for none.
    uint64_t GetSerial(wxTreeItemId item) const;
    // Writes the whole tree to the file. False, after a message box naming the path,
    // when it could not be saved; the file on disk is then as it was. Once saved, the
    // file is what the tree was read from: the load check is forgotten, each record
    // stands at its line in the saved file and the document is not modified.
    bool SaveFile(wxString path);
    // The lines of every record below `parent`, as a save writes them.
    void WriteChildren(wxTreeItemId parent, qvTriggerFileWriter& file);

    void OnExpand(wxTreeEvent& event);

    // The labels of the Add, Edit and Remove buttons for the current selection.
    wxArrayString GetTypeString();

    // The editing commands: each acts on the current selection and does nothing where
    // it does not apply.
    void AddTreeItem();
    void EditTreeItem();
    // Enter or a double-click on an item: a record is edited through its wizard, "Conditions"
    // and "Actions" open or close.
    void ActivateItem(wxTreeItemId item);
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
    // Expand All as the menu runs it: tens of thousands of triggers take the toolkit
    // seconds to lay out, so their progress is shown and can be stopped, what was opened
    // staying open.
    void ExpandAllTriggersShowingProgress(wxTreeItemId selection);
    void CollapseAllTriggers(wxTreeItemId selection);
    // The trigger that holds `selection`, or every trigger when it is in none.
    std::vector<wxTreeItemId> TriggersFor(wxTreeItemId selection);

    // Does a command of the document as the next step of its history, undoing it going
    // back to the selection it was made from; false when it did not apply.
    bool Submit(std::unique_ptr<qvDocumentCommand> command);
    // The document's edit history; it is emptied when a file is opened.
    qvDocumentHistory& GetHistory() { return m_Document->GetHistory(); }

    // Where an item stands in the document, and the item at a place: the root for an
    // empty path, invalid for a place whose item is not made (GetItemAt) or that the
    // document does not have.
    qvTreePath GetItemPath(wxTreeItemId item) const;
    wxTreeItemId GetItemAt(const qvTreePath& path) const;
    qvObject* GetObject(wxTreeItemId item) const;

    // "trigger", "condition" or "action": how commands name the record they act on.
    static wxString GetRecordWord(int type);

    // Documents of at most this many triggers get every item at once, as small files
    // always had; larger ones make a trigger's items when it is first opened or shown.
    static const size_t ItemsMadeAtOnce = 2000;
    size_t GetItemsMadeAtOnce() const { return m_ItemsMadeAtOnce; }
    void SetItemsMadeAtOnce(size_t triggers) { m_ItemsMadeAtOnce = triggers; }
    // Whether trigger `item`'s groups and records are items yet.
    bool AreItemsMade(wxTreeItemId item) const;
    // Makes them (for a trigger item whose items are not made yet).
    void MakeItems(wxTreeItemId item);
    // Windows' tree sends no expanding event when asked to expand (a click does).
    void Expand(const wxTreeItemId& item) override;

private:
    void DocumentReplacing() override;
    void DocumentChanged(const qvDocumentChange& change) override;
    // Follows one step of an edit; a trigger whose items are not made and that the step
    // shows opened is noted in `open`.
    void Follow(const qvDocumentStep& step, std::vector<const qvDocumentTrigger*>& open);
    // A trigger item's payload; null for any other item.
    const qvTriggerItemData* TriggerData(wxTreeItemId item) const;
    // The item of trigger `index` (a trigger's item always exists).
    wxTreeItemId TriggerItem(size_t index) const;
    // The item at a place, the items of its trigger made first.
    wxTreeItemId MadeItemAt(const qvTreePath& path);
    wxTreeItemId InsertTrigger(size_t index, const qvDocumentTrigger& trigger);
    // Opens a trigger's item, and its groups, as the trigger's `shown` says.
    void ShowAsBefore(wxTreeItemId item, const qvDocumentTrigger& trigger);
    uint8_t ShownOf(wxTreeItemId item) const;
    // Opens `item` and everything above it.
    void OpenWithAbove(wxTreeItemId item);
    // Reads a file or a copy through `load` and shows the reader's errors once shown.
    bool Fill(const std::function<bool(const qvDocument::ReportTaker&)>& load);
    void OnExpanding(wxTreeEvent& event);
    void OnBeginDrag(wxTreeEvent& event);
    void OnEndDrag(wxTreeEvent& event);
    void OnDragMotion(wxMouseEvent& event);
    void OnDragScrollTimer(wxTimerEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    // Scrolls one item towards `direction` (-1 up, 1 down); false when it is at that end.
    bool ScrollOneItem(int direction);
    void StopDragScroll();
    bool IsDropAllowed(wxPoint point);
    template <class Wizard, class Record> void RunWizard(wxTreeItemId item, qvObject* object);
    wxTreeItemId AppendRecord(wxTreeItemId parent, const qvDocumentRecord& record);

    std::unique_ptr<qvDocument> m_Document;
    size_t m_ItemsMadeAtOnce = ItemsMadeAtOnce;
    wxTreeItemId m_Dragged;
    wxTimer m_DragScroll;    // runs while a drag's pointer is in the top or bottom band
    int m_DragDirection = 0; // where it scrolls: -1 up, 1 down, 0 not at all
    PasteWords m_PasteWords;

    wxDECLARE_EVENT_TABLE();
};
