#pragma once

#include "model/document.h"

#include <memory>
#include <vector>

// The edits of the document, each one step of its history. Places are paths as the
// document stands when the command is done; records go in and out as themselves.

// Puts records in: Add, Duplicate and Paste. Each run goes in as consecutive children of
// one place (the root for triggers, a group for records) from its child `index` on, in
// the document as the runs before it left it. What comes in is shown opened, and the last
// of it selected.
class qvInsertCommand : public qvDocumentCommand {
public:
    explicit qvInsertCommand(wxString name) : qvDocumentCommand(std::move(name)) {}
    // A run of triggers; one without triggers adds nothing.
    void AddTriggers(size_t index, std::vector<std::unique_ptr<qvDocumentTrigger>> triggers);
    // A run of records of group `group` (0 conditions, 1 actions) of trigger `trigger`.
    void AddRecords(size_t trigger, size_t group, size_t index, std::vector<qvDocumentRecord> records);
    bool IsEmpty() const { return m_Runs.empty(); }

    bool Do(qvDocumentEditor& edit) override;
    bool Undo(qvDocumentEditor& edit) override;
    void ForgetLoadPlaces() override;

private:
    struct Run {
        qvRecordPath parent;
        size_t index = 0;
        std::vector<std::unique_ptr<qvDocumentTrigger>> triggers;
        std::vector<qvDocumentRecord> records;
        size_t count = 0; // what it holds while out of the document
        uint8_t memo = 0; // the views' note of how they showed the place before
    };
    bool Fits(const qvDocument& document, const Run& run) const;
    void Put(qvDocumentEditor& edit, Run& run);
    void Take(qvDocumentEditor& edit, Run& run);

    std::vector<Run> m_Runs;
};

// Replaces the record at a place (a trigger's or a record's) by another: the wizard's
// Finish on an existing record.
class qvEditCommand : public qvDocumentCommand {
public:
    qvEditCommand(wxString name, qvRecordPath path, std::unique_ptr<qvObject> record);
    bool Do(qvDocumentEditor& edit) override { return Swap(edit); }
    bool Undo(qvDocumentEditor& edit) override { return Swap(edit); }
    void ForgetLoadPlaces() override { m_Other.m_Loaded = -1; }

private:
    bool Swap(qvDocumentEditor& edit);

    qvRecordPath m_Path;
    qvDocumentRecord m_Other; // the record that is not in the document now
};

// Takes out the trigger or record at a place, a trigger with its records. What is selected
// next is the views' own choice, as after deleting any item.
class qvRemoveCommand : public qvDocumentCommand {
public:
    qvRemoveCommand(wxString name, qvRecordPath path)
        : qvDocumentCommand(std::move(name)), m_Path(std::move(path)) {}
    bool Do(qvDocumentEditor& edit) override;
    bool Undo(qvDocumentEditor& edit) override;
    void ForgetLoadPlaces() override;

private:
    qvRecordPath m_Path;
    std::unique_ptr<qvDocumentTrigger> m_Trigger; // what was taken out: a trigger
    std::vector<qvDocumentRecord> m_Record;       // or one record
};

// Takes the trigger or record at a place to another: a drag and drop. The destination is
// the child `index` of `parent` as the document is before the move.
class qvMoveToCommand : public qvDocumentCommand {
public:
    qvMoveToCommand(wxString name, qvRecordPath from, qvRecordPath parent, size_t index);
    bool Do(qvDocumentEditor& edit) override;
    bool Undo(qvDocumentEditor& edit) override { return Carry(edit, m_To, m_From); }

private:
    bool Carry(qvDocumentEditor& edit, const qvRecordPath& from, const qvRecordPath& to);

    qvRecordPath m_From;
    qvRecordPath m_Parent;
    size_t m_Index;
    qvRecordPath m_To; // where it is once moved
};

// Takes triggers out and puts others in, as one step: a set of triggers made anew (the
// power-on triggers made from the schedule). `removed` are positions (ascending) in the
// document as it is; `index` is where the new ones go once those are out. The first new
// trigger is selected.
class qvReplaceTriggersCommand : public qvDocumentCommand {
public:
    qvReplaceTriggersCommand(wxString name, std::vector<size_t> removed, size_t index,
                             std::vector<std::unique_ptr<qvDocumentTrigger>> added);
    bool Do(qvDocumentEditor& edit) override;
    bool Undo(qvDocumentEditor& edit) override;
    void ForgetLoadPlaces() override;

private:
    std::vector<size_t> m_Removed;
    size_t m_Index;
    size_t m_Count;                                          // the triggers put in
    std::vector<std::unique_ptr<qvDocumentTrigger>> m_Added; // while they are out
    std::vector<std::unique_ptr<qvDocumentTrigger>> m_Taken; // the removed ones, while they are out
};

// Changes places of the trigger or record at a place with its previous or next sibling.
class qvMoveCommand : public qvDocumentCommand {
public:
    qvMoveCommand(wxString name, qvRecordPath path, bool up)
        : qvDocumentCommand(std::move(name)), m_Path(std::move(path)), m_Up(up) {}
    bool Do(qvDocumentEditor& edit) override { return Move(edit, m_Path, m_Up); }
    bool Undo(qvDocumentEditor& edit) override;

private:
    bool Move(qvDocumentEditor& edit, const qvRecordPath& from, bool up);

    qvRecordPath m_Path;
    bool m_Up;
};
