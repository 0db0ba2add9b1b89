#include "tools/triggertool.h"

#include "analysis/explain.h"
#include "analysis/planpages.h"
#include "analysis/poweron.h"
#include "analysis/problemfinder.h"
#include "analysis/readings.h"
#include "analysis/showplan.h"
#include "analysis/showtext.h"
#include "analysis/timeline.h"
#include "model/fileidentity.h"
#include "model/triggercheck.h"
#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"
#include "triggerfile/filename.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

namespace {

const char Usage[] = "Usage: triggertool COMMAND FILE [OPTIONS]\n"
                     "\n"
                     "Reads a trigger file as the Flarewick editor does.\n"
                     "\n"
                     "Commands:\n"
                     "  dump FILE [--explain]\n"
                     "               print the tree the editor shows, one item per line; with\n"
                     "               --explain, what each trigger does in a sentence under its\n"
                     "               title\n"
                     "  format FILE  print exactly the bytes the editor saves for FILE\n"
                     "  check FILE [--from YYYY-MM-DD [--days N]]\n"
                     "               report what opening and saving FILE in the editor would\n"
                     "               change or lose, and the problems of its records (triggers\n"
                     "               that never fire, conditions that never hold, ...); with\n"
                     "               --from also where a power cut in the N days (default 7,\n"
                     "               1-3660) from FROM leaves a playback otherwise than the\n"
                     "               schedule has it\n"
                     "  poweron FILE [--from YYYY-MM-DD] [--only]\n"
                     "               print FILE as the editor saves it with power-on triggers\n"
                     "               made from the schedule in place of those with only\n"
                     "               weekday, hour and date conditions (--only: just those);\n"
                     "               what they cannot restore, and the power-on triggers kept\n"
                     "               for their contact or DMX conditions, are warned of\n"
                     "  agenda FILE [--from YYYY-MM-DD] [--days N]\n"
                     "               list every firing of a clock trigger from the start of\n"
                     "               day FROM (default today) for N days (default 7, 1-3660),\n"
                     "               with the actions; contact and DMX conditions follow \"if\"\n"
                     "  timeline FILE [--from YYYY-MM-DD] [--days N]\n"
                     "               for the same days, each playback's state as the clock\n"
                     "               triggers leave it and as power-on would after a power\n"
                     "               cut: a line where either changes, \"differs\" where they\n"
                     "               do not play the same\n"
                     "  plan FILE [--from YYYY-MM-DD] [--days N] [--format text|html|csv]\n"
                     "               the show plan of the same days: each trigger in a sentence,\n"
                     "               the problems check lists, the week and playbacks pictures\n"
                     "               (html) and the commissioning checklist: each input, when to\n"
                     "               try it and what must happen, as simulate says it (csv: the\n"
                     "               checklist alone, a row per check)\n"
                     "  simulate FILE --at \"YYYY-MM-DD HH:MM:SS\" EVENT [--input STATE]...\n"
                     "               say which triggers EVENT starts at that moment: fires,\n"
                     "               may fire (if unknown inputs) or blocked (by conditions,\n"
                     "               or for why it never fires)\n"
                     "               EVENT: poweron, clock, close:N, open:N, midi_note_on:N,\n"
                     "               midi_note_off:N, midi_program:N, midi_control:N, dmx_on:N,\n"
                     "               dmx_off:N, button:ID (1-12, up, down, out, store),\n"
                     "               custom:TEXT or custom:TEXT:PARAMS\n"
                     "               STATE: closed:N, open:N, dmx_on:N or dmx_off:N; inputs not\n"
                     "               given are unknown, except the event's own\n"
                     "\n"
                     "Options:\n"
                     "  --help       show this help and exit\n"
                     "  --version    show the version and exit\n"
                     "\n"
                     "Diagnostics go to stderr as PATH:LINE:COLUMN: TEXT.\n"
                     "Exit status: 0 nothing reported, 1 FILE cannot be opened,\n"
                     "2 something was reported, 64 bad usage, 74 the output could not\n"
                     "be written whole.\n";

enum class Command { Dump, Format, Check, Agenda, Timeline, Simulate, PowerOn, Plan };

// What dump with options, agenda, timeline, simulate and check with dates were asked, checked
// before the file is read.
struct Request {
    qvMoment from;
    bool haveFrom = false;
    bool haveDays = false;
    bool only = false;    // poweron: the generated triggers alone
    bool explain = false; // dump: each trigger's sentence
    wxString format = "text"; // plan: text, html or csv
    int days = 7;
    qvMoment at;
    qvEvent event;
    qvInputStates inputs;
};

std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// A text for the terminal: control characters from a file or its name are written as
// escapes, so that a file can neither drive the terminal nor break a diagnostic's line.
std::string Escaped(const wxString& text) {
    wxString safe;
    safe.reserve(text.length());
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        if (code == '\n')
            safe += "\\n";
        else if (code == '\r')
            safe += "\\r";
        else if (code == '\t')
            safe += "\\t";
        else if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            safe += wxString::Format("\\x%02x", code);
        else
            safe += c;
    }
    return Utf8(safe);
}

// Whether Escaped() would change `text`, or UTF-8 cannot hold one of its characters.
bool NeedsEscaping(const wxString& text) {
    const wchar_t* chars = text.wc_str();
    for (size_t i = 0; i < text.length(); ++i) {
        const wxUint32 code = static_cast<wxUint32>(chars[i]);
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code < 0xE000) ||
            code > 0x10FFFF)
            return true;
    }
    return false;
}

// A finding's line as qvFormatFinding words it, escaped. Where nothing needs escaping
// (nearly always) it is encoded part by part, without making the line as text first:
// check writes one line per finding, and a large file has hundreds of thousands.
void AppendFinding(std::string& out, const qvFinding& finding, bool marked) {
    const wxString& rule = finding.Rule();
    if (NeedsEscaping(finding.file) || NeedsEscaping(finding.text) || (marked && NeedsEscaping(rule))) {
        out += Escaped(qvFormatFinding(finding, marked));
        return;
    }
    qvAppendUtf8(out, finding.file);
    out += ':';
    out += std::to_string(finding.line);
    out += ':';
    out += std::to_string(finding.column);
    out += ": ";
    if (marked)
        out += finding.kind == qvFinding::Error ? "error: " : "warning: ";
    qvAppendUtf8(out, finding.text);
    if (marked && !rule.empty()) {
        out += " [";
        qvAppendUtf8(out, rule);
        out += ']';
    }
}

// Every command prints the reader's errors; check also marks them and prints what a
// save would change or lose.
bool PrintFindings(const std::vector<const qvFinding*>& findings, Command command, std::string& err) {
    // Room for these findings at once (ASCII texts fill it exactly with the marks), so that
    // a large report is not copied over and over while it grows; at least twice the room
    // there was, as check prints its report trigger by trigger.
    size_t room = err.size();
    for (const qvFinding* finding : findings)
        room += finding->file.length() + finding->text.length() + finding->Rule().length() + 40;
    if (room > err.capacity())
        err.reserve(std::max(room, 2 * err.capacity()));
    bool reported = false;
    for (const qvFinding* finding : findings) {
        const bool error = finding->kind == qvFinding::Error;
        if (!error && command != Command::Check)
            continue;
        AppendFinding(err, *finding, command == Command::Check);
        err += '\n';
        reported = true;
    }
    return reported;
}

std::vector<const qvFinding*> Pointers(const std::vector<qvFinding>& findings) {
    std::vector<const qvFinding*> pointers;
    pointers.reserve(findings.size());
    for (const qvFinding& finding : findings)
        pointers.push_back(&finding);
    return pointers;
}

// A trigger as the analysis sees it, without places.
qvTriggerView ViewOf(const qvTriggerEntry& entry) {
    qvTriggerView view;
    view.trigger.record = entry.trigger.get();
    for (const auto& condition : entry.conditions)
        view.conditions.push_back({condition.get(), {}});
    for (const auto& action : entry.actions)
        view.actions.push_back({action.get(), {}});
    return view;
}

// With `explain`, the trigger's sentence under its title, indented as its groups are.
void Dump(const qvTriggerEntry& entry, bool explain, std::string& out) {
    out += Utf8(entry.trigger->GetTitle()) + "\n";
    if (explain)
        out += "  " + Utf8(qvExplainTrigger(ViewOf(entry))) + "\n";
    out += "  Conditions\n";
    for (const auto& condition : entry.conditions)
        out += "    " + Utf8(condition->GetTitle()) + "\n";
    out += "  Actions\n";
    for (const auto& action : entry.actions)
        out += "    " + Utf8(action->GetTitle()) + "\n";
}

// Bad usage of the commands with options: one line saying what is wrong.
int UsageError(std::string& err, const wxString& text) {
    // The words quoted are the system's bytes: what is no text shows as such.
    err += "triggertool: " + Escaped(qvFileNameForDisplay(text)) + "\n";
    return 64;
}

// The options and words of dump, agenda, timeline, simulate and check with options. 0, or
// the exit status of bad usage.
int ParseRequest(Command command, const wxArrayString& args, wxString& path, Request& request,
                 std::string& err) {
    wxArrayString words; // (a std::vector here, inlined, makes GCC 12 warn of a free of no heap object)
    bool haveAt = false;
    const wxDateTime today = wxDateTime::Today();
    request.from = qvMoment{today.GetYear(), static_cast<int>(today.GetMonth()) + 1, today.GetDay(), 0, 0, 0};
    for (size_t i = 1; i < args.size(); ++i) {
        wxString arg = args[i];
        if (!arg.StartsWith("--") || arg == "--") {
            words.push_back(arg);
            continue;
        }
        wxString value;
        const int equals = arg.Find('=');
        if (equals != wxNOT_FOUND) {
            value = arg.Mid(static_cast<size_t>(equals) + 1);
            arg = arg.Left(static_cast<size_t>(equals));
        }
        const bool known =
            command == Command::Agenda || command == Command::Timeline || command == Command::Check
                ? arg == "--from" || arg == "--days"
            : command == Command::Plan    ? arg == "--from" || arg == "--days" || arg == "--format"
            : command == Command::PowerOn ? arg == "--from" || arg == "--only"
            : command == Command::Dump    ? arg == "--explain"
                                          : arg == "--at" || arg == "--input";
        if (!known)
            return UsageError(err, "unknown option \"" + arg + "\" for " + args[0]);
        if (arg == "--only" || arg == "--explain") {
            if (equals != wxNOT_FOUND)
                return UsageError(err, arg + " takes no value");
            (arg == "--only" ? request.only : request.explain) = true;
            continue;
        }
        if (equals == wxNOT_FOUND) {
            if (i + 1 >= args.size())
                return UsageError(err, arg + " needs a value");
            value = args[++i];
        }
        if (arg == "--from") {
            if (!qvParseDate(value, request.from))
                return UsageError(err, "--from: \"" + value + "\" is not a date YYYY-MM-DD");
            request.haveFrom = true;
        } else if (arg == "--days") {
            long days = 0;
            const bool digits = !value.empty() && value.find_first_not_of("0123456789") == wxString::npos;
            if (!digits || value.length() > 5 || !value.ToLong(&days) || days < 1 || days > 3660)
                return UsageError(err, "--days: \"" + value + "\" is not a number of days from 1 to 3660");
            request.days = static_cast<int>(days);
            request.haveDays = true;
        } else if (arg == "--format") {
            if (value != "text" && value != "html" && value != "csv")
                return UsageError(err, "--format: \"" + value + "\" is not text, html or csv");
            request.format = value;
        } else if (arg == "--at") {
            if (!qvParseMoment(value, request.at))
                return UsageError(err, "--at: \"" + value + "\" is not a date and time YYYY-MM-DD HH:MM:SS");
            haveAt = true;
        } else {
            wxString why;
            if (!qvParseInputState(value, request.inputs, &why))
                return UsageError(err, "--input: " + why);
        }
    }
    if (command == Command::Agenda || command == Command::Timeline || command == Command::Plan) {
        if (words.size() != 1)
            return UsageError(err, args[0] + " takes one FILE: triggertool " + args[0] +
                                       " FILE [--from YYYY-MM-DD] [--days N]" +
                                       (command == Command::Plan ? " [--format text|html|csv]" : ""));
        // A date has four digits of year: the span ends with the last day they write.
        const long long last =
            qvDaysFromCivil(request.from.year, request.from.month, request.from.day) + request.days - 1;
        if (last > qvDaysFromCivil(9999, 12, 31))
            return UsageError(
                err, wxString::Format("--days: %d days from %04d-%02d-%02d go past 9999-12-31, the last date",
                                      request.days, request.from.year, request.from.month, request.from.day));
    } else if (command == Command::Check) {
        if (words.size() != 1)
            return UsageError(err,
                              "check takes one FILE: triggertool check FILE [--from YYYY-MM-DD [--days N]]");
        // The days are those of the power-cut check, which starts from a day.
        if (request.haveDays && !request.haveFrom)
            return UsageError(err, "--days needs --from YYYY-MM-DD: the power-cut check starts from a day");
        const long long last =
            qvDaysFromCivil(request.from.year, request.from.month, request.from.day) + request.days - 1;
        if (last > qvDaysFromCivil(9999, 12, 31))
            return UsageError(
                err,
                wxString::Format("--from: the %d days from %04d-%02d-%02d go past 9999-12-31, the last date",
                                 request.days, request.from.year, request.from.month, request.from.day));
    } else if (command == Command::Dump) {
        if (words.size() != 1)
            return UsageError(err, "dump takes one FILE: triggertool dump FILE [--explain]");
    } else if (command == Command::PowerOn) {
        if (words.size() != 1)
            return UsageError(
                err, "poweron takes one FILE: triggertool poweron FILE [--from YYYY-MM-DD] [--only]");
    } else {
        if (words.size() != 2)
            return UsageError(err,
                              "simulate takes FILE and EVENT: triggertool simulate FILE --at \"YYYY-MM-DD "
                              "HH:MM:SS\" EVENT [--input STATE]...");
        if (!haveAt)
            return UsageError(err, "simulate needs --at \"YYYY-MM-DD HH:MM:SS\"");
        wxString why;
        if (!qvParseEvent(words[1], request.event, &why))
            return UsageError(err, why);
    }
    path = words[0];
    return 0;
}

// check: each trigger's problems are found as soon as the trigger is whole, and its
// records let go, so that a large file is never held whole; each problem keeps its
// record's place in reading order (how many of the load's findings came before it, and
// its position among the records) to be printed among the load's findings. What comes
// before the next trigger is printed then: nothing read later can go before it.
class CheckedRecords {
public:
    // With `emit`, the report gathered in `err` is handed on in pieces as it grows.
    explicit CheckedRecords(const qvToolOutput& emit) : m_Emit(emit) {}

    // `findingsBefore` is the number of the checker's findings before this record's line.
    void Add(qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader,
             qvFileChecker& checker, size_t findingsBefore, std::string& err) {
        if (!record)
            return;
        const std::vector<qvFinding>& findings = checker.GetFindings();
        if (event == qvLoadEvent::Trigger) {
            Finish();
            Print(checker, findingsBefore, err);
            findingsBefore = 0; // those before were printed and let go
        }
        const qvConfigFile& current = reader.GetCurrentReader();
        // Records come in runs from one file: the map is asked when the file changes.
        if (m_LastFile < 0 || m_Files[static_cast<size_t>(m_LastFile)] != current.GetFileName()) {
            const auto file = m_FileIndex.find(current.GetFileName());
            if (file != m_FileIndex.end()) {
                m_LastFile = file->second;
            } else {
                m_LastFile = static_cast<int>(m_Files.size());
                m_FileIndex.emplace(current.GetFileName(), m_LastFile);
                m_Files.push_back(current.GetFileName());
            }
        }
        qvRecordPlace place{m_LastFile, current.GetLineIndex(), wxString()};
        // The line's text is kept only where the record is saved differently (its words
        // are read again there): elsewhere it is the record's saved text.
        for (size_t i = findingsBefore; i < findings.size(); ++i)
            if (findings[i].kind == qvFinding::Changed && findings[i].line == place.line)
                place.text = current.GetLine(static_cast<size_t>(place.line - 1));
        m_Orders.push_back({record.get(), {findings.size(), m_Records++}});
        // The record's saved text, which the checker made, goes on to the problem finder.
        switch (event) {
        case qvLoadEvent::Trigger:
            m_View.trigger = {static_cast<const qvTriggerObject*>(record.get()), place};
            m_SavedTrigger.swap(checker.SavedText());
            break;
        case qvLoadEvent::Condition:
            m_View.conditions.push_back({static_cast<const qvConditionObject*>(record.get()), place});
            TakeSaved(m_SavedConditions, m_View.conditions.size(), checker.SavedText());
            break;
        default:
            m_View.actions.push_back({static_cast<const qvActionObject*>(record.get()), place});
            TakeSaved(m_SavedActions, m_View.actions.size(), checker.SavedText());
            break;
        }
        qvAppendToTriggerList(m_Trigger, event, std::move(record));
    }

    // The problems of the trigger read last.
    void Finish() {
        if (m_Trigger.empty())
            return;
        m_Saved.resize(1 + m_View.conditions.size() + m_View.actions.size());
        TakeSaved(m_Saved, 1, m_SavedTrigger);
        for (size_t i = 0; i < m_View.conditions.size(); ++i)
            TakeSaved(m_Saved, 2 + i, m_SavedConditions[i]);
        for (size_t i = 0; i < m_View.actions.size(); ++i)
            TakeSaved(m_Saved, 2 + m_View.conditions.size() + i, m_SavedActions[i]);
        std::vector<qvProblem>& found = m_Stream.Add(m_View, m_Files, &m_Saved);
        // A trigger's problems come record by record in the order of m_Orders, but any
        // record is looked for from the start when they do not.
        size_t at = 0;
        for (const qvProblem& problem : found) {
            if (at >= m_Orders.size() || m_Orders[at].first != problem.record)
                at = 0;
            while (m_Orders[at].first != problem.record)
                ++at;
            m_Problems.push_back(&problem.finding);
            m_ProblemOrders.push_back(m_Orders[at].second);
        }
        if (m_KeepAll) {
            for (qvTriggerEntry& entry : m_Trigger)
                m_Kept.push_back(std::move(entry));
            m_KeptViews.triggers.push_back(m_View);
        }
        m_Trigger.clear();
        m_Orders.clear();
        m_View.conditions.clear();
        m_View.actions.clear();
    }

    // Keeps every trigger read, with its places, for the rules that look at the whole file.
    void KeepAll() { m_KeepAll = true; }
    // Gathers the report into `findings` instead of printing it (the show plan's problems).
    void Capture(std::vector<qvFinding>* findings) { m_Capture = findings; }
    // What was kept; good until the next Add.
    const qvTriggerViews& Kept() {
        m_KeptViews.files = m_Files;
        return m_KeptViews;
    }

    // Prints the checker's findings before `end`, with the problems found since among
    // them, in reading order (the problems of the records read later all go after them),
    // and lets those findings go, so that a large file's are never held whole. A record's
    // not-understood words replace the general saved-differently finding of its line:
    // both are of the same record, so they are printed together.
    void Print(qvFileChecker& checker, size_t end, std::string& err) {
        const std::vector<qvFinding>& findings = checker.GetFindings();
        if (end == 0 && m_Problems.empty())
            return;
        // Their room is used again from trigger to trigger.
        std::vector<const qvFinding*>& load = m_Load;
        load.clear();
        for (size_t i = 0; i < end; ++i)
            load.push_back(&findings[i]);
        std::vector<const qvFinding*>& list = m_List;
        list.clear();
        if (m_Problems.empty())
            list = load;
        else
            for (const qvListEntry& entry : qvMergeFindings(load, m_Problems, m_ProblemOrders))
                list.push_back(entry.load ? load[entry.index] : m_Problems[entry.index]);
        if (m_Capture)
            for (const qvFinding* finding : list)
                m_Capture->push_back(*finding);
        else
            m_Reported |= PrintFindings(list, Command::Check, err);
        checker.Forget(end);
        m_Problems.clear();
        m_ProblemOrders.clear();
        // A large file's report is never held whole: past a piece's size it is handed on
        // (and the room it leaves is used again, never touched fresh).
        if (m_Emit && err.size() >= 64 * 1024)
            m_Emit(err);
    }

    bool Reported() const { return m_Reported; }

private:
    // Swaps `text` into `texts`, which is made `count` long, as its last: the texts and
    // their room are used again from trigger to trigger.
    static void TakeSaved(std::vector<wxString>& texts, size_t count, wxString& text) {
        if (texts.size() < count)
            texts.resize(count);
        texts[count - 1].swap(text);
    }

    const qvToolOutput& m_Emit;
    std::vector<wxString> m_Files; // as the findings name them
    std::map<wxString, int> m_FileIndex;
    int m_LastFile = -1;
    size_t m_Records = 0;
    qvTriggerList m_Trigger; // the trigger being read, with its records
    qvTriggerView m_View;    // the same, with their places
    wxString m_SavedTrigger; // its saved text, and those of its conditions and actions
    std::vector<wxString> m_SavedConditions;
    std::vector<wxString> m_SavedActions;
    std::vector<wxString> m_Saved; // the same in the view's order, for the problem finder
    std::vector<std::pair<const qvObject*, qvReadingOrder>> m_Orders; // of its records, in reading order
    qvProblemStream m_Stream{m_Files};
    // The problems not printed yet: in the finder's list, which holds them until it looks
    // at the next trigger (each Finish is followed by a Print).
    std::vector<const qvFinding*> m_Problems;
    std::vector<qvReadingOrder> m_ProblemOrders;
    std::vector<const qvFinding*> m_Load; // Print's lists
    std::vector<const qvFinding*> m_List;
    bool m_Reported = false;
    bool m_KeepAll = false;
    std::vector<qvFinding>* m_Capture = nullptr;
    qvTriggerList m_Kept; // every trigger read, with KeepAll
    qvTriggerViews m_KeptViews;
};

// poweron: the file with the generated triggers in place (or those alone), and as warnings
// at their lines what they cannot restore and the power-on triggers kept. 2 when power-on
// leaves something otherwise than the schedule, else 0.
int PowerOn(const qvTriggerList& list, const std::vector<qvRecordPlace> (&places)[3],
            const std::vector<wxString>& files, const Request& request, std::string& out, std::string& err) {
    qvTriggerViews views = qvViewsOf(list);
    views.files = files.empty() ? std::vector<wxString>{wxString()} : files;
    size_t at[3] = {0, 0, 0};
    auto next = [&](int kind) {
        return at[kind] < places[kind].size() ? places[kind][at[kind]++] : qvRecordPlace();
    };
    for (qvTriggerView& view : views.triggers) {
        view.trigger.place = next(0);
        for (auto& condition : view.conditions)
            condition.place = next(1);
        for (auto& action : view.actions)
            action.place = next(2);
    }
    const qvPowerOnResult result = qvMakePowerOnTriggers(views);
    if (request.only)
        out += qvComposeTriggerFile(result.triggers);
    else
        out += qvComposeTriggerFile(qvApplyPowerOnTriggers(views, result));
    auto warn = [&](size_t trigger, const wxString& text, const char* rule) {
        const qvRecordPlace place =
            trigger < views.triggers.size() ? views.triggers[trigger].trigger.place : qvRecordPlace();
        const size_t file = static_cast<size_t>(std::max(place.file, 0));
        err += Escaped(file < views.files.size() ? views.files[file] : wxString()) + ":" +
               std::to_string(place.line) + ":1: warning: " + Escaped(text) + " [" + rule + "]\n";
    };
    for (const size_t kept : result.kept)
        warn(kept, qvKeptPowerOnText(), "kept-power-on");
    for (const qvPowerOnRemainder& remainder : result.remainders)
        warn(remainder.trigger, remainder.text, "power-cut");
    return result.remainders.empty() ? 0 : 2;
}

// The tool; with `emitReport`, check's report gathered in `err` is handed to it in pieces
// as it grows (the program's stderr), so that a large file's report is never held whole.
int RunTool(const wxArrayString& args, std::string& out, std::string& err, const qvToolOutput& emit,
            const qvToolOutput& emitReport) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out += Usage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out += "triggertool " FLAREWICK_VERSION "\n";
        return 0;
    }
    Command command;
    wxString path;
    Request request;
    // "dump --explain" lacks its FILE rather than names one.
    if (args.size() == 2 && args[0] == "dump" && args[1] != "--explain")
        command = Command::Dump;
    else if (args.size() == 2 && args[0] == "format")
        command = Command::Format;
    else if (args.size() == 2 && args[0] == "check")
        command = Command::Check;
    else if (!args.empty() &&
             (args[0] == "agenda" || args[0] == "timeline" || args[0] == "simulate" || args[0] == "check" ||
              args[0] == "poweron" || args[0] == "dump" || args[0] == "plan")) {
        command = args[0] == "agenda"     ? Command::Agenda
                  : args[0] == "plan"     ? Command::Plan
                  : args[0] == "timeline" ? Command::Timeline
                  : args[0] == "check"    ? Command::Check
                  : args[0] == "poweron"  ? Command::PowerOn
                  : args[0] == "dump"     ? Command::Dump
                                          : Command::Simulate;
        if (const int status = ParseRequest(command, args, path, request, err))
            return status;
    } else {
        err += Usage;
        return 64;
    }
    if ((command == Command::Dump && !request.explain) || command == Command::Format ||
        (command == Command::Check && !request.haveFrom))
        path = args[1];
    // agenda, timeline and simulate look at the whole file; dump, format and check go
    // trigger by trigger (check with dates keeps them for the schedule, after its other findings).
    const bool whole = command == Command::Agenda || command == Command::Timeline ||
                       command == Command::Simulate || command == Command::PowerOn;

    // plan lists the problems as check does.
    const bool checking = command == Command::Check || command == Command::Plan;
    qvFileChecker checker(checking);
    qvScopedReportHook hook([&checker](const qvConfigFileReport& report) { checker.OnReport(report); });
    // Each trigger is written out once the next one starts and the output goes on in
    // pieces, so a large file costs no more memory than a small one.
    qvTriggerFileWriter writer(out);
    bool outputFailed = false; // nothing more is made once the output failed
    qvTriggerStream triggers([&](const qvTriggerEntry& entry) {
        if (outputFailed)
            return;
        if (command == Command::Dump)
            Dump(entry, request.explain, out);
        else if (command == Command::Format)
            writer.AddEntry(entry);
        if (emit && out.size() >= 64 * 1024)
            outputFailed = !emit(out);
    });
    CheckedRecords checked(emitReport);
    if ((command == Command::Check && request.haveFrom) || command == Command::Plan)
        checked.KeepAll();
    std::vector<qvFinding> problems; // plan: check's list
    if (command == Command::Plan)
        checked.Capture(&problems);
    qvTriggerList list; // agenda and simulate: the whole file
    // poweron: where each record was read, by kind in reading order, and the files' names.
    std::vector<qvRecordPlace> places[3];
    std::vector<wxString> files;
    qvLoadSummary summary;
    bool timed = false; // a clock or power-on trigger, which a power cut concerns
    const bool opened = qvLoadTriggerFile(
        path,
        [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
            const size_t findingsBefore = checker.GetFindings().size();
            checker.OnLoad(event, record.get(), reader);
            if (event == qvLoadEvent::Trigger && record) {
                const int type = static_cast<const qvTriggerObject*>(record.get())->m_Type;
                timed |= type == TRIGGER_CLOCK || type == TRIGGER_POWER_ON;
            }
            if (checking)
                checked.Add(event, std::move(record), reader, checker, findingsBefore, err);
            else if (!whole)
                triggers.Add(event, std::move(record));
            else if (record) {
                if (command == Command::PowerOn &&
                    (event == qvLoadEvent::Trigger || event == qvLoadEvent::Condition ||
                     event == qvLoadEvent::Action)) {
                    const qvConfigFile& current = reader.GetCurrentReader();
                    const auto file = std::find(files.begin(), files.end(), current.GetFileName());
                    const int index = static_cast<int>(file - files.begin());
                    if (file == files.end())
                        files.push_back(current.GetFileName());
                    places[event == qvLoadEvent::Trigger     ? 0
                           : event == qvLoadEvent::Condition ? 1
                                                             : 2]
                        .push_back({index, current.GetLineIndex(), wxString()});
                }
                qvAppendToTriggerList(list, event, std::move(record));
            }
        },
        &summary);
    if (!opened) {
        // What the editor's box says under these words, where it names what the path is.
        const wxString notAFile = qvDescribeNotAFile(path);
        err += Escaped(qvFileNameForDisplay(path)) + ": Unable to find trigger file" +
               (notAFile.empty() ? std::string() : ": " + std::string(notAFile.utf8_str())) + "\n";
        return 1;
    }
    triggers.Finish();
    checked.Finish();
    checker.Finish(path, summary);
    if (command == Command::Check) {
        checked.Print(checker, checker.GetFindings().size(), err);
        bool reported = checked.Reported();
        if (request.haveFrom) {
            const std::vector<qvProblem> cuts =
                qvPowerCutProblems(checked.Kept(), request.from, request.days);
            std::vector<const qvFinding*> findings;
            for (const qvProblem& cut : cuts)
                findings.push_back(&cut.finding);
            reported |= PrintFindings(findings, Command::Check, err);
        } else if (timed && !reported) {
            // A clean report is no clean power-on: said where it would be taken for one.
            err += "triggertool: power cuts are checked only with --from YYYY-MM-DD\n";
        }
        return reported ? 2 : 0;
    }
    if (command == Command::Plan) {
        checked.Print(checker, checker.GetFindings().size(), err);
        const qvTriggerViews& views = checked.Kept();
        for (const qvProblem& cut : qvPowerCutProblems(views, request.from, request.days))
            problems.push_back(cut.finding);
        // The reader's errors go to stderr as the agenda prints them, the problems into the plan.
        const bool reported = PrintFindings(Pointers(problems), command, err);
        const wxDateTime now = wxDateTime::Now();
        qvPlanRequest planRequest;
        planRequest.from = request.from;
        planRequest.days = request.days;
        planRequest.printed = qvMoment{now.GetYear(),   static_cast<int>(now.GetMonth()) + 1,
                                       now.GetDay(),    now.GetHour(),
                                       now.GetMinute(), now.GetSecond()};
        qvShowPlan plan;
        qvMakeShowPlan(views, qvPlanFileOf(qvAbsoluteFileName(path)), planRequest, std::move(problems), plan);
        if (request.format == "csv")
            out += qvPlanCsv(plan);
        else if (request.format == "html")
            out += qvPlanHtml(plan);
        else
            out += qvPlanText(plan);
        return reported ? 2 : 0;
    }
    if (!whole)
        return PrintFindings(Pointers(checker.GetFindings()), command, err) ? 2 : 0;

    if (command == Command::PowerOn)
        return PowerOn(list, places, files, request, out, err) |
               (PrintFindings(Pointers(checker.GetFindings()), command, err) ? 2 : 0);
    const qvTriggerViews views = qvViewsOf(list);
    if (command == Command::Agenda)
        qvWriteAgenda(views, request.from, request.days, out, emit);
    else if (command == Command::Timeline)
        qvWriteTimeline(views, request.from, request.days, out, emit);
    else
        out += qvSimulationText(views, qvSimulate(views, request.event, request.at, request.inputs));
    return PrintFindings(Pointers(checker.GetFindings()), command, err) ? 2 : 0;
}

} // namespace

int qvRunTriggerTool(const wxArrayString& args, std::string& out, std::string& err,
                     const qvToolOutput& emit) {
    return RunTool(args, out, err, emit, {});
}

namespace {

// Writes `text` whole, or keeps the errno of the first write that failed in `failure`.
void WriteAll(std::FILE* stream, const std::string& text, int& failure) {
    if (failure != 0 || text.empty())
        return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream) != text.size())
        failure = errno ? errno : EIO;
}

void Flush(std::FILE* stream, int& failure) {
    errno = 0;
    if (std::fflush(stream) != 0 && failure == 0)
        failure = errno ? errno : EIO;
}

} // namespace

int qvRunTriggerToolOn(const wxArrayString& args, std::FILE* out, std::FILE* err) {
    int outFailure = 0; // errno of the first write to `out` that failed
    std::string outText;
    std::string errText;
    int errFailure = 0;
    int status = 0;
    // What is made after a failed write would be lost, and a long agenda would go on
    // being made for many seconds: the output says to stop.
    status = RunTool(
        args, outText, errText,
        [&](std::string& text) {
            WriteAll(out, text, outFailure);
            text.clear(); // keeps its capacity for the next piece
            return outFailure == 0;
        },
        [&](std::string& text) {
            WriteAll(err, text, errFailure);
            text.clear();
            return errFailure == 0;
        });
    WriteAll(out, outText, outFailure);
    Flush(out, outFailure);
    errno = 0;
    if (std::fclose(out) != 0 && outFailure == 0)
        outFailure = errno ? errno : EIO;
    // check's findings are its output: they go to `err`, and must arrive whole as well.
    WriteAll(err, errText, errFailure);
    Flush(err, errFailure);
    if (const int failure = outFailure != 0 ? outFailure : errFailure) {
        const std::string line =
            std::string("triggertool: cannot write the output: ") + std::strerror(failure) + "\n";
        std::fwrite(line.data(), 1, line.size(), err);
        std::fflush(err);
        status = 74;
    }
    return status;
}
