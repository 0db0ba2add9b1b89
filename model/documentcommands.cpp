/*
 * Carries out the edits of the document so that they can be undone. What an edit takes out of the
 * document is moved into the command, and undoing it moves it back, so a record has one owner at a
 * time. The commands find places by paths: no index is the root, one a trigger, two a group of a
 * trigger, three a record in a group. They check those paths against the document first and return
 * false when they do not fit. An Undo counts on its own Do having succeeded and on later steps
 * having been undone already.
 */
#include "model/documentcommands.h"

#include "model/records.h"

#include <algorithm>

namespace {

bool IsRecordPath(const qvRecordPath& path) {
    return path.size() == 1 || path.size() == 3;
}

// A record held by a command is not reached by going through the document, so its load place has
// to be cleared here once the list that place points into is renewed.
void ForgetPlaces(qvDocumentRecord& record) {
    record.m_Loaded = -1;
}

void ForgetPlaces(qvDocumentTrigger& trigger) {
    ForgetPlaces(trigger.trigger);
    for (qvDocumentRecord& record : trigger.conditions)
        ForgetPlaces(record);
    for (qvDocumentRecord& record : trigger.actions)
        ForgetPlaces(record);
}

} // namespace

void qvInsertCommand::AddTriggers(size_t index, std::vector<std::unique_ptr<qvDocumentTrigger>> triggers) {
    // Do selects the child index + count - 1 of the last run, which would wrap around for an empty
    // run at index 0.
    if (triggers.empty())
        return;
    Run run;
    run.index = index;
    // Counted before the vector is moved away: Take needs the number while the triggers are in the
    // document.
    run.count = triggers.size();
    run.triggers = std::move(triggers);
    m_Runs.push_back(std::move(run));
}

void qvInsertCommand::AddRecords(size_t trigger, size_t group, size_t index,
                                 std::vector<qvDocumentRecord> records) {
    if (records.empty())
        return;
    Run run;
    // A parent of two indices marks a run of records; a run of triggers leaves it empty, and Put
    // and Take choose by that.
    run.parent = {trigger, group};
    run.index = index;
    run.count = records.size();
    run.records = std::move(records);
    m_Runs.push_back(std::move(run));
}

bool qvInsertCommand::Fits(const qvDocument& document, const Run& run) const {
    // An index equal to the child count is allowed and appends: a group of 3 takes an index from 0
    // to 3. The place is checked first, so that children are counted only of one that exists.
    return (run.parent.empty() || run.parent.size() == 2) && document.IsPlace(run.parent) &&
           run.index <= document.GetChildCount(run.parent);
}

void qvInsertCommand::Put(qvDocumentEditor& edit, Run& run) {
    if (run.parent.empty())
        edit.InsertTriggers(run.index, std::move(run.triggers));
    else
        edit.InsertRecords(run.parent[0], run.parent[1], run.index, std::move(run.records));
    // The step just recorded by the insertion is marked, so nothing may come between the two. It
    // keeps a pointer into the run, so m_Runs must not grow or be reordered while that step is in
    // use.
    qvDocumentStep& step = edit.LastStep();
    step.open = true;
    step.memo = &run.memo;
}

void qvInsertCommand::Take(qvDocumentEditor& edit, Run& run) {
    const size_t count = run.count;
    if (run.parent.empty())
        run.triggers = edit.RemoveTriggers(run.index, count);
    else
        run.records = edit.RemoveRecords(run.parent[0], run.parent[1], run.index, count);
    edit.LastStep().memo = &run.memo;
}

bool qvInsertCommand::Do(qvDocumentEditor& edit) {
    if (m_Runs.empty())
        return false;
    // A step is all or nothing: the runs that went in come out again when one does not fit.
    size_t done = 0;
    // A run is checked only once those before it are in, since its index counts them: with 3
    // triggers in the document, a run at 5 fits after a run of 2 went in.
    while (done < m_Runs.size() && Fits(edit.GetDocument(), m_Runs[done]))
        Put(edit, m_Runs[done++]);
    if (done < m_Runs.size()) {
        // Backwards, because a later run's index holds only while the earlier ones are in. If the
        // third run fails, done is 2, and runs 1 and 0 are taken out.
        while (done-- > 0)
            Take(edit, m_Runs[done]);
        return false;
    }
    const Run& last = m_Runs.back();
    qvRecordPath selection = last.parent;
    selection.push_back(last.index + last.count - 1);
    edit.Select(selection);
    return true;
}

bool qvInsertCommand::Undo(qvDocumentEditor& edit) {
    for (size_t i = m_Runs.size(); i-- > 0;) {
        const Run& run = m_Runs[i];
        if (!edit.GetDocument().IsPlace(run.parent) ||
            run.index + run.count > edit.GetDocument().GetChildCount(run.parent))
            return false; // only after a run of its own went: the history is never out of step
        Take(edit, m_Runs[i]);
    }
    if (m_SelectionBefore.empty() || !edit.GetDocument().IsPlace(m_SelectionBefore))
        edit.SelectNothing();
    else
        edit.Select(m_SelectionBefore);
    return true;
}

void qvInsertCommand::ForgetLoadPlaces() {
    for (Run& run : m_Runs) {
        for (auto& trigger : run.triggers)
            ForgetPlaces(*trigger);
        for (qvDocumentRecord& record : run.records)
            ForgetPlaces(record);
    }
}

qvEditCommand::qvEditCommand(wxString name, qvRecordPath path, std::unique_ptr<qvObject> record)
    : qvDocumentCommand(std::move(name)), m_Path(std::move(path)), m_Other(std::move(record)) {}

bool qvEditCommand::Swap(qvDocumentEditor& edit) {
    const qvDocumentRecord* here = edit.GetDocument().GetRecord(m_Path);
    if (!here || !m_Other.GetObject() ||
        qvClassInfoEnum::GetEnum(here->GetObject()) != qvClassInfoEnum::GetEnum(m_Other.GetObject()))
        return false;
    // The record taken out becomes m_Other, so the same call serves Do and Undo: with A in the
    // document and B here, the first call leaves A here and the second brings it back.
    m_Other = edit.ReplaceRecord(m_Path, std::move(m_Other));
    edit.Select(m_Path);
    return true;
}

bool qvRemoveCommand::Do(qvDocumentEditor& edit) {
    if (!IsRecordPath(m_Path) || !edit.GetDocument().GetRecord(m_Path))
        return false;
    if (m_Path.size() == 1) {
        auto removed = edit.RemoveTriggers(m_Path[0], 1);
        m_Trigger = std::move(removed.front());
    } else {
        m_Record = edit.RemoveRecords(m_Path[0], m_Path[1], m_Path[2], 1);
    }
    return true;
}

bool qvRemoveCommand::Undo(qvDocumentEditor& edit) {
    // Dropping the last index needs a path that is not empty, which Do has made sure of. For a
    // trigger the parent is the empty path, the root.
    const qvRecordPath parent(m_Path.begin(), m_Path.end() - 1);
    const qvDocument& document = edit.GetDocument();
    // The index may equal the child count: the last of 5 triggers, at 4, goes back behind the 4
    // that are left.
    if (!document.IsPlace(parent) || m_Path.back() > document.GetChildCount(parent))
        return false;
    if (m_Path.size() == 1) {
        std::vector<std::unique_ptr<qvDocumentTrigger>> back;
        back.push_back(std::move(m_Trigger));
        edit.InsertTriggers(m_Path[0], std::move(back));
    } else {
        edit.InsertRecords(m_Path[0], m_Path[1], m_Path[2], std::move(m_Record));
    }
    edit.Select(m_Path);
    return true;
}

void qvRemoveCommand::ForgetLoadPlaces() {
    if (m_Trigger)
        ForgetPlaces(*m_Trigger);
    for (qvDocumentRecord& record : m_Record)
        ForgetPlaces(record);
}

qvMoveToCommand::qvMoveToCommand(wxString name, qvRecordPath from, qvRecordPath parent, size_t index)
    : qvDocumentCommand(std::move(name)), m_From(std::move(from)), m_Parent(std::move(parent)),
      m_Index(index) {}

bool qvMoveToCommand::Do(qvDocumentEditor& edit) {
    const qvDocument& document = edit.GetDocument();
    // A trigger goes among the triggers, a record into a group.
    const bool fits = m_From.size() == 1 ? m_Parent.empty() : m_From.size() == 3 && m_Parent.size() == 2;
    if (!fits || !document.GetRecord(m_From) || !document.IsPlace(m_Parent) ||
        m_Index > document.GetChildCount(m_Parent))
        return false;
    // The destination as it is once the record has left its place: a later sibling, or a
    // place below a later sibling, moves up by one.
    m_To = m_Parent;
    m_To.push_back(m_Index);
    // Taking the record out shifts only places under the same parent, at this index of the path.
    // Trigger 1 dropped at index 4 ends at 3; dropped at 2 it ends at 1, where it was. Record
    // {2,0,1} dropped at index 3 of {2,0} ends at {2,0,2}.
    const size_t depth = m_From.size() - 1;
    if (m_To.size() > depth &&
        std::equal(m_From.begin(), m_From.begin() + static_cast<long>(depth), m_To.begin()) &&
        m_To[depth] > m_From[depth])
        --m_To[depth];
    return Carry(edit, m_From, m_To);
}

// Expects `to` as counted without the record. That holds for m_To, and for m_From on the way back,
// so Undo only exchanges the two. Both paths have the same length, which Do has checked.
bool qvMoveToCommand::Carry(qvDocumentEditor& edit, const qvRecordPath& from, const qvRecordPath& to) {
    if (!edit.GetDocument().GetRecord(from))
        return false;
    if (from.size() == 1) {
        edit.InsertTriggers(to[0], edit.RemoveTriggers(from[0], 1));
    } else {
        std::vector<qvDocumentRecord> record = edit.RemoveRecords(from[0], from[1], from[2], 1);
        edit.InsertRecords(to[0], to[1], to[2], std::move(record));
    }
    edit.Select(to);
    return true;
}

// The size is read before `added` is moved from. Members are initialised in the order the class
// declares them, so m_Count must stay declared before m_Added.
qvReplaceTriggersCommand::qvReplaceTriggersCommand(wxString name, std::vector<size_t> removed, size_t index,
                                                   std::vector<std::unique_ptr<qvDocumentTrigger>> added)
    : qvDocumentCommand(std::move(name)), m_Removed(std::move(removed)), m_Index(index),
      m_Count(added.size()), m_Added(std::move(added)) {}

bool qvReplaceTriggersCommand::Do(qvDocumentEditor& edit) {
    const size_t count = edit.GetDocument().GetTriggerCount();
    // Ascending positions without duplicates, the last below count, cannot be more than count, so
    // the subtraction does not wrap. With 5 triggers and {1,3} removed, m_Index may be 0 to 3.
    if (!std::is_sorted(m_Removed.begin(), m_Removed.end()) ||
        std::adjacent_find(m_Removed.begin(), m_Removed.end()) != m_Removed.end() ||
        (!m_Removed.empty() && m_Removed.back() >= count) || m_Index > count - m_Removed.size() ||
        (m_Removed.empty() && m_Added.empty()))
        return false;
    // The last first, so that the positions before it stay true.
    m_Taken.clear();
    for (size_t i = m_Removed.size(); i-- > 0;)
        m_Taken.push_back(std::move(edit.RemoveTriggers(m_Removed[i], 1).front()));
    // Back in ascending order, so that m_Taken[i] belongs to m_Removed[i], as Undo pairs them.
    std::reverse(m_Taken.begin(), m_Taken.end());
    if (!m_Added.empty())
        edit.InsertTriggers(m_Index, std::move(m_Added));
    // Makes sure that no emptied pointers stay behind, since ForgetLoadPlaces dereferences what it
    // finds here.
    m_Added.clear();
    if (m_Count > 0)
        edit.Select({m_Index});
    else
        edit.SelectNothing();
    return true;
}

bool qvReplaceTriggersCommand::Undo(qvDocumentEditor& edit) {
    if (m_Index + m_Count > edit.GetDocument().GetTriggerCount())
        return false;
    if (m_Count > 0)
        m_Added = edit.RemoveTriggers(m_Index, m_Count);
    // Ascending this time: once the trigger for 1 is back, position 3 is again counted as it was
    // before the removal.
    for (size_t i = 0; i < m_Removed.size(); ++i) {
        std::vector<std::unique_ptr<qvDocumentTrigger>> back;
        back.push_back(std::move(m_Taken[i]));
        edit.InsertTriggers(m_Removed[i], std::move(back));
    }
    // The pointers were moved out one by one and are null now; ForgetLoadPlaces must not meet
    // them.
    m_Taken.clear();
    if (m_SelectionBefore.empty() || !edit.GetDocument().IsPlace(m_SelectionBefore))
        edit.SelectNothing();
    else
        edit.Select(m_SelectionBefore);
    return true;
}

void qvReplaceTriggersCommand::ForgetLoadPlaces() {
    for (auto& trigger : m_Taken)
        ForgetPlaces(*trigger);
    for (auto& trigger : m_Added)
        ForgetPlaces(*trigger);
}

bool qvMoveCommand::Move(qvDocumentEditor& edit, const qvRecordPath& from, bool up) {
    const qvDocument& document = edit.GetDocument();
    if (!IsRecordPath(from) || !document.GetRecord(from))
        return false;
    const qvRecordPath parent(from.begin(), from.end() - 1);
    const size_t index = from.back();
    // The first sibling cannot go up, nor the last one down.
    if (up ? index == 0 : index + 1 >= document.GetChildCount(parent))
        return false;
    edit.Swap(parent, index, up);
    qvRecordPath moved = from;
    moved.back() = up ? index - 1 : index + 1;
    edit.Select(moved);
    return true;
}

bool qvMoveCommand::Undo(qvDocumentEditor& edit) {
    qvRecordPath moved = m_Path;
    if (moved.empty())
        return false;
    // The record now stands one place from m_Path, so it is moved from there the opposite way: {4}
    // moved up is at {3} and goes down again. The subtraction cannot wrap, as Do refuses to move
    // index 0 up.
    moved.back() = m_Up ? moved.back() - 1 : moved.back() + 1;
    return Move(edit, moved, !m_Up);
}
