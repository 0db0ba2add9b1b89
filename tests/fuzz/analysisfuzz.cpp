// Feeds arbitrary files through the analysis: the problems check finds (at once and as the
// editor's panel finds them, an edit at a time), the merged list check prints, the agenda
// and a simulation of each trigger's own event. Nothing may crash or assert, the texts
// must be strict UTF-8, and the answers must keep their promises: firings in time order
// within the days asked for, simulated triggers in file order and started by the event.
#include "fuzzhelpers.h"

#include "analysis/problemfinder.h"
#include "analysis/schedule.h"
#include "analysis/showtext.h"
#include "analysis/simulation.h"
#include "model/triggercheck.h"
#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>


namespace {

using qvFuzz::IsUtf8;
using qvFuzz::Utf8;

using qvFuzz::Setup;

// Built on the first call and shared by every input after it, so all runs rewrite one work file. A
// normal exit destroys the static, which unlinks that file.
Setup& TheSetup() {
    static Setup setup("analysis-fuzz");
    return setup;
}

// A file as check loads it: the records with their places and the findings before each.
struct Loaded {
    qvTriggerList list;
    std::vector<qvFinding> findings;
    std::vector<wxString> files;
    // Keyed by the address of the record handed to list, so the entries mean something only while
    // that list is alive. The reading order pairs the number of findings made before the record
    // with a running record count.
    std::map<const qvObject*, std::pair<qvRecordPlace, qvReadingOrder>> records;
};

// Reads one file with a checker listening in two ways: the hook passes on the reader's reports,
// the callback passes on each load event. Because both feed the same checker during the read, its
// finding count at any record tells how many findings came before it.
void Load(const std::string& path, Loaded& loaded) {
    qvFileChecker checker;
    const qvScopedReportHook hook([&checker](const qvConfigFileReport& report) { checker.OnReport(report); });
    std::map<wxString, int> fileIndex;
    qvLoadSummary summary;
    const bool opened = qvLoadTriggerFile(
        wxString::FromUTF8(path),
        [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
            checker.OnLoad(event, record.get(), reader);
            if (!record)
                return;
            const qvConfigFile& current = reader.GetCurrentReader();
            // The size is taken before the insertion, so the first file gets 0 and the next new
            // one 1; a file met again keeps its number. Appending to files only on a real
            // insertion keeps files[n] the name of file n.
            const auto file = fileIndex.emplace(current.GetFileName(), static_cast<int>(fileIndex.size()));
            if (file.second)
                loaded.files.push_back(current.GetFileName());
            const int line = current.GetLineIndex();
            loaded.records[record.get()] = {
                {file.first->second, line, current.GetLine(static_cast<size_t>(line - 1))},
                {checker.GetFindings().size(), loaded.records.size()}};
            // Must stay last: the move empties the pointer, and the checker and the records map
            // above still need the address.
            qvAppendToTriggerList(loaded.list, event, std::move(record));
        },
        &summary);
    FUZZ_CHECK(opened, "a regular file must open");
    checker.Finish(wxString::FromUTF8(path), summary);
    loaded.findings = checker.GetFindings();
}

// Builds the views from the list, then fills in each record's place by looking up its address. A
// record without an entry keeps the place qvViewsOf gave it. The views point at records from
// loaded, which therefore has to outlive them.
qvTriggerViews ViewsOf(const Loaded& loaded) {
    qvTriggerViews views = qvViewsOf(loaded.list);
    views.files = loaded.files;
    if (views.files.empty())
        views.files.emplace_back();
    auto place = [&loaded](const qvObject* record, qvRecordPlace& at) {
        const auto found = loaded.records.find(record);
        if (found != loaded.records.end())
            at = found->second.first;
    };
    for (qvTriggerView& view : views.triggers) {
        place(view.trigger.record, view.trigger.place);
        for (auto& condition : view.conditions)
            place(condition.record, condition.place);
        for (auto& action : view.actions)
            place(action.record, action.place);
    }
    return views;
}

using ProblemKey = std::tuple<const qvObject*, int, wxString, int, int, wxString, wxString>;

// Flattens a problem into plain comparable values. The record's address is part of the key, so the
// same text on two different records counts as two problems.
ProblemKey KeyOf(const qvProblem& problem) {
    const qvFinding& f = problem.finding;
    return {problem.record, static_cast<int>(f.kind), f.file, f.line, f.column, f.text, f.Rule()};
}

std::vector<ProblemKey> Keys(const std::vector<qvProblem>& problems) {
    std::vector<ProblemKey> keys;
    for (const qvProblem& problem : problems)
        keys.push_back(KeyOf(problem));
    // Sorting takes the order of the results out of the comparison. Duplicates stay, so a problem
    // given once by one search and twice by another still shows as a difference.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<ProblemKey> Keys(const qvProblemFinder& finder,
                             const std::vector<const qvKeptProblem*>& problems) {
    std::vector<ProblemKey> keys;
    // A kept problem is turned back into a full finding by its finder, so pass the same finder
    // that returned the list.
    for (const qvKeptProblem* problem : problems)
        keys.push_back(KeyOf({problem->record, finder.FindingOf(*problem)}));
    std::sort(keys.begin(), keys.end());
    return keys;
}

void CheckProblems(const Loaded& loaded, const qvTriggerViews& views) {
    const std::vector<qvProblem> problems = qvFindProblems(views);
    for (const qvProblem& problem : problems) {
        // Also guards the records.at() further down, which would throw for a record that was not
        // loaded.
        FUZZ_CHECK(problem.record && loaded.records.count(problem.record), Utf8(problem.finding.text));
        FUZZ_CHECK(!problem.finding.text.empty() && !problem.finding.Rule().empty(),
                   Utf8(problem.finding.text));
        FUZZ_CHECK(IsUtf8(Utf8(qvFormatFinding(problem.finding))), Utf8(problem.finding.text));
    }
    const std::vector<ProblemKey> expected = Keys(problems);

    // The panel's finder: the same problems the first time, after an edit (the last
    // trigger gone) and back again, with stamps kept from call to call.
    qvProblemFinder finder;
    FUZZ_CHECK(Keys(finder.Find(views)) == expected, "Find differs");
    std::vector<uint64_t> stamps(views.triggers.size());
    // Gives each trigger its own stamp: three triggers get 1, 2 and 3. The shortened call passes 1
    // and 2, and the last call brings 3 back with its trigger.
    for (size_t i = 0; i < stamps.size(); ++i)
        stamps[i] = i + 1;
    FUZZ_CHECK(Keys(finder, finder.FindKept(views, stamps)) == expected, "FindKept differs");
    if (!views.triggers.empty()) {
        qvTriggerViews fewer = views;
        fewer.triggers.pop_back();
        std::vector<uint64_t> fewerStamps(stamps.begin(), stamps.end() - 1);
        FUZZ_CHECK(Keys(finder, finder.FindKept(fewer, fewerStamps)) == Keys(qvFindProblems(fewer)),
                   "FindKept after an edit differs");
        FUZZ_CHECK(Keys(finder, finder.FindKept(views, stamps)) == expected,
                   "FindKept after undoing differs");
    }

    // check's list: every problem once, every load finding at most once, in reading order.
    std::vector<const qvFinding*> load;
    for (const qvFinding& finding : loaded.findings)
        load.push_back(&finding);
    std::vector<const qvFinding*> found;
    std::vector<qvReadingOrder> orders;
    // found and orders are filled side by side, so one index names a problem and its reading
    // order. The pointers reach into problems and loaded.findings, neither of which changes before
    // the merge is done.
    for (const qvProblem& problem : problems) {
        found.push_back(&problem.finding);
        orders.push_back(loaded.records.at(problem.record).second);
    }
    std::vector<int> loadSeen(load.size()), problemSeen(problems.size());
    for (const qvListEntry& entry : qvMergeFindings(load, found, orders)) {
        // entry.load says which of the two lists the index belongs to. The bounds test comes
        // first, so a bad index fails before it touches the counters, and a second visit makes the
        // count 2 and fails.
        if (entry.load) {
            FUZZ_CHECK(entry.index < load.size() && ++loadSeen[entry.index] == 1,
                       std::to_string(entry.index));
        } else {
            FUZZ_CHECK(entry.index < problems.size() && ++problemSeen[entry.index] == 1,
                       std::to_string(entry.index));
        }
    }
    // Only problems are counted for completeness; a load finding may be missing from the merged
    // list without failing.
    FUZZ_CHECK(std::count(problemSeen.begin(), problemSeen.end(), 1) == static_cast<long>(problems.size()),
               "a problem left out of the list");
}

bool Before(const qvMoment& a, const qvMoment& b) {
    return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <
           std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

// The window runs from midnight of the first day up to, but not including, midnight `days` later.
// From 27 February 1970 at 14:00 with 8 days, a firing at 09:00 that day passes, 6 March 23:59:59
// passes and 7 March 00:00:00 fails.
void CheckAgenda(const qvTriggerViews& views, const qvMoment& from, int days) {
    const std::vector<qvFiring> firings = qvSchedule(views, from, days);
    qvMoment start = from;
    start.hour = start.minute = start.second = 0;
    int endYear, endMonth, endDay;
    qvCivilFromDays(qvDaysFromCivil(from.year, from.month, from.day) + days, endYear, endMonth, endDay);
    const qvMoment end{endYear, endMonth, endDay, 0, 0, 0};
    for (size_t i = 0; i < firings.size(); ++i) {
        const qvFiring& firing = firings[i];
        FUZZ_CHECK(firing.trigger < views.triggers.size(), std::to_string(firing.trigger));
        FUZZ_CHECK(views.triggers[firing.trigger].trigger.record->m_Type == TRIGGER_CLOCK,
                   "not a clock trigger");
        FUZZ_CHECK(!Before(firing.moment, start) && Before(firing.moment, end), qvTimeText(firing.moment));
        const qvMoment& m = firing.moment;
        FUZZ_CHECK(firing.weekday == qvWeekday(m.year, m.month, m.day), qvDayText(m, firing.weekday));
        if (i > 0) {
            const qvFiring& previous = firings[i - 1];
            FUZZ_CHECK(!Before(m, previous.moment), qvDayText(m, firing.weekday) + " " + qvTimeText(m));
            // Neither moment is before the other, so they are equal. The strict comparison also
            // rules out the same trigger firing twice at one moment.
            if (!Before(previous.moment, m))
                FUZZ_CHECK(previous.trigger < firing.trigger, "same moment out of file order");
        }
    }
    std::string agenda;
    size_t emitted = 0;
    // The callback counts and clears each piece, so the full length is emitted plus whatever is
    // left in agenda. Pieces are checked one by one, which means a multi-byte character must not
    // be split between two of them.
    qvWriteAgenda(views, from, days, agenda, [&emitted](std::string& piece) {
        FUZZ_CHECK(IsUtf8(piece), piece);
        emitted += piece.size();
        piece.clear();
        return true;
    });
    FUZZ_CHECK(IsUtf8(agenda), agenda);
    FUZZ_CHECK(firings.empty() == (emitted + agenda.size() == 0), agenda);
}

// Each trigger's own event, as the simulate window offers it.
qvEvent EventOf(const qvTriggerObject& trigger) {
    qvEvent event;
    event.type = trigger.m_Type;
    switch (trigger.m_Type) {
    case TRIGGER_CONTACT_CLOSE:
    case TRIGGER_CONTACT_OPEN:
        event.number = trigger.m_Contact;
        break;
    case TRIGGER_MIDI_NOTE_ON:
    case TRIGGER_MIDI_NOTE_OFF:
    case TRIGGER_MIDI_PROGRAM:
    case TRIGGER_MIDI_CONTROL:
        event.number = trigger.m_MidiNumber;
        break;
    case TRIGGER_DMX_ON:
    case TRIGGER_DMX_OFF:
        event.number = trigger.m_DmxChannel;
        break;
    case TRIGGER_PANEL_BUTTON:
        event.number = trigger.m_Button;
        break;
    case TRIGGER_CUSTOM:
        event.text = trigger.m_CustomTrigger;
        event.parameters = trigger.m_CustomParameters;
        event.withParameters = true;
        break;
    default:
        break;
    }
    return event;
}

// The strict comparison of neighbours allows each trigger at most once in a result. The range
// check has to come before the lookups that use the index.
void CheckSimulation(const qvTriggerViews& views, const qvEvent& event, const qvMoment& moment,
                     const qvInputStates& inputs) {
    const std::vector<qvSimulatedTrigger> result = qvSimulate(views, event, moment, inputs);
    for (size_t i = 0; i < result.size(); ++i) {
        FUZZ_CHECK(result[i].trigger < views.triggers.size(), std::to_string(result[i].trigger));
        FUZZ_CHECK(i == 0 || result[i - 1].trigger < result[i].trigger, "simulated out of file order");
        FUZZ_CHECK(qvEventStarts(event, *views.triggers[result[i].trigger].trigger.record, moment),
                   "simulated a trigger the event does not start");
        FUZZ_CHECK(IsUtf8(Utf8(qvSimulatedText(views, result[i]))), "simulated text");
    }
    FUZZ_CHECK(IsUtf8(qvSimulationText(views, result)), "simulation text");
}

} // namespace

// libFuzzer calls this once before the first input, so the toolkit and the work file exist by
// then.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TheSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Setup& setup = TheSetup();
    {
        // The inner block closes the stream, and so flushes it, before Load reads the file.
        // Truncating keeps the tail of a longer earlier input out of this one.
        std::ofstream out(setup.file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out)
            qvFuzz::Fail("cannot write", setup.file);
    }
    Loaded loaded;
    Load(setup.file, loaded);
    const qvTriggerViews views = ViewsOf(loaded);
    CheckProblems(loaded, views);

    // A week and a day from a day the input chooses (its first bytes: any year of a
    // century, February's last days and the turn of a year among them).
    const auto byte = [&](size_t i) { return i < size ? data[i] : 0; };
    qvMoment from;
    // Missing bytes count as 0, so an empty input gives 1 January 1970. Year and month come first
    // because they limit the day: bytes 130, 13 and 57 give 2000, February and 1 + 57 % 29, the
    // 29th.
    from.year = 1970 + byte(0) % 100;
    from.month = 1 + byte(1) % 12;
    from.day = 1 + byte(2) % qvDaysInMonth(from.year, from.month);
    from.hour = byte(3) % 24;
    CheckAgenda(views, from, 8);

    // The inputs the conditions name, half of them known.
    const qvNamedInputs named = qvInputsNamed(views);
    qvInputStates inputs;
    // Every second input is set, with alternating values: of five contacts, 0 and 4 get true, 2
    // gets false, and 1 and 3 stay unset.
    for (size_t i = 0; i < named.contacts.size(); i += 2)
        inputs.SetContact(named.contacts[i], i % 4 == 0);
    for (size_t i = 0; i < named.dmxChannels.size(); i += 2)
        inputs.SetDmx(named.dmxChannels[i], i % 4 == 0);
    size_t simulated = 0;
    for (const qvTriggerView& view : views.triggers) {
        // Bounds the work per input, since each simulation is given the whole list; the 17th
        // trigger ends the loop.
        if (++simulated > 16)
            break;
        qvEvent event = EventOf(*view.trigger.record);
        CheckSimulation(views, event, from, inputs);
        // The word the simulate window shows reads back as an event, but for custom texts
        // that the word cannot carry (holding its separator).
        const qvEventKind& kind = qvEventKinds().at(static_cast<size_t>(event.type));
        const wxString word = qvEventWord(kind, event.number, event.text, event.parameters);
        qvEvent parsed;
        wxString why;
        // A word may fail to parse if the file gave a number outside the kind's range. Custom
        // words are parsed too, but their result is ignored: they just must not crash.
        if (event.type != TRIGGER_CUSTOM)
            FUZZ_CHECK(qvParseEvent(word, parsed, &why) || !kind.range.Contains(event.number),
                       Utf8(word) + ": " + Utf8(why));
        else
            qvParseEvent(word, parsed, &why);
    }
    // Runs for every input, even one without triggers, where the simulation gets an empty list.
    qvEvent clock;
    clock.type = TRIGGER_CLOCK;
    CheckSimulation(views, clock, from, inputs);
    return 0;
}
