#pragma once

#include "model/actionobject.h"
#include "model/conditionobject.h"
#include "model/triggerobject.h"

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class qvConfigFile;

// The one place where a trigger file is turned into records and records into a file:
// the editor's tree and the command-line tool both go through here.

enum class qvLoadEvent {
    Trigger,         // a trigger record; it becomes the current trigger
    Condition,       // a condition of the current trigger
    Action,          // an action of the current trigger
    OrphanCondition, // a condition line before the first trigger: dropped
    OrphanAction,    // an action line before the first trigger: dropped
    OtherKey,        // a line with any other key: dropped
};

// Called once per delivered line. For Trigger, Condition and Action, `record` holds the
// new object and the callee takes it; otherwise it is null. `reader` stands on the line.
using qvLoadCallback =
    std::function<void(qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader)>;

// How far a load got: a syntax error in the file itself ends it, and a save then keeps
// only what came before.
struct qvLoadSummary {
    int lineCount = 0; // lines of the file itself, its includes not counted
    int stopLine = 0;  // the line whose error ended the reading; 0 when it read to the end
    // The records on the lines after stopLine that were never read.
    int unreadTriggers = 0;
    int unreadConditions = 0;
    int unreadActions = 0;
};

// Opens `path` (a byte-order mark selects the Unicode form; otherwise UTF-8, or Latin-1
// when the bytes are not UTF-8) and hands its records to `callback` in file order.
// False when the file cannot be opened; reader errors go to the reader's report hook.
bool qvLoadTriggerFile(const wxString& path, const qvLoadCallback& callback, qvLoadSummary* summary = nullptr);

// A loaded file as a list: each trigger with its conditions and actions.
struct qvTriggerEntry {
    std::unique_ptr<qvTriggerObject> trigger;
    std::vector<std::unique_ptr<qvConditionObject>> conditions;
    std::vector<std::unique_ptr<qvActionObject>> actions;
};
using qvTriggerList = std::vector<qvTriggerEntry>;

// Trigger-file text pasted into a document: the conditions and actions before its first
// trigger are loose (they join a trigger of the document), the rest whole triggers.
struct qvPastedRecords {
    qvTriggerEntry loose; // no trigger
    qvTriggerList triggers;
    // Each record with the line it was read from, in reading order: the checks read its
    // words again, as they read a loaded record's line.
    std::vector<std::pair<const qvObject*, wxString>> lines;
};

// Reads pasted text as a file holding it is read (the same syntax, comments as names,
// the same line length). False when the reader reports an error: `error` then says
// what and where, with the line of the text.
bool qvReadPastedText(const wxString& text, qvPastedRecords& records, wxString* error);

// Appends `text` in UTF-8 as a save writes it; what UTF-8 cannot hold is U+FFFD.
void qvAppendUtf8(std::string& out, const wxString& text);

// Composes the saved text in UTF-8: an empty line before each trigger, every record's
// WriteLine() text, CR LF after every line.
class qvTriggerFileWriter {
public:
    qvTriggerFileWriter() : m_Out(&m_Text) {}
    // Appends to `text` instead of a text of its own.
    explicit qvTriggerFileWriter(std::string& text) : m_Out(&text) {}
    qvTriggerFileWriter(const qvTriggerFileWriter&) = delete;
    qvTriggerFileWriter& operator=(const qvTriggerFileWriter&) = delete;

    void AddTrigger(const qvTriggerObject& trigger);
    void AddCondition(const qvConditionObject& condition);
    void AddAction(const qvActionObject& action);
    // The trigger, then its conditions, then its actions.
    void AddEntry(const qvTriggerEntry& entry);

    const std::string& GetText() const { return *m_Out; }
    // The lines written so far: the line of the record added last.
    int GetLineCount() const { return m_Lines; }
    // Hands the text over without a copy; the writer is empty afterwards.
    std::string TakeText() { return std::move(*m_Out); }

private:
    void AddLine(const wxString& line);

    std::string m_Text;
    std::string* m_Out;
    int m_Lines = 0;
};

// Appends a load event to a list; use it as, or from, a qvLoadCallback.
void qvAppendToTriggerList(qvTriggerList& list, qvLoadEvent event, std::unique_ptr<qvObject> record);

std::string qvComposeTriggerFile(const qvTriggerList& list);

// Gathers load events into whole triggers and hands each one on when the next one
// starts (the last at Finish()): a large file's records are never all held at once.
class qvTriggerStream {
public:
    using Handler = std::function<void(const qvTriggerEntry& entry)>;
    explicit qvTriggerStream(Handler handler) : m_Handler(std::move(handler)) {}

    void Add(qvLoadEvent event, std::unique_ptr<qvObject> record);
    void Finish();

private:
    Handler m_Handler;
    qvTriggerList m_Current; // the trigger being read, when there is one
};

// Who may read what qvWriteFileSafely writes: as a save leaves it (an existing file keeps
// its permissions, a new one gets what the umask allows), or the user alone (0600, on
// POSIX systems) whatever the file was, for copies of the user's work kept aside.
enum class qvFileAccess { AsSaved, UserOnly };

// Writes `bytes` to `path` without ever leaving a half-written file: a temporary file
// beside the target, flushed to disk, then renamed over it. A symbolic link is kept and
// its target written; an existing file keeps its permissions. On failure the old file
// is untouched, no temporary file is left, and `error` (when given) says why.
bool qvWriteFileSafely(const wxString& path, const std::string& bytes, wxString* error = nullptr,
                       qvFileAccess access = qvFileAccess::AsSaved);
