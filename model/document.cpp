/*
 * Keeps an editable list of triggers, each owning its conditions and actions, and passes changes
 * on to observers. Loading, recovering and starting anew drop the old records first, gather new
 * ones through the session, then swap them in and announce a replacement. Edits go from the
 * history to Run, which hands a command an editor that alters the list and notes each step;
 * observers then get those steps in one message. Serials and versions tell changed content from
 * moved content, while load places tie records to lines of the file last read or saved.
 */
#include "model/document.h"

#include "model/records.h"

#include <algorithm>

qvDocumentRecord::qvDocumentRecord(std::unique_ptr<qvObject> object, int loaded)
    : m_Loaded(loaded), m_Object(std::move(object)) {}

// Counts up from 1, so 0 is never a serial. Records and trigger versions draw from this one
// counter.
uint64_t qvDocumentRecord::NextSerial() {
    static uint64_t last = 0; // the GUI thread's only
    return ++last;
}

// A record without a line shares one static empty string, so the caller gets a valid reference
// either way. A reference to a real line lasts only until the line is set again or the record
// goes.
const wxString& qvDocumentRecord::GetLine() const {
    static const wxString empty;
    return m_Line ? *m_Line : empty;
}

void qvDocumentRecord::SetLine(const wxString& line) {
    if (line.empty())
        m_Line.reset(); // nothing to hold: no room is taken
    else
        m_Line = std::make_unique<wxString>(line);
}

// The copy goes through the constructor and so draws a new serial, whereas moving a record carries
// its serial along. Without `places` the copy has load place -1 and no line, like a newly made
// record.
qvDocumentRecord qvDocumentRecord::Clone(bool places) const {
    qvDocumentRecord copy(qvCloneObject(m_Object.get()), places ? m_Loaded : -1);
    if (places)
        copy.SetLine(GetLine());
    return copy;
}

std::unique_ptr<qvDocumentTrigger> qvDocumentTrigger::Clone(bool places) const {
    auto copy = std::make_unique<qvDocumentTrigger>();
    copy->trigger = trigger.Clone(places);
    copy->conditions.reserve(conditions.size());
    for (const qvDocumentRecord& record : conditions)
        copy->conditions.push_back(record.Clone(places));
    copy->actions.reserve(actions.size());
    for (const qvDocumentRecord& record : actions)
        copy->actions.push_back(record.Clone(places));
    copy->shown = shown;
    return copy;
}

// Moves the records out of `entry`, whose pointers are null afterwards. The load place defaults to
// -1 for all of them.
std::unique_ptr<qvDocumentTrigger> qvDocumentTrigger::Of(qvTriggerEntry& entry) {
    auto trigger = std::make_unique<qvDocumentTrigger>();
    trigger->trigger = qvDocumentRecord(std::move(entry.trigger));
    trigger->conditions.reserve(entry.conditions.size());
    for (auto& condition : entry.conditions)
        trigger->conditions.emplace_back(std::move(condition));
    trigger->actions.reserve(entry.actions.size());
    for (auto& action : entry.actions)
        trigger->actions.emplace_back(std::move(action));
    return trigger;
}

qvDocument::qvDocument(unsigned long processId) : m_Session(processId), m_History(*this) {
    // The session asks the history through this callback each time, so it sees the current state
    // and not a stored flag. Capturing `this` relies on the document not being copied or moved.
    m_Session.SetHistoryDirty([this] { return m_History.IsDirty(); });
}

qvDocument::~qvDocument() = default;

// The pointer leads into the trigger or one of its vectors, so inserting or removing records can
// invalidate it; don't keep it across edits.
const qvDocumentRecord* qvDocument::GetRecord(const qvRecordPath& path) const {
    if (path.empty() || path[0] >= m_Triggers.size())
        return nullptr;
    const qvDocumentTrigger& trigger = *m_Triggers[path[0]];
    if (path.size() == 1)
        return &trigger.trigger;
    // The size is tested first, so path[1] and path[2] are read only when they exist. Group
    // numbers above 1 must be refused here, because Group() takes any nonzero number for the
    // actions.
    if (path.size() != 3 || path[1] > 1 || path[2] >= trigger.Group(path[1]).size())
        return nullptr;
    return &trigger.Group(path[1])[path[2]];
}

bool qvDocument::IsPlace(const qvRecordPath& path) const {
    if (path.empty())
        return true;
    if (path[0] >= m_Triggers.size() || path.size() > 3)
        return false;
    if (path.size() == 1)
        return true;
    if (path[1] > 1)
        return false;
    return path.size() == 2 || path[2] < m_Triggers[path[0]]->Group(path[1]).size();
}

size_t qvDocument::GetChildCount(const qvRecordPath& path) const {
    if (path.empty())
        return m_Triggers.size();
    // Past this check the indices below are known to be in range. A trigger counts 2 children even
    // when both its groups are empty.
    if (!IsPlace(path))
        return 0;
    if (path.size() == 1)
        return 2;
    if (path.size() == 2)
        return m_Triggers[path[0]]->Group(path[1]).size();
    return 0;
}

// Compares addresses only and never reads through `trigger`. A guess of 10 tries places 6 to 14
// first, a guess of 2 tries 0 to 6; the lower bound is clamped because size_t would wrap below
// zero. A miss costs a scan of the whole list.
long qvDocument::FindTrigger(const qvDocumentTrigger* trigger, size_t guess) const {
    // An edit moves the triggers after it by a place or two: looked for there first.
    const size_t from = guess > 4 ? guess - 4 : 0;
    for (size_t i = from; i < m_Triggers.size() && i <= guess + 4; ++i)
        if (m_Triggers[i].get() == trigger)
            return static_cast<long>(i);
    for (size_t i = 0; i < m_Triggers.size(); ++i)
        if (m_Triggers[i].get() == trigger)
            return static_cast<long>(i);
    return -1;
}

qvDocumentFollower::qvDocumentFollower(qvDocument& document, Changed changed, std::function<void()> replacing)
    : m_Document(document), m_Changed(std::move(changed)), m_Replacing(std::move(replacing)) {
    // Registering comes last, once both functions are in place. The destructor calls the document
    // again, so a follower must not outlive it.
    m_Document.AddObserver(this);
}

qvDocumentFollower::~qvDocumentFollower() {
    m_Document.RemoveObserver(this);
}

void qvDocument::AddObserver(qvDocumentObserver* observer) {
    m_Observers.push_back(observer);
}

// Drops every entry for this observer, and does nothing when there is none. The list does not own
// observers.
void qvDocument::RemoveObserver(qvDocumentObserver* observer) {
    m_Observers.erase(std::remove(m_Observers.begin(), m_Observers.end(), observer), m_Observers.end());
}

void qvDocument::Tell(const qvDocumentChange& change) {
    // An observer may go (a window closing) while the others are told: go by a copy.
    const std::vector<qvDocumentObserver*> observers = m_Observers;
    // The copy may still hold a pointer to an observer destroyed during this loop, so each is
    // looked up in the live list before the call. One added meanwhile is not told of this change.
    for (qvDocumentObserver* observer : observers)
        if (std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end())
            observer->DocumentChanged(change);
}

// Observers are told while the records still exist, so they can let go of their references. From
// here until Replace the document is empty and its history stands at an unmodified start.
void qvDocument::Replacing() {
    const std::vector<qvDocumentObserver*> observers = m_Observers;
    for (qvDocumentObserver* observer : observers)
        observer->DocumentReplacing();
    m_History.ClearCommands();
    m_Triggers.clear();
}

// Sends no steps: a replacement means that observers must read the whole document again.
void qvDocument::Replace(std::vector<std::unique_ptr<qvDocumentTrigger>> triggers) {
    m_Triggers = std::move(triggers);
    qvDocumentChange change;
    change.kind = qvDocumentChange::Replaced;
    Tell(change);
}

namespace {

// Gathers a file's records into the document's triggers as they are read.
struct Gatherer {
    std::vector<std::unique_ptr<qvDocumentTrigger>> triggers;

    // A condition or action joins the latest trigger, so the reader must deliver a trigger before
    // either; back() on an empty list is undefined. `place` becomes the record's load place.
    void Take(qvLoadEvent event, std::unique_ptr<qvObject> record, int place) {
        switch (event) {
        case qvLoadEvent::Trigger:
            triggers.push_back(std::make_unique<qvDocumentTrigger>());
            triggers.back()->trigger = qvDocumentRecord(std::move(record), place);
            break;
        case qvLoadEvent::Condition:
            triggers.back()->conditions.emplace_back(std::move(record), place);
            break;
        case qvLoadEvent::Action:
            triggers.back()->actions.emplace_back(std::move(record), place);
            break;
        default: // dropped lines
            break;
        }
    }
};

} // namespace

bool qvDocument::Load(const wxString& path, const ReportTaker& report) {
    Replacing();
    Gatherer gathered;
    const bool opened = m_Session.Load(
        path,
        [&](qvLoadEvent event, std::unique_ptr<qvObject> record, int place) {
            gathered.Take(event, std::move(record), place);
        },
        report);
    // Runs whether or not the file opened, since the old records are already gone and observers
    // wait for the replacement. The session has finished by then, so they can query its new state.
    Replace(std::move(gathered.triggers));
    return opened;
}

bool qvDocument::Recover(const wxString& copy, const qvRecoveryInfo& info, const ReportTaker& report) {
    Replacing();
    Gatherer gathered;
    const bool read = m_Session.Recover(
        copy, info,
        [&](qvLoadEvent event, std::unique_ptr<qvObject> record, int place) {
            gathered.Take(event, std::move(record), place);
        },
        report);
    if (!read)
        gathered.triggers.clear(); // what came before the failure is no document
    Replace(std::move(gathered.triggers));
    return read;
}

void qvDocument::New() {
    Replacing();
    m_Session.New();
    Replace({});
}

std::string qvDocument::Compose(std::vector<int>* lines) const {
    if (!lines) {
        qvTriggerFileWriter file;
        Write(qvRecordPath(), file);
        return file.TakeText();
    }
    // One pass: each record's last line is where the writer stands once it is written.
    lines->clear();
    qvTriggerFileWriter file;
    // Adds one entry per record: a trigger, its conditions, then its actions. Save numbers records
    // in this same order, so the two loops must stay in step.
    for (const auto& trigger : m_Triggers) {
        file.AddTrigger(*static_cast<const qvTriggerObject*>(trigger->trigger.GetObject()));
        lines->push_back(file.GetLineCount());
        for (const qvDocumentRecord& condition : trigger->conditions) {
            file.AddCondition(*static_cast<const qvConditionObject*>(condition.GetObject()));
            lines->push_back(file.GetLineCount());
        }
        for (const qvDocumentRecord& action : trigger->actions) {
            file.AddAction(*static_cast<const qvActionObject*>(action.GetObject()));
            lines->push_back(file.GetLineCount());
        }
    }
    return file.TakeText();
}

// Appends to `file`, so several places can be written one after another; a path that names no
// place adds nothing. The casts are unchecked and rely on each group holding only its own kind of
// record.
void qvDocument::Write(const qvRecordPath& path, qvTriggerFileWriter& file) const {
    auto group = [&file](const std::vector<qvDocumentRecord>& records, bool conditions) {
        for (const qvDocumentRecord& record : records)
            if (conditions)
                file.AddCondition(*static_cast<const qvConditionObject*>(record.GetObject()));
            else
                file.AddAction(*static_cast<const qvActionObject*>(record.GetObject()));
    };
    auto whole = [&](const qvDocumentTrigger& trigger) {
        file.AddTrigger(*static_cast<const qvTriggerObject*>(trigger.trigger.GetObject()));
        group(trigger.conditions, true);
        group(trigger.actions, false);
    };
    if (path.empty()) {
        for (const auto& trigger : m_Triggers)
            whole(*trigger);
        return;
    }
    if (!IsPlace(path))
        return;
    const qvDocumentTrigger& trigger = *m_Triggers[path[0]];
    if (path.size() == 1)
        whole(trigger);
    else if (path.size() == 2)
        group(trigger.Group(path[1]), path[1] == 0);
    else if (path[1] == 0)
        file.AddCondition(*static_cast<const qvConditionObject*>(trigger.conditions[path[2]].GetObject()));
    else
        file.AddAction(*static_cast<const qvActionObject*>(trigger.actions[path[2]].GetObject()));
}

bool qvDocument::Save(const wxString& path, wxString* error) {
    std::vector<int> lines;
    lines.reserve(m_Triggers.size() * 6);
    std::string text = Compose(&lines);
    // Nothing in the document has changed yet, so a failed write leaves records, history and
    // session as they were.
    if (!qvWriteFileSafely(path, text, error))
        return false;
    // Each record now stands at its saved line, a pasted one too, as loaded ones do.
    int place = 0;
    // The numbers index `lines`: a trigger with two conditions and one action takes 0 to 3, and
    // the next trigger starts at 4. The record's own copy of its line is dropped because the load
    // place now leads to it.
    auto placed = [&place](qvDocumentRecord& record) {
        record.m_Loaded = place++;
        record.SetLine(wxString());
    };
    for (auto& trigger : m_Triggers) {
        placed(trigger->trigger);
        for (qvDocumentRecord& record : trigger->conditions)
            placed(record);
        for (qvDocumentRecord& record : trigger->actions)
            placed(record);
    }
    m_Session.Saved(path, lines);
    // The places the history keeps are of the reading before: they would name lines of
    // other records now.
    m_History.ForgetLoadPlaces();
    // Comes before Tell, so observers that ask find the document unmodified. The commands stay, so
    // undo still works past a save and makes the document modified again.
    m_History.MarkAsSaved();
    qvDocumentChange change;
    change.kind = qvDocumentChange::Saved;
    Tell(change);
    return true;
}

// The editor fills `change` while the command runs. A command that returns false must have altered
// nothing, because its steps are thrown away and observers hear nothing.
bool qvDocument::Run(qvDocumentCommand& command, bool undo, const std::function<void()>& kept) {
    qvDocumentChange change;
    qvDocumentEditor edit(*this, change);
    if (!(undo ? command.Undo(edit) : command.Do(edit)))
        return false;
    kept(); // the history stands at its new step before anyone asks it
    m_Session.Edited();
    Tell(change);
    return true;
}

void qvDocumentEditor::Touch(size_t trigger) {
    m_Document.m_Triggers[trigger]->version = qvDocumentRecord::NextSerial();
}

void qvDocumentEditor::Select(const qvRecordPath& path) {
    m_Change.select = qvDocumentChange::Path;
    m_Change.selection = path;
}

// `index` may equal the trigger count, which appends. Only the owning pointers move, so the
// triggers keep their addresses and versions.
void qvDocumentEditor::InsertTriggers(size_t index,
                                      std::vector<std::unique_ptr<qvDocumentTrigger>> triggers) {
    auto& all = m_Document.m_Triggers;
    const size_t count = triggers.size();
    all.insert(all.begin() + static_cast<long>(index), std::make_move_iterator(triggers.begin()),
               std::make_move_iterator(triggers.end()));
    m_Change.steps.push_back({qvDocumentStep::Insert, {}, index, count});
}

std::vector<std::unique_ptr<qvDocumentTrigger>> qvDocumentEditor::RemoveTriggers(size_t index, size_t count) {
    auto& all = m_Document.m_Triggers;
    const auto begin = all.begin() + static_cast<long>(index);
    // Moves the owners out before erasing the emptied slots, so the triggers survive with their
    // serials and a command can put the same ones back. The range must lie within the list.
    std::vector<std::unique_ptr<qvDocumentTrigger>> removed(
        std::make_move_iterator(begin), std::make_move_iterator(begin + static_cast<long>(count)));
    all.erase(begin, begin + static_cast<long>(count));
    m_Change.steps.push_back({qvDocumentStep::Remove, {}, index, count});
    return removed;
}

void qvDocumentEditor::InsertRecords(size_t trigger, size_t group, size_t index,
                                     std::vector<qvDocumentRecord> records) {
    auto& list = m_Document.m_Triggers[trigger]->Group(group);
    const size_t count = records.size();
    list.insert(list.begin() + static_cast<long>(index), std::make_move_iterator(records.begin()),
                std::make_move_iterator(records.end()));
    // The trigger's content differs now, so its version is renewed and a reading kept for the old
    // version no longer matches.
    Touch(trigger);
    m_Change.steps.push_back({qvDocumentStep::Insert, {trigger, group}, index, count});
}

std::vector<qvDocumentRecord> qvDocumentEditor::RemoveRecords(size_t trigger, size_t group, size_t index,
                                                              size_t count) {
    auto& list = m_Document.m_Triggers[trigger]->Group(group);
    const auto begin = list.begin() + static_cast<long>(index);
    std::vector<qvDocumentRecord> removed(std::make_move_iterator(begin),
                                          std::make_move_iterator(begin + static_cast<long>(count)));
    list.erase(begin, begin + static_cast<long>(count));
    Touch(trigger);
    m_Change.steps.push_back({qvDocumentStep::Remove, {trigger, group}, index, count});
    return removed;
}

qvDocumentRecord qvDocumentEditor::ReplaceRecord(const qvRecordPath& path, qvDocumentRecord record) {
    qvDocumentTrigger& trigger = *m_Document.m_Triggers[path[0]];
    qvDocumentRecord& place = path.size() == 1 ? trigger.trigger : trigger.Group(path[1])[path[2]];
    // After the swap the parameter holds the former record, serial included, and is handed back
    // for undo. The path must name an existing trigger or record.
    std::swap(place, record);
    Touch(path[0]);
    // Splits the path into parent and child: {4, 1, 2} gives parent {4, 1} and index 2, while {4}
    // gives the root and index 4.
    m_Change.steps.push_back(
        {qvDocumentStep::Replace, qvRecordPath(path.begin(), path.end() - 1), path.back(), 1});
    return record;
}

// The neighbour must exist: `up` needs an index above 0, and down needs one below the last.
void qvDocumentEditor::Swap(const qvRecordPath& parent, size_t index, bool up) {
    const size_t other = up ? index - 1 : index + 1;
    if (parent.empty()) {
        // No version is renewed here, since only the order of the triggers changes and not what
        // they hold.
        std::swap(m_Document.m_Triggers[index], m_Document.m_Triggers[other]);
    } else {
        auto& list = m_Document.m_Triggers[parent[0]]->Group(parent[1]);
        std::swap(list[index], list[other]);
        Touch(parent[0]);
    }
    m_Change.steps.push_back({up ? qvDocumentStep::MoveUp : qvDocumentStep::MoveDown, parent, index, 1});
}

// Defined where qvDocumentCommand is a complete type, which destroying the owned commands
// requires.
qvDocumentHistory::~qvDocumentHistory() = default;

bool qvDocumentHistory::Submit(std::unique_ptr<qvDocumentCommand> command) {
    if (!command)
        return false;
    // Refers to the command object itself, which stays where it is when the callback moves its
    // owner into the list.
    qvDocumentCommand& done = *command;
    return m_Document.Run(done, false, [&] {
        // The steps undone are gone for good, and with them a saved point among them.
        if (m_Saved > m_Done && m_Saved != NoStep)
            m_Saved = NoStep;
        m_Commands.resize(m_Done);
        m_Commands.push_back(std::move(command));
        ++m_Done;
    });
}

bool qvDocumentHistory::Undo() {
    // The count moves only inside the callback, so an undo that fails leaves the history at the
    // same step.
    return CanUndo() && m_Document.Run(*m_Commands[m_Done - 1], true, [this] { --m_Done; });
}

bool qvDocumentHistory::Redo() {
    // Redo calls the command's Do again, so Do must work repeatedly after an Undo.
    return CanRedo() && m_Document.Run(*m_Commands[m_Done], false, [this] { ++m_Done; });
}

wxString qvDocumentHistory::GetUndoName() const {
    return CanUndo() ? m_Commands[m_Done - 1]->GetName() : wxString();
}

wxString qvDocumentHistory::GetRedoName() const {
    return CanRedo() ? m_Commands[m_Done]->GetName() : wxString();
}

// Equal counts make IsDirty false, so an emptied history counts as unmodified.
void qvDocumentHistory::ClearCommands() {
    m_Commands.clear();
    m_Done = 0;
    m_Saved = 0;
}

void qvDocumentHistory::ForgetLoadPlaces() {
    // Covers undone commands as well as done ones, since a redo can also bring kept records back.
    for (auto& command : m_Commands)
        command->ForgetLoadPlaces();
}
