/*
 * Tests the show plan made from a trigger file: its text and CSV forms, the checklist of events to
 * try, the problems it lists and the file facts in its header. Records are loaded into views,
 * PlanOf joins these with a fixed file, span and problem list, and the result is compared with
 * literal text. The checklist test also plays its rows back through the simulation, so the two
 * must agree. Several tests share SmallVenue, so changing its records, or even its line count,
 * changes expected text, CSV rows and trigger counts elsewhere.
 */
#include "analysishelpers.h"
#include "testhelpers.h"

#include "analysis/problemfinder.h"
#include "analysis/showplan.h"
#include "analysis/showtext.h"

#include <fstream>

namespace {

// A small venue: opening on weekdays, closing every day, a door with a day and a night
// trigger on a key switch's contact, a panel button, and a trigger that never acts.
const char SmallVenue[] = "// Opening\n"
                          "trigger = clock, \"9h0:0\"\n"
                          "condition = weekday, mo, tu, we, th, fr\n"
                          "action = 1, loop, 1\n"
                          "\n"
                          "// Closing\n"
                          "trigger = clock, \"17h0:0\"\n"
                          "action = 1, stop\n"
                          "\n"
                          "// Door\n"
                          "trigger = close, 1\n"
                          "condition = hour, 8, 18\n"
                          "condition = open, 2\n"
                          "action = 2, start, 3\n"
                          "\n"
                          "// Door at night\n"
                          "trigger = close, 1\n"
                          "condition = hour, 19, 7\n"
                          "condition = closed, 2\n"
                          "action = 2, start, 4\n"
                          "action = 3, stop\n"
                          "\n"
                          "trigger = qm370_rv, 1\n"
                          "action = 3, restart\n"
                          "\n"
                          "trigger = open, 3\n"
                          "condition = closed, 3\n"
                          "action = 1, stop\n";

// check's list for a file read whole: the records' problems, then the span's power cuts.
std::vector<qvFinding> CheckList(const qvTriggerViews& views, const qvMoment& from, int days) {
    std::vector<qvFinding> findings;
    for (const qvProblem& problem : qvFindProblems(views))
        findings.push_back(problem.finding);
    for (const qvProblem& cut : qvPowerCutProblems(views, from, days))
        findings.push_back(cut.finding);
    return findings;
}

// Builds a plan from loaded records without touching the disk or the clock. The file facts and the
// print time are filled in by hand, so the header can be compared literally on any machine and
// day. The failure check inside is non-fatal: a plan that could not be made is still returned, and
// the caller's comparison then fails too.
qvShowPlan PlanOf(const LoadedText& loaded, const qvMoment& from, int days) {
    qvPlanFile file;
    file.path = "/venue/t.txt";
    file.found = true;
    file.saved = {2027, 6, 1, 12, 0, 5};
    file.size = 512;
    file.checksum = "0123456789ab";
    qvPlanRequest request;
    request.from = from;
    request.days = days;
    request.printed = {2027, 6, 4, 10, 30, 0};
    qvShowPlan plan;
    // The problems must be computed from the same date and number of days as the request;
    // otherwise the plan would list power cuts of a different span than the one it prints.
    EXPECT_TRUE(qvMakeShowPlan(loaded.views, file, request, CheckList(loaded.views, from, days), plan));
    return plan;
}

// The whole text of a small plan: the header, each trigger, the problems, and a checklist
// whose door rows need the key switch both ways (two rows, each at its own hour), whose
// inputs without triggers are tried where their partner is or at the first opening hour
// (Monday 9:00, where the schedule first plays), and whose first day (a Saturday) has
// only the closing firing.
TEST(ShowPlanTest, TextOfASmallPlan) {
    const LoadedText loaded = LoadText(SmallVenue);
    // Three days from Saturday just reach Monday, the first day on which the weekday opening
    // fires. The night door cannot use 9:00, because its hours 19 to 7 wrap past midnight, so it
    // gets the span's first hour, Saturday 00:00. The day door's hours 8 to 18 include 9, so it
    // gets Monday 09:00. A span ending on Sunday would have no opening hour and no power cut at
    // 09:00 to expect.
    const qvShowPlan plan = PlanOf(loaded, {2027, 6, 5}, 3);
    // Comparing one whole string also fixes the blank lines, the order of the sections and the
    // numbering, which runs on from the inputs (1 to 8) into the clock firings (9).
    EXPECT_EQ(
        qvPlanText(plan),
        "Show plan: t.txt\n"
        "  File:     /venue/t.txt\n"
        "  Saved:    2027-06-01 12:00:05\n"
        "  Size:     512 bytes\n"
        "  SHA-256:  0123456789ab (the first digits sha256sum prints)\n"
        "  Span:     2027-06-05 Sat to 2027-06-07 Mon (3 days)\n"
        "  Printed:  2027-06-04 10:30:00\n"
        "\n"
        "Triggers (6)\n"
        "\n"
        "line 2  Opening (At 9:0:0 (h:m:s))\n"
        "  Every Monday to Friday at 9:00: loop show 1 on playback 1.\n"
        "  Conditions\n"
        "    Day is Monday, Tuesday, Wednesday, Thursday, Friday\n"
        "  Actions\n"
        "    Loop show 1 on playback 1\n"
        "\n"
        "line 7  Closing (At 17:0:0 (h:m:s))\n"
        "  Every day at 17:00: stop playback 1.\n"
        "  Conditions: none\n"
        "  Actions\n"
        "    Stop playback 1\n"
        "\n"
        "line 11  Door (Contact 1 close)\n"
        "  When contact 1 closes, from 8:00 to 18:59, if contact 2 is open: start show 3 on playback 2.\n"
        "  Conditions\n"
        "    Hour from 8 to 18\n"
        "    Contact 2 is open\n"
        "  Actions\n"
        "    Start show 3 on playback 2\n"
        "\n"
        "line 17  Door at night (Contact 1 close)\n"
        "  When contact 1 closes, from 19:00 to 7:59, if contact 2 is closed: start show 4 on playback 2 "
        "and stop playback 3.\n"
        "  Conditions\n"
        "    Hour from 19 to 7\n"
        "    Contact 2 is closed\n"
        "  Actions\n"
        "    Start show 4 on playback 2\n"
        "    Stop playback 3\n"
        "\n"
        "line 23  QM370RV button '1'\n"
        "  When panel button 1 is pressed: restart playback 3.\n"
        "  Conditions: none\n"
        "  Actions\n"
        "    Restart playback 3\n"
        "\n"
        "line 26  Contact 3 open\n"
        "  Never acts: its event opens contact 3 and its condition \"Contact 3 is closed\" needs it closed.\n"
        "  Conditions\n"
        "    Contact 3 is closed\n"
        "  Actions\n"
        "    Stop playback 1\n"
        "\n"
        "Problems (2)\n"
        "  t.txt:26:1: warning: trigger never fires: its event opens contact 3 and its condition "
        "\"Contact 3 is closed\" needs it closed [never-fires]\n"
        "  t.txt:2:1: warning: after a power cut from 09:00 to 17:00 on 2027-06-07, power-on leaves "
        "playback 1 stopped though the schedule has it looping show 1 [power-cut]\n"
        "\n"
        "Commissioning checklist (9 checks)\n"
        "Try each input at the time given, with the inputs set as given, and tick the box when what "
        "must happen does.\n"
        "\n"
        "Inputs\n"
        "[ ] 1. contact 1 closes\n"
        "       at:     2027-06-05 Sat 00:00-00:59\n"
        "       set:    contact 2 closed\n"
        "       expect: start show 4 on playback 2; stop playback 3\n"
        "       by:     Door at night (Contact 1 close), line 17\n"
        "[ ] 2. contact 1 closes\n"
        "       at:     2027-06-07 Mon 09:00-09:59\n"
        "       set:    contact 2 open\n"
        "       expect: start show 3 on playback 2\n"
        "       by:     Door (Contact 1 close), line 11\n"
        "[ ] 3. contact 1 opens\n"
        "       at:     2027-06-05 Sat 00:00-00:59\n"
        "       set:    nothing\n"
        "       expect: nothing should happen\n"
        "[ ] 4. contact 2 closes\n"
        "       at:     2027-06-07 Mon 09:00-09:59\n"
        "       set:    nothing\n"
        "       expect: nothing should happen\n"
        "[ ] 5. contact 2 opens\n"
        "       at:     2027-06-07 Mon 09:00-09:59\n"
        "       set:    nothing\n"
        "       expect: nothing should happen\n"
        "[ ] 6. contact 3 closes\n"
        "       at:     2027-06-07 Mon 09:00-09:59\n"
        "       set:    nothing\n"
        "       expect: nothing should happen\n"
        "[ ] 7. contact 3 opens\n"
        "       at:     2027-06-07 Mon 09:00-09:59\n"
        "       set:    nothing\n"
        "       expect: nothing should happen\n"
        "[ ] 8. panel button 1 is pressed\n"
        "       at:     2027-06-07 Mon 09:00-09:59\n"
        "       set:    nothing\n"
        "       expect: restart playback 3\n"
        "       by:     QM370RV button '1', line 23\n"
        "\n"
        "Clock firings on 2027-06-05 Sat\n"
        "[ ] 9. clock at 17:00:00\n"
        "       at:     2027-06-05 Sat 17:00:00\n"
        "       set:    nothing\n"
        "       expect: stop playback 1\n"
        "       by:     Closing (At 17:0:0 (h:m:s)), line 7\n"
        "\n"
        "Never acts\n"
        "  line 26  Contact 3 open: its event opens contact 3 and its condition \"Contact 3 is closed\" "
        "needs it closed\n");
}

// Each check as "EVENT AT [STATES] => WHAT MUST HAPPEN", "(not armed: N)" on a row that names some.
std::vector<std::string> ChecksOf(const std::vector<qvPlanCheck>& checks) {
    // Flattens each row to one string, so a failing comparison prints readable rows instead of
    // structures. An example is "close:1 06-07 00:00:00 open:2 => stop playback 1".
    std::vector<std::string> lines;
    for (const qvPlanCheck& check : checks) {
        // The year is left out, so a row with the right day in a wrong year would look the same
        // here.
        wxString line = check.eventWord + wxString::Format(" %02d-%02d %02d:%02d:%02d", check.moment.month,
                                                           check.moment.day, check.moment.hour,
                                                           check.moment.minute, check.moment.second);
        for (const wxString& state : check.stateWords)
            line << " " << state;
        line << " => " << qvPlanExpected(check);
        // The suffix appears just when the list has entries, so rows without it also state that no
        // trigger was left unarmed.
        if (!check.notArmed.empty())
            line << wxString::Format(" (not armed: %zu)", check.notArmed.size());
        lines.push_back(line.utf8_string());
    }
    // The rows keep the checklist's own order, and the comparison by vector makes that order part
    // of the expectation.
    return lines;
}

// How the checklist chooses its rows: the inputs set so that each trigger that can act fires
// in one row and no trigger is left to unknown inputs, the moment preferring an opening
// hour, the event words simulate reads back.
TEST(ShowPlanTest, ChecklistRows) {
    // One case: the name shown on failure, the records to load, and the complete checklist
    // expected, in order. An extra row fails the case as much as a missing one, and an empty list
    // means that nothing is to be tried.
    struct Row {
        const char* name;
        const char* records;
        std::vector<std::string> checks;
    };
    // All cases use a span from Monday 2027-06-07. An input's opposite gets its own row, at the
    // same hour as its partner when that one has a trigger: the condition on hour 14 puts both
    // dmx_on:7 and dmx_off:7 at 14:00. A clock trigger that starts a show sets the preferred hour
    // (10:00 for the button), while one that merely loads a show does not: with loads at 12:00,
    // the contact rows stay at 00:00.
    const Row rows[] = {
        {"a trigger needing a contact each way: a row for each, at one hour",
         "trigger = close, 1\ncondition = open, 2\naction = 1, stop\n\n"
         "trigger = close, 1\ncondition = closed, 2\naction = 2, stop\n",
         {"close:1 06-07 00:00:00 open:2 => stop playback 1",
          "close:1 06-07 00:00:00 closed:2 => stop playback 2",
          "open:1 06-07 00:00:00 => nothing should happen", "close:2 06-07 00:00:00 => nothing should happen",
          "open:2 06-07 00:00:00 => nothing should happen"}},
        {"inputs that agree are set together; a DMX channel a condition names has its rows",
         "trigger = close, 1\ncondition = closed, 2\naction = 1, stop\n\n"
         "trigger = close, 1\ncondition = dmx_on, 5\naction = 2, stop\n",
         {"close:1 06-07 00:00:00 closed:2 dmx_on:5 => stop playback 1; stop playback 2",
          "open:1 06-07 00:00:00 => nothing should happen", "close:2 06-07 00:00:00 => nothing should happen",
          "open:2 06-07 00:00:00 => nothing should happen",
          "dmx_on:5 06-07 00:00:00 => nothing should happen",
          "dmx_off:5 06-07 00:00:00 => nothing should happen"}},
        {"an input's own state is the event's; an hour condition chooses the hour",
         "trigger = dmx_on, 7\ncondition = dmx_on, 7\ncondition = hour, 14\naction = 1, stop\n",
         {"dmx_on:7 06-07 14:00:00 => stop playback 1", "dmx_off:7 06-07 14:00:00 => nothing should happen"}},
        {"the first opening hour is preferred: where the schedule first plays",
         "trigger = clock, \"10h0:0\"\naction = 1, start, 1\n\ntrigger = clock, \"11h0:0\"\naction = 1, "
         "stop\n\n"
         "trigger = qm370_rv, up\naction = 2, stop\n",
         {"button:up 06-07 10:00:00 => stop playback 2", "clock 06-07 10:00:00 => start show 1 on playback 1",
          "clock 06-07 11:00:00 => stop playback 1"}},
        {"a trigger armed at no moment of the span: nothing should happen, and it is named",
         "trigger = poweron\ncondition = date, \"24 dec\", \"6 jan\"\naction = 1, load, 9\n",
         {"poweron 06-07 00:00:00 => nothing should happen (not armed: 1)"}},
        {"custom events: with parameters, and the empty parameters of a text that has others",
         "trigger = go\naction = 1, stop\n\ntrigger = go, fast\naction = 2, stop\n\ntrigger = halt\naction = "
         "3, stop\n",
         {"custom:go: 06-07 00:00:00 => stop playback 1", "custom:go:fast 06-07 00:00:00 => stop playback 2",
          "custom:halt 06-07 00:00:00 => stop playback 3"}},
        {"clock triggers at one moment needing a contact each way: two rows",
         "trigger = clock, \"12h0:0\"\ncondition = closed, 1\naction = 1, load, 1\n\n"
         "trigger = clock, \"12h0:0\"\ncondition = open, 1\naction = 2, load, 2\n",
         {"close:1 06-07 00:00:00 => nothing should happen", "open:1 06-07 00:00:00 => nothing should happen",
          "clock 06-07 12:00:00 closed:1 => load show 1 on playback 1",
          "clock 06-07 12:00:00 open:1 => load show 2 on playback 2"}},
        {"MIDI notes in pairs, programs and controllers alone, actions by playback",
         "trigger = midi_note_off, 60\naction = 2, stop\naction = 1, stop\n\n"
         "trigger = midi_program, 5\naction = 1, stop\n\ntrigger = midi_control, 7\naction = 1, stop\n",
         {"midi_note_on:60 06-07 00:00:00 => nothing should happen",
          "midi_note_off:60 06-07 00:00:00 => stop playback 1; stop playback 2",
          "midi_program:5 06-07 00:00:00 => stop playback 1",
          "midi_control:7 06-07 00:00:00 => stop playback 1"}},
        {"inputs outside what the wizards offer are not tried (check reports them)",
         "trigger = close, 9\naction = 1, stop\n\ntrigger = midi_note_on, 200\naction = 1, stop\n",
         {}},
        {"a trigger that never acts is tried nowhere",
         "trigger = close, 1\ncondition = closed, 2\ncondition = open, 2\naction = 1, stop\n",
         {"close:1 06-07 00:00:00 => nothing should happen", "open:1 06-07 00:00:00 => nothing should happen",
          "close:2 06-07 00:00:00 => nothing should happen",
          "open:2 06-07 00:00:00 => nothing should happen"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LoadedText loaded = LoadText(row.records);
        std::vector<qvPlanNeverActs> never;
        // Although the span has seven days, clock firings are listed for its first day: a daily
        // trigger at 10:00 gives one row, not seven. The seven days matter for triggers that are
        // armed at no time, such as the power-on one limited to 24 December to 6 January, which no
        // day from 7 to 13 June meets.
        const std::vector<qvPlanCheck> checks = qvPlanChecklist(loaded.views, {2027, 6, 7}, 7, &never);
        EXPECT_EQ(ChecksOf(checks), row.checks);
        // Every row's result is the simulation's, and nothing is left to unknown inputs.
        for (const qvPlanCheck& check : checks) {
            // Starts empty for every row, so the simulation knows just the states that this row
            // tells the reader to set. A state the row forgot to name cannot be supplied by the
            // row before it.
            qvInputStates inputs;
            for (const wxString& word : check.stateWords)
                ASSERT_TRUE(qvParseInputState(word, inputs));
            qvEvent event;
            // The event word goes through the parser too, so the words in the checklist must stay
            // in the form the parser accepts. A failed ASSERT here ends the whole test, not just
            // this case, since the later steps would work on an unset event.
            ASSERT_TRUE(qvParseEvent(check.eventWord, event));
            const std::vector<qvSimulatedTrigger> simulated =
                qvSimulate(loaded.views, event, check.moment, inputs);
            // Counts the firing triggers and also serves as the index into check.fired, so both
            // lists must name the same triggers in the same order.
            size_t fired = 0;
            for (const qvSimulatedTrigger& s : simulated) {
                // MayFire means the outcome hangs on an input whose state is not given. A person
                // ticking boxes could not tell what to expect from such a row, so none may have
                // it.
                EXPECT_NE(s.outcome, qvOutcome::MayFire) << check.eventWord;
                if (s.outcome == qvOutcome::Fires) {
                    // Must come before the indexing below: if the simulation fires more triggers
                    // than the row lists, the next read would run past the end of check.fired.
                    ASSERT_LT(fired, check.fired.size());
                    EXPECT_EQ(check.fired[fired++].trigger, s.trigger);
                }
            }
            // Catches the opposite case, a row that promises a trigger the simulation did not
            // fire; the loop alone would pass it.
            EXPECT_EQ(fired, check.fired.size());
            // Every simulated trigger that did not fire must be counted as blocked. With MayFire
            // excluded above, no undecided trigger can hide in this number.
            EXPECT_EQ(check.blocked, simulated.size() - fired);
        }
    }
}

// The progress callback steers the work: returning true goes on, returning false cancels. A
// cancelled run must return false and leave no partial triggers or checks in the plan.
TEST(ShowPlanTest, CancelledPlanIsEmpty) {
    const LoadedText loaded = LoadText(SmallVenue);
    qvShowPlan plan;
    int calls = 0;
    // The callback answers true, true and then false, so the third call cancels. The count of
    // exactly 3 afterwards shows both that the work got that far and that the callback was not
    // called again once it had refused.
    EXPECT_FALSE(qvMakeShowPlan(loaded.views, qvPlanFile(), qvPlanRequest(), {}, plan,
                                [&calls](double) { return ++calls < 3; }));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(plan.triggers.empty());
    EXPECT_TRUE(plan.checks.empty());
    // Starts below any valid progress, so a first report of 0 passes. If the callback were never
    // called, the value would stay at -1 and the final comparison with 1.0 would fail.
    double last = -1;
    // Uses the same plan object again, so a cancelled run must also leave it fit to be filled by a
    // later one. Progress may repeat a value but may not go back.
    EXPECT_TRUE(qvMakeShowPlan(loaded.views, qvPlanFile(), qvPlanRequest(), {}, plan, [&last](double done) {
        EXPECT_GE(done, last);
        last = done;
        return true;
    }));
    // The last report must be exactly 1.0, not a sum of fractions that ends near it.
    EXPECT_EQ(last, 1.0);
    EXPECT_EQ(plan.triggers.size(), 6u);
}

// The lengths are chosen around the 64-byte block. Empty input is padding alone. For 56 bytes, the
// marker byte and the 8 length bytes make 65, one too many for a single block. A million bytes
// fill 15625 blocks exactly, so the padding needs a block of its own.
TEST(ShowPlanTest, Sha256) {
    const struct {
        // A std::string carries its length, which lets the long row be built by repetition and the
        // size be passed without searching for a terminator.
        std::string bytes;
        const char* hex;
    } rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // Two blocks: the padding does not fit after 56 bytes.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& row : rows) {
        // Ten characters are enough to tell the rows apart and keep a failure from printing a
        // million letters. Taking a substring at position 0 is also valid for the empty row.
        SCOPED_TRACE(row.bytes.substr(0, 10));
        EXPECT_EQ(qvSha256Hex(row.bytes.data(), row.bytes.size()), row.hex);
    }
}

TEST(ShowPlanTest, FileOfThePlan) {
    const std::string path = testing::TempDir() + "showplan_file.txt";
    { std::ofstream(path, std::ios::binary) << "abc"; }
    // The stream above is a temporary, destroyed at the end of its own statement, so the bytes are
    // flushed and the file closed before it is read here. A stream still open could leave the size
    // at 0.
    const qvPlanFile file = qvPlanFileOf(wxString::FromUTF8(path));
    EXPECT_TRUE(file.found);
    EXPECT_EQ(file.size, 3u);
    // The plan keeps the first 12 of the 64 hex digits, here the start of the digest for "abc" in
    // the test above.
    EXPECT_EQ(file.checksum, "ba7816bf8f01");
    // The saved time is that of the test run, so it can be checked just against a lower bound; a
    // time left at zero would fail.
    EXPECT_GE(file.saved.year, 2020);
    std::remove(path.c_str());
    // The same path, now deleted, must give a plain "not found" result, not the facts read a
    // moment ago.
    EXPECT_FALSE(qvPlanFileOf(wxString::FromUTF8(path)).found);
    EXPECT_FALSE(qvPlanFileOf(wxString::FromUTF8(testing::TempDir())).found); // a folder
}

// A field is quoted when it holds a comma, a quote or a line break, including a lone carriage
// return, and quotes inside it are doubled: say "go" becomes "say ""go""". Other text, the empty
// field and accented letters stay as they are, in UTF-8.
TEST(ShowPlanTest, CsvQuotesAsRfc4180) {
    const struct {
        const char* text;
        const char* field;
    } rows[] = {
        {"plain", "plain"},
        {"", ""},
        {"a, b", "\"a, b\""},
        {"say \"go\"", "\"say \"\"go\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(qvCsvField(wxString::FromUTF8(row.text)), row.field);
    }
    const LoadedText loaded = LoadText(SmallVenue);
    const std::string csv = qvPlanCsv(PlanOf(loaded, {2027, 6, 5}, 3));
    const std::string heading =
        "check,section,input,event,at,until,set,input states,must happen,fired by,done\r\n";
    // The heading must be the very first bytes of the output. If the output is shorter, the
    // substring is simply shorter too and the comparison fails without throwing.
    ASSERT_EQ(csv.substr(0, heading.size()), heading);
    // The search runs from the line end before the row to the one after it, so the whole record
    // must match, not a part. The "fired by" field is quoted because its text has a comma, and the
    // record ends with an empty "done" field, left for the person testing. An input's hour is
    // given to the second, 00:00:00 to 00:59:59.
    EXPECT_NE(
        csv.find("\r\n1,input,contact 1 closes,close:1,2027-06-05 00:00:00,2027-06-05 00:59:59,contact 2 "
                 "closed,closed:2,start show 4 on playback 2; stop playback 3,"
                 "\"Door at night (Contact 1 close), line 17\",\r\n"),
        std::string::npos)
        << csv;
    // A clock firing is a moment, not an hour, so "at" and "until" are equal. With no inputs to
    // set, both the "set" and "input states" fields stay empty.
    EXPECT_NE(csv.find("\r\n9,clock,clock at 17:00:00,clock,2027-06-05 17:00:00,2027-06-05 17:00:00,,,stop "
                       "playback 1,\"Closing (At 17:0:0 (h:m:s)), line 7\",\r\n"),
              std::string::npos)
        << csv;
    // One heading and nine checks. Counting line ends works as a count of records because no field
    // of this plan has a line break inside it.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 10);
}

// The editor's problems: its panel's list, with the power cuts of the plan's span.
TEST(ShowPlanTest, ProblemsOfTheEditorsList) {
    const LoadedText loaded = LoadText(SmallVenue);
    // Stands in for the editor's own table of where each record is: one entry for each trigger,
    // condition and action, carrying its trigger's index, its kind (-1 for the trigger itself, 0
    // for a condition, 1 for an action) and its index within that kind.
    qvRecordPlaces places;
    // Runs on across all triggers and is never reset, so positions follow the file. Opening takes
    // 0 to 2, Closing 3 and 4, and Door starts at 5.
    size_t order = 0;
    for (uint32_t t = 0; t < loaded.views.triggers.size(); ++t) {
        const qvTriggerView& view = loaded.views.triggers[t];
        places.records.push_back({view.trigger.record, {0, order++}, t, -1, 0});
        for (uint32_t i = 0; i < view.conditions.size(); ++i)
            places.records.push_back({view.conditions[i].record, {0, order++}, t, 0, i});
        for (uint32_t i = 0; i < view.actions.size(); ++i)
            places.records.push_back({view.actions[i].record, {0, order++}, t, 1, i});
        // One stamp for each trigger, in the same order as the triggers, each with a different
        // value: 1 to 6 here.
        places.stamps.push_back(t + 1);
    }
    qvProblemList list;
    list.Update(loaded.views, places, {}, {}, {2027, 1, 2}); // a week without the weekday opening
    // The list was updated for a date in January, but the plan asks about June. The power cuts
    // must come from the dates passed here, or the one on 2027-06-07 would be missing.
    const std::vector<qvFinding> problems = qvPlanProblemsOf(list, loaded.views, {2027, 6, 5}, 3);
    const std::vector<qvFinding> check = CheckList(loaded.views, {2027, 6, 5}, 3);
    // Fatal on purpose: the loop below indexes both lists by the length of one, so unequal lengths
    // must stop the test first.
    ASSERT_EQ(problems.size(), check.size());
    // Comparing the formatted findings, in order, covers the place, the wording and the problem's
    // tag together.
    for (size_t i = 0; i < check.size(); ++i)
        EXPECT_EQ(qvFormatFinding(problems[i]), qvFormatFinding(check[i]));
}

} // namespace
