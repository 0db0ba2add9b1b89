#pragma once

#include "model/documentsession.h"
#include "model/triggerdocument.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class qvDocumentCommand;
class qvDocumentEditor;

// A place in the document as child indices, as the tree shows it: {trigger}, {trigger,
// group} with group 0 its conditions and 1 its actions, {trigger, group, record}. The root,
// whose children are the triggers, is the empty path.
using qvRecordPath = std::vector<size_t>;

// One record of the document with where it came from.
class qvDocumentRecord {
public:
    qvDocumentRecord() = default;
    explicit qvDocumentRecord(std::unique_ptr<qvObject> object, int loaded = -1);
    qvDocumentRecord(qvDocumentRecord&&) = default;
    qvDocumentRecord& operator=(qvDocumentRecord&&) = default;

    const qvObject* GetObject() const { return m_Object.get(); }
    qvObject* GetObject() { return m_Object.get(); }
    // The record's position among those the file was read with (the session's load
    // places); -1 for a record made or changed since.
    int m_Loaded = -1;
    // Never given twice in a run and renewed when the record is replaced: the same serial
    // is the same record, wherever it has moved.
    uint64_t GetSerial() const { return m_Serial; }
    // A pasted record's line as read, for the checks that read its words again (a loaded
    // record's is in its load place); empty for others. Held apart: few records have one.
    const wxString& GetLine() const;
    void SetLine(const wxString& line);
    // A copy with a serial of its own; `places` keeps the load place and the line.
    qvDocumentRecord Clone(bool places) const;

    static uint64_t NextSerial();

private:
    std::unique_ptr<qvObject> m_Object;
    uint64_t m_Serial = NextSerial();
    std::unique_ptr<wxString> m_Line;
};

// A trigger of the document with its conditions and actions, in file order.
struct qvDocumentTrigger {
    qvDocumentRecord trigger;
    std::vector<qvDocumentRecord> conditions;
    std::vector<qvDocumentRecord> actions;
    // Renewed whenever anything of the trigger changes (a serial, never given twice): a
    // reading keeps what it read of a trigger while its version stays.
    uint64_t version = qvDocumentRecord::NextSerial();
    // How the views last showed it, theirs to keep and read (the tree's open items), so
    // that an undo brings a trigger back as it was shown. Not part of the document.
    enum : uint8_t { ShownOpen = 1, ShownConditions = 2, ShownActions = 4, ShownNew = 7 };
    mutable uint8_t shown = 0;

    std::vector<qvDocumentRecord>& Group(size_t group) { return group == 0 ? conditions : actions; }
    const std::vector<qvDocumentRecord>& Group(size_t group) const {
        return group == 0 ? conditions : actions;
    }
    // A copy with serials of its own; `places` keeps the load places and lines.
    std::unique_ptr<qvDocumentTrigger> Clone(bool places) const;
    // A trigger entry as read or pasted, its records without load places.
    static std::unique_ptr<qvDocumentTrigger> Of(qvTriggerEntry& entry);
};

// One step of a change, in the order the change made them; each place is as the
// document stood when the step was made.
struct qvDocumentStep {
    enum Kind {
        Insert,  // `count` children of `parent` from `index` on came in
        Remove,  // `count` children of `parent` from `index` on went
        Replace, // child `index` of `parent` is another record
        MoveUp,  // child `index` of `parent` changed places with the one before it
        MoveDown // child `index` of `parent` changed places with the one after it
    };
    Kind kind;
    qvRecordPath parent; // the root (empty) for triggers, a group for its records
    size_t index = 0;
    size_t count = 1;
    // An insert shows what came in, opening what holds it (a new record's group).
    bool open = false;
    // A byte the views keep with the step for the step that undoes it (whether the group
    // was open before an insert opened it); null when the step has none.
    uint8_t* memo = nullptr;
};

// What a command (done, undone or redone) or a transition changed, told to every
// observer once.
struct qvDocumentChange {
    enum Kind {
        Edited,   // the steps below
        Replaced, // a new document: opened, recovered, new, or a failed open
        Saved     // written: load places changed, nothing else
    };
    Kind kind = Edited;
    std::vector<qvDocumentStep> steps;
    // What the views select once the steps are shown: nothing in particular (what a
    // removal leaves selected), the record at `selection`, or nothing at all.
    enum Select { Leave, Path, None };
    Select select = Leave;
    qvRecordPath selection;
};

// Who follows the document: the tree and the windows that show it.
class qvDocumentObserver {
public:
    virtual ~qvDocumentObserver() = default;
    // Before the document drops its records (an open, a new document): references to
    // them must go now.
    virtual void DocumentReplacing() {}
    virtual void DocumentChanged(const qvDocumentChange& change) = 0;
};

// Follows a document with functions for as long as it lives.
class qvDocumentFollower : public qvDocumentObserver {
public:
    using Changed = std::function<void(const qvDocumentChange& change)>;
    qvDocumentFollower(class qvDocument& document, Changed changed, std::function<void()> replacing = {});
    ~qvDocumentFollower() override;
    qvDocumentFollower(const qvDocumentFollower&) = delete;
    qvDocumentFollower& operator=(const qvDocumentFollower&) = delete;

    void DocumentReplacing() override {
        if (m_Replacing)
            m_Replacing();
    }
    void DocumentChanged(const qvDocumentChange& change) override { m_Changed(change); }

private:
    class qvDocument& m_Document;
    Changed m_Changed;
    std::function<void()> m_Replacing;
};

// The document's edit history: each step a command, done, undone or redone through the
// document, which then tells its observers once; the point where it was saved.
class qvDocumentHistory {
public:
    explicit qvDocumentHistory(class qvDocument& document) : m_Document(document) {}
    qvDocumentHistory(const qvDocumentHistory&) = delete;
    qvDocumentHistory& operator=(const qvDocumentHistory&) = delete;
    ~qvDocumentHistory();

    // Does the command and keeps it as the next step; false, with nothing kept or changed,
    // when it could not be done.
    bool Submit(std::unique_ptr<qvDocumentCommand> command);
    bool Undo();
    bool Redo();
    bool CanUndo() const { return m_Done > 0; }
    bool CanRedo() const { return m_Done < m_Commands.size(); }
    // The steps' names for the Edit menu ("Remove trigger"); empty for none.
    wxString GetUndoName() const;
    wxString GetRedoName() const;
    // The document's step differs from the one at the last load or save.
    bool IsDirty() const { return m_Done != m_Saved; }
    void MarkAsSaved() { m_Saved = m_Done; }
    void ClearCommands();
    // The load places the commands keep are of a reading that is gone (the file was saved
    // and stands at new lines): records they put back have none.
    void ForgetLoadPlaces();

private:
    qvDocument& m_Document;
    std::vector<std::unique_ptr<qvDocumentCommand>> m_Commands;
    static constexpr size_t NoStep = static_cast<size_t>(-1);
    size_t m_Done = 0;  // commands done: the next undo is m_Done - 1
    size_t m_Saved = 0; // m_Done when saved; NoStep when that step is gone
};

// The trigger file being edited: its triggers with their records in file order, where
// each came from, the edit history with its saved point, and the session (the file, what
// reading it met, the recovery copy). Commands change it through its history only; it
// tells its observers once what each command, undo, redo and transition changed.
class qvDocument {
public:
    explicit qvDocument(unsigned long processId);
    qvDocument(const qvDocument&) = delete;
    qvDocument& operator=(const qvDocument&) = delete;
    ~qvDocument();

    // --- What it holds
    size_t GetTriggerCount() const { return m_Triggers.size(); }
    const qvDocumentTrigger& GetTrigger(size_t index) const { return *m_Triggers[index]; }
    // The record at a path of a trigger or a record; null for any other path.
    const qvDocumentRecord* GetRecord(const qvRecordPath& path) const;
    // Whether the path names a trigger, a group or a record of the document.
    bool IsPlace(const qvRecordPath& path) const;
    // How many children the place has (triggers for the root, 2 for a trigger).
    size_t GetChildCount(const qvRecordPath& path) const;
    // Where a trigger stands; -1 when it is not in the document.
    long FindTrigger(const qvDocumentTrigger* trigger, size_t guess = 0) const;

    qvDocumentSession& GetSession() { return m_Session; }
    const qvDocumentSession& GetSession() const { return m_Session; }
    qvDocumentHistory& GetHistory() { return m_History; }
    const qvDocumentHistory& GetHistory() const { return m_History; }

    // --- Transitions, each one call. What reading reports goes to `report` too.
    using ReportTaker = qvDocumentSession::ReportTaker;
    // Reads `path` as the document; false when it cannot be read (the document is then
    // empty and remembers the failure, so that Save does not write over the file).
    bool Load(const wxString& path, const ReportTaker& report = {});
    // Reads a recovery copy as a modified document of the file `info` names; false when
    // the copy cannot be read (the document is then a new one).
    bool Recover(const wxString& copy, const qvRecoveryInfo& info, const ReportTaker& report = {});
    void New();
    // Writes the document to `path` without ever leaving a half-written file. Once
    // written, each record stands at its saved line and the document is not modified;
    // false, with `error` saying why and the document as it was, when it was not.
    bool Save(const wxString& path, wxString* error = nullptr);

    // --- Text
    // The file's text as a save writes it; with `lines`, the line each record (in
    // document order, a trigger before its conditions and actions) ends on.
    std::string Compose(std::vector<int>* lines = nullptr) const;
    // The lines a save writes for the place: a record, a trigger with its records, a
    // group with its records, the whole document for the root.
    void Write(const qvRecordPath& path, qvTriggerFileWriter& file) const;

    // --- Observers, told in the order they were added.
    void AddObserver(qvDocumentObserver* observer);
    void RemoveObserver(qvDocumentObserver* observer);

private:
    friend class qvDocumentHistory;
    friend class qvDocumentEditor;
    // Runs a command's Do or Undo, then `kept` (the history's own bookkeeping), then
    // tells the observers; false, with nothing run after it, when it did nothing.
    bool Run(qvDocumentCommand& command, bool undo, const std::function<void()>& kept);
    // Tells the observers the records go, then lets them go with their history.
    void Replacing();
    void Replace(std::vector<std::unique_ptr<qvDocumentTrigger>> triggers);
    void Tell(const qvDocumentChange& change);
    qvDocumentTrigger* TriggerAt(size_t index) { return m_Triggers[index].get(); }

    std::vector<std::unique_ptr<qvDocumentTrigger>> m_Triggers;
    qvDocumentSession m_Session;
    qvDocumentHistory m_History;
    std::vector<qvDocumentObserver*> m_Observers;
};

// What a command may do to the document, each operation noted as a step of the change
// the observers are told of. Only the document makes one, for a command it runs.
class qvDocumentEditor {
public:
    void InsertTriggers(size_t index, std::vector<std::unique_ptr<qvDocumentTrigger>> triggers);
    std::vector<std::unique_ptr<qvDocumentTrigger>> RemoveTriggers(size_t index, size_t count);
    // Records of group `group` of trigger `trigger`.
    void InsertRecords(size_t trigger, size_t group, size_t index, std::vector<qvDocumentRecord> records);
    std::vector<qvDocumentRecord> RemoveRecords(size_t trigger, size_t group, size_t index, size_t count);
    // Puts `record` at `path` (a trigger's or a record's) and hands back the one there.
    qvDocumentRecord ReplaceRecord(const qvRecordPath& path, qvDocumentRecord record);
    // Changes places of child `index` of `parent` with its neighbour.
    void Swap(const qvRecordPath& parent, size_t index, bool up);

    const qvDocument& GetDocument() const { return m_Document; }
    // The last step noted: where a command keeps what the views tell it.
    qvDocumentStep& LastStep() { return m_Change.steps.back(); }
    void Select(const qvRecordPath& path);
    void SelectNothing() { m_Change.select = qvDocumentChange::None; }

private:
    friend class qvDocument;
    qvDocumentEditor(qvDocument& document, qvDocumentChange& change)
        : m_Document(document), m_Change(change) {}
    void Touch(size_t trigger);

    qvDocument& m_Document;
    qvDocumentChange& m_Change;
};

// One edit of the document. It keeps what it needs to put the document back (records as
// the ones taken out, places as indices) and names its step for the Edit menu.
class qvDocumentCommand {
public:
    explicit qvDocumentCommand(wxString name) : m_Name(std::move(name)) {}
    virtual ~qvDocumentCommand() = default;
    const wxString& GetName() const { return m_Name; }
    // False, with the document untouched, when the command does not apply to it.
    virtual bool Do(qvDocumentEditor& edit) = 0;
    virtual bool Undo(qvDocumentEditor& edit) = 0;
    // Drops the load places of the records it keeps (qvDocumentHistory::ForgetLoadPlaces).
    virtual void ForgetLoadPlaces() {}
    // What was selected when the command was made: undoing an insert selects it again.
    void SetSelectionBefore(qvRecordPath path) { m_SelectionBefore = std::move(path); }

protected:
    qvRecordPath m_SelectionBefore;

private:
    wxString m_Name;
};
