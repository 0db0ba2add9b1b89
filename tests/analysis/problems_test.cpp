/*
 * Feeds trigger files, written as text or built as records in memory, to the problem finder and
 * compares the findings, their wording and their order with what each test expects. Two helpers
 * turn problems into plain strings: one loads a text and adds the rule's name, the other takes
 * problems already found, so a fresh finder and a kept one can be compared. The tests of a kept
 * finder call it again after edits, moves and new stamps, and use a fresh run over the same views
 * as the measure. The two large tests work out their expected findings by a simpler method while
 * they write the text, so text and bookkeeping must advance together.
 */
#include "analysishelpers.h"
#include "testhelpers.h"

#include "analysis/problemfinder.h"

#include <map>

namespace {

// "LINE [rule] text" for each problem, in the finder's order.
std::vector<std::string> Problems(const std::string& text) {
    // Kept in a variable for the whole loop, because the views refer to records that it holds.
    const LoadedText loaded = LoadText(text);
    std::vector<std::string> lines;
    for (const qvProblem& problem : qvFindProblems(loaded.views)) {
        const qvFinding& f = problem.finding;
        // File, column and rule name follow the same pattern for every problem of a loaded text,
        // so they are checked here and the tables give only line, rule and message.
        EXPECT_EQ(f.file, "t.txt");
        EXPECT_EQ(f.column, 1);
        EXPECT_EQ(f.Rule(), qvFindingRule(f.kind));
        // The text is compared as UTF-8 bytes, so the expected literals match however the system
        // holds a wxString's characters.
        lines.push_back(std::to_string(f.line) + " [" + std::string(f.Rule().utf8_str()) + "] " +
                        std::string(f.text.utf8_str()));
    }
    return lines;
}

using Lines = std::vector<std::string>;

// `count` characters beyond U+FFFF (theatre masks), in UTF-8.
std::string Masks(int count) {
    // Each mask is one character but four bytes: Masks(127) is 508 bytes long and counts as 127
    // characters. That gap is what tells a count of characters from a count of bytes or UTF-16
    // units.
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\xf0\x9f\x8e\xad";
    return text;
}

// Each rule on a small file that shows it, and on one where it must not fire.
TEST(ProblemFinderTest, EachRuleShownAndNotShown) {
    // A row lists all the problems of its text, not just those of the rule it is named after. An
    // empty list therefore also shows that no other rule speaks up.
    struct Row {
        const char* name;
        std::string text;
        Lines problems;
    };
    // A valid action to end a trigger with; without it the no-actions rule would add a finding to
    // nearly every row. It takes one line, which counts in the expected lines of what follows.
    const std::string act = "action = 1, stop\n";
    const Row rows[] = {
        {"clean", "trigger = poweron\n" + act, {}},
        {"never-holds",
         "trigger = poweron\ncondition = date, \"30 feb\"\n" + act,
         {"1 [never-fires] trigger never fires: its condition \"Date is February 30\" never holds",
          "2 [never-holds] condition never holds: day 30 does not exist in February"}},
        {"29 February exists", "trigger = poweron\ncondition = date, \"29 feb\"\n" + act, {}},
        {"never-holds: empty weekdays",
         "trigger = poweron\ncondition = weekday\n" + act,
         {"1 [never-fires] trigger never fires: its condition \"Day is \" never holds",
          "2 [never-holds] condition never holds: no day of the week is set"}},
        {"never-holds: contact",
         "trigger = poweron\ncondition = closed, 9\n" + act,
         {"1 [never-fires] trigger never fires: its condition \"Contact 9 is closed\" never holds",
          "2 [never-holds] condition never holds: contact 9 is outside 1-4"}},
        {"never-fires: clock time",
         "trigger = clock, \"7h61:0\"\n" + act,
         {"1 [never-fires] trigger never fires: its clock time never comes: minute 61 is outside 0-59"}},
        {"never-fires: closed and open",
         "trigger = poweron\ncondition = closed, 2\ncondition = open, 2\n" + act,
         {"1 [never-fires] trigger never fires: contact 2 must be both closed and open"}},
        {"different contacts", "trigger = poweron\ncondition = closed, 2\ncondition = open, 3\n" + act, {}},
        {"never-fires: the event's own contact",
         "trigger = open, 4\ncondition = closed, 4\n" + act,
         {"1 [never-fires] trigger never fires: its event opens contact 4 and its condition \"Contact 4 is "
          "closed\" needs it closed"}},
        {"never-fires: DMX on and off",
         "trigger = poweron\ncondition = dmx_on, 9\ncondition = dmx_off, 9\n" + act,
         {"1 [never-fires] trigger never fires: DMX channel 9 must be both on and off"}},
        {"never-fires: hours",
         "trigger = poweron\ncondition = hour, 8, 10\ncondition = hour, 11\n" + act,
         {"1 [never-fires] trigger never fires: its hour conditions have no hour in common"}},
        {"a wrapping hour range is no contradiction",
         "trigger = poweron\ncondition = hour, 22, 2\ncondition = hour, 1\n" + act,
         {}},
        {"never-fires: clock outside its hours",
         "trigger = clock, \"7h5:0\"\ncondition = hour, 22, 2\n" + act,
         {"1 [never-fires] trigger never fires: its clock time 7:05:00 lies outside its hour conditions"}},
        {"clock inside a wrapping range", "trigger = clock, \"1h5:0\"\ncondition = hour, 22, 2\n" + act, {}},
        {"never-fires: weekdays",
         "trigger = poweron\ncondition = weekday, mo, tu\ncondition = weekday, sa\n" + act,
         {"1 [never-fires] trigger never fires: its weekday conditions have no day in common"}},
        {"never-fires: dates",
         "trigger = poweron\ncondition = date, \"1 mar\", \"31 may\"\ncondition = date, \"dec\"\n" + act,
         {"1 [never-fires] trigger never fires: its date conditions have no day in common"}},
        {"dates in common across the year's end",
         "trigger = poweron\ncondition = date, \"1 dec\", \"31 jan\"\ncondition = date, \"15 jan\"\n" + act,
         {}},
        // 29 February falls on every weekday in some year, so this has days.
        {"weekday and leap day",
         "trigger = poweron\ncondition = weekday, su\ncondition = date, \"29 feb\"\n" + act,
         {}},
        {"no-actions", "trigger = poweron\n", {"1 [no-actions] trigger has no actions"}},
        {"out-of-range",
         "trigger = midi_note_on, 200\naction = 9, load, 0\ntrigger = qm370_rv, up\naction = 4, start, 99\n"
         "trigger = midi_program, 127\naction = 0, stop\n",
         {"1 [out-of-range] MIDI number 200 is outside 0-127", "2 [out-of-range] playback 9 is outside 1-4",
          "2 [out-of-range] show 0 is outside 1-99", "6 [out-of-range] playback 0 is outside 1-4"}},
        {"out-of-range: a trigger's contact and channel",
         "trigger = close, 5\n" + act + "trigger = dmx_off, 513\n" + act + "trigger = dmx_on, 512\n" + act,
         {"1 [out-of-range] contact 5 is outside 1-4", "3 [out-of-range] DMX channel 513 is outside 1-512"}},
        {"same-event",
         "trigger = close, 1\ncondition = hour, 3\ncondition = weekday, mo\n" + act +
             "// another name\ntrigger = close, 1\ncondition = weekday, mo\ncondition = hour, 3\naction = 2, "
             "stop\n",
         {"6 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file "
          "order"}},
        {"same event, other conditions",
         "trigger = close, 1\ncondition = hour, 3\n" + act + "trigger = close, 1\ncondition = hour, 4\n" +
             act + "trigger = close, 2\ncondition = hour, 3\n" + act,
         {}},
        {"not-understood",
         "trigger = poweron\ncondition = weekday, mo, fri\ncondition = date, \"24 oct\"\ncondition = close, "
         "2\n"
         "action = 1, strat, 3\n",
         {"2 [not-understood] unknown day \"fri\" is dropped",
          "3 [not-understood] \"oct\" is not a month (October is \"okt\"): the date holds in every month",
          "4 [not-understood] unknown condition \"close\" is read as Contact 1 is closed",
          "5 [not-understood] unknown action \"strat\" is read as Load"}},
        {"not-understood: numbers, buttons and clocks",
         "trigger = close, three\n" + act + "trigger = qm370_rv, Up\n" + act +
             "trigger = clock, \"7:30pm\"\n" + act + "trigger = poweron\naction = 2, start, \"5\"\n",
         {"1 [not-understood] \"three\" is not a number: the contact is read as 0",
          "1 [out-of-range] contact 0 is outside 1-4",
          "3 [not-understood] unknown button \"Up\" is read as 1",
          "5 [not-understood] clock time \"7:30pm\" is read as Every hour at 7:30 (m:s)",
          "8 [not-understood] \"5\" is not a number: the show is read as 0",
          "8 [out-of-range] show 0 is outside 1-99"}},
        {"words read as they are written",
         "trigger = clock, \"7h30\"\n" + act +
             "trigger = qm370_rv, store\ncondition = date, \"24 dec\", \"okt\"\n" +
             "condition = weekday,  mo ,tu\naction = 1 ,  start,3\n",
         {}},
        // A name read from "//name" is saved as "// name": one character longer.
        {"line-too-long",
         "//" + std::string(128, 'n') + "\ntrigger = poweron\n" + act,
         {"2 [line-too-long] saved line is 131 characters long; reading cuts it after 130",
          "2 [not-read-back] saved as \"// " + std::string(128, 'n') +
              "\r\ntrigger = poweron\", the record reads "
              "back as \"" +
              std::string(127, 'n') + " (Power on)\""}},
        // Characters, not the units a system holds them in (two each on Windows).
        {"line-too-long counts characters",
         "//a" + Masks(127) + "\ntrigger = poweron\n" + act,
         {"2 [line-too-long] saved line is 131 characters long; reading cuts it after 130",
          "2 [not-read-back] saved as \"// a" + Masks(127) + "\r\ntrigger = poweron\", the record reads back as \"a" +
              Masks(126) + " (Power on)\""}},
        {"130 characters are read whole", "//" + std::string(127, 'n') + "\ntrigger = poweron\n" + act, {}},
        {"not-read-back",
         "trigger = \"a,b\", c\n" + act,
         {"1 [not-read-back] saved as \"trigger = a,b,  c\", the record reads back as \"a, b\""}},
    };
    for (const Row& row : rows) {
        // Puts the row's name into any failure message, including those of the checks inside
        // Problems. The checks do not stop the loop, so one failing row leaves the others to run.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Problems(row.text), row.problems);
    }
}

// Records the editor makes can hold what no file line gives: read back, they differ.
TEST(ProblemFinderTest, RecordsThatDoNotReadBack) {
    // The trigger and the action keep their default kinds, which the expected texts show: power
    // on, and load show 1 on playback 1.
    qvTriggerObject trigger;
    // Saved after "// ", the dashes are taken by reading as part of what leads up to the name, so
    // only "Finale" comes back.
    trigger.m_Name = "-- Finale";
    qvConditionObject condition;
    condition.m_Type = CONDITION_CONTACT_OPEN;
    // Written out as -2 but read back as contact 0, so the saved condition names another contact
    // than the record.
    condition.m_Contact = -2;
    qvActionObject action;
    // The line break splits the name's comment line in two when saved, and reading the result
    // gives no record at all.
    action.m_Name = "two\nlines";
    // The view holds plain pointers to the three local records, so they have to outlive it, and a
    // later change to a record is seen through it.
    qvTriggerViews views;
    views.files.push_back("f");
    views.triggers.push_back(qvTriggerView{});
    // File 0 is an index into views.files, which is why a file name is added above even though
    // nothing is read from disk. The line is 0 and the text empty, as for a record that no file
    // line gave.
    views.triggers[0].trigger = {&trigger, {0, 0, {}}};
    views.triggers[0].conditions.push_back({&condition, {}});
    views.triggers[0].actions.push_back({&action, {}});
    std::vector<std::string> texts;
    // Only one kind is collected, since contact -2 is outside 1-4 as well and that is for other
    // rules to report.
    for (const qvProblem& problem : qvFindProblems(views))
        if (problem.finding.kind == qvFinding::NotReadBack)
            texts.push_back(std::string(problem.finding.text.utf8_str()));
    EXPECT_EQ(
        texts,
        (Lines{
            "saved as \"// -- Finale\r\ntrigger = poweron\", the record reads back as \"Finale (Power on)\"",
            "saved as \"condition = open, -2\", the record reads back as \"Contact 0 is open\"",
            "saved as \"// two\nlines\r\naction = 1, load, 1\", the record reads back as no record"}));
    // Fields a record's kind does not use are not compared.
    qvTriggerObject power;
    // A power-on trigger is saved as "trigger = poweron", with no place for hours, so the 3 is
    // lost on saving without changing what the trigger does.
    power.m_Hours = 3;
    qvTriggerViews clean;
    clean.files.push_back("f");
    clean.triggers.push_back(qvTriggerView{});
    clean.triggers[0].trigger = {&power, {}};
    // The action is needed here too, or the no-actions rule would give a finding and the list
    // would not be empty.
    clean.triggers[0].actions.push_back({&action, {}});
    // Cleared after the view took the action's address but before the finder runs. With
    // "two\nlines" still in place the action would be reported as not reading back.
    action.m_Name.clear();
    EXPECT_TRUE(qvFindProblems(clean).empty());
}

} // namespace

namespace {

// The editor's records after edits have no lines: the earlier trigger is named by its title.
TEST(ProblemFinderTest, RecordsWithoutLines) {
    const LoadedText loaded = LoadText("// First\ntrigger = dmx_on, 4\naction = 1, stop\n"
                                       "trigger = dmx_on, 4\naction = 2, stop\n");
    // Views made from the records alone carry no file and no line, unlike loaded.views, which
    // would name the earlier trigger by its line.
    const qvTriggerViews views = qvViewsOf(loaded.list);
    const std::vector<qvProblem> problems = qvFindProblems(views);
    // Stops the test here if the count is wrong, because the checks below index the first problem.
    ASSERT_EQ(problems.size(), 1u);
    // The later of the two triggers gets the finding; the earlier one is only named in its text.
    EXPECT_EQ(problems[0].record, loaded.list[1].trigger.get());
    EXPECT_EQ(problems[0].finding.line, 0);
    EXPECT_EQ(problems[0].finding.text,
              "trigger has the same event and conditions as the trigger \"First (DMX "
              "channel 4 on)\": both act, in file order");
}

} // namespace

namespace {

// Leaves out the rule's name and takes problems already found, so the same form serves a fresh
// finder's result and a kept one's.
std::vector<std::string> Texts(const std::vector<qvProblem>& problems) {
    std::vector<std::string> texts;
    for (const qvProblem& problem : problems)
        texts.push_back(std::to_string(problem.finding.line) + " " + std::string(problem.finding.text.utf8_str()));
    return texts;
}

// The editor's finder keeps what it read between calls: a record changed in place, or a
// new record at the address of one gone, must be found as a fresh finder finds it.
TEST(ProblemFinderTest, AFinderKeptBetweenEditsFindsWhatAFreshOneFinds) {
    // The first trigger has an hour that never comes, the second an unknown day, so both have
    // findings for the finder to keep before anything changes.
    LoadedText loaded = LoadText("// Named\ntrigger = close, 2\ncondition = hour, 25\naction = 1, stop\n"
                                 "trigger = open, 1\ncondition = weekday, mo, xx\naction = 1, stop\n");
    qvProblemFinder finder;
    // The first call fills the finder's memory; without it the calls after the edits would have
    // nothing old to give back by mistake.
    EXPECT_EQ(Texts(finder.Find(loaded.views)), Texts(qvFindProblems(loaded.views)));
    // A reference into the loaded list, so the edits below reach the same object that the views
    // point to.
    auto& condition = *loaded.list[0].conditions[0];
    condition.m_StartHour = 12; // changed in place, same address
    condition.m_EndHour = 12;
    // This edit brings a new finding where the hour above takes old ones away: a name with a line
    // break does not read back.
    loaded.list[0].trigger->m_Name = "two\nlines";
    // Only the line's text changes here, not the condition record. The unknown days are found in
    // that text, so a finder that compared records alone would go on reporting "xx" instead of
    // "yy" and "zz".
    loaded.views.triggers[1].conditions[0].place.text = "condition = weekday, mo, yy, zz";
    // Taken after all the edits, from a finder with no memory, so it holds what the records and
    // texts give now.
    const std::vector<std::string> fresh = Texts(qvFindProblems(loaded.views));
    EXPECT_EQ(Texts(finder.Find(loaded.views)), fresh);
    EXPECT_EQ(Texts(finder.Find(loaded.views)), fresh); // and again, from what it kept
}

} // namespace

namespace {

// With stamps, an unchanged trigger's problems come from the memory; the same-event
// rule, which looks across triggers, still follows the order they are in now.
TEST(ProblemFinderTest, StampedTriggersGiveTheirProblemsAgainAndFollowMoves) {
    // A and B share contact 2 and hour 25, so the same-event rule has a pair whose order matters,
    // while playback 9 gives B a problem of its own. The third trigger has no actions.
    LoadedText loaded = LoadText("// A\ntrigger = close, 2\ncondition = hour, 25\naction = 1, stop\n"
                                 "// B\ntrigger = close, 2\ncondition = hour, 25\naction = 9, stop\n"
                                 "trigger = poweron\n");
    qvProblemFinder finder;
    // FindKept gives pointers to problems in the finder's own short form, and FindingOf makes the
    // full finding from one. Both are put back into qvProblem here so that Texts can compare them.
    // The views are captured by reference, so each call sees the edits made since the last.
    auto kept = [&finder, &loaded](const std::vector<uint64_t>& stamps) {
        std::vector<qvProblem> problems;
        for (const qvKeptProblem* problem : finder.FindKept(loaded.views, stamps))
            problems.push_back({problem->record, finder.FindingOf(*problem)});
        return Texts(problems);
    };
    // One stamp for each trigger, in the order of the views. The same stamp again tells the finder
    // that the trigger and what it holds have not changed.
    std::vector<uint64_t> stamps = {1, 2, 3};
    // The first call has to find everything; the second, with the same stamps, can answer from
    // what was kept and must give the same texts.
    EXPECT_EQ(kept(stamps), Texts(qvFindProblems(loaded.views)));
    EXPECT_EQ(kept(stamps), Texts(qvFindProblems(loaded.views)));
    std::swap(loaded.views.triggers[0], loaded.views.triggers[1]); // a move: same stamps, new order
    // A stamp belongs to its trigger and not to a position, so it moves along. Left in place, each
    // of the two triggers would carry the other's stamp and get the other's problems.
    std::swap(stamps[0], stamps[1]);
    // B now comes before A, so a result kept from the old order would name the wrong one of the
    // two as the earlier trigger.
    EXPECT_EQ(kept(stamps), Texts(qvFindProblems(loaded.views)));
    loaded.list[2].trigger->m_Type = TRIGGER_CONTACT_OPEN; // an edit: a new stamp
    // The third trigger was not part of the swap, so index 2 is still right in both the list and
    // the stamps. The type was changed in place, and the new stamp is what tells the finder to
    // look at this trigger again.
    stamps[2] = 4;
    EXPECT_EQ(kept(stamps), Texts(qvFindProblems(loaded.views)));
}

} // namespace

namespace {

// Among thousands of triggers, each one whose event and conditions an earlier one has is
// told the line of the first of them, and no other is: many keys, some alike in their
// first bytes, in a table that must tell them all apart.
TEST(ProblemFinderTest, SameEventAmongManyTriggers) {
    std::string text;
    std::map<std::pair<int, int>, int> first; // contact and hour: the line of the first trigger
    Lines expected;
    // Contact and hour repeat together only after 701 * 3 = 2103 triggers, as 701 and 3 have no
    // common factor. Triggers 2103 to 2999 therefore repeat an earlier pair, which makes 897
    // findings.
    for (int i = 0; i < 3000; ++i) {
        const int contact = i % 701 + 1;
        const int hour = i % 3;
        const int line = 3 * i + 1;
        text += "trigger = close, " + std::to_string(contact) + "\ncondition = hour, " +
                std::to_string(hour) + "\naction = 1, stop\n";
        // emplace leaves an entry that is already there alone, so the map keeps the line of the
        // first trigger of each pair. Its second value is false just for the repeats, and its
        // first then points at that earliest entry.
        const auto known = first.emplace(std::make_pair(contact, hour), line);
        if (!known.second)
            expected.push_back(
                std::to_string(line) +
                " [same-event] trigger has the same event and conditions as the trigger on line " +
                std::to_string(known.first->second) + ": both act, in file order");
    }
    // Guards the test itself: if the numbers above were changed so that few pairs repeat, the
    // comparison below would prove little.
    ASSERT_GT(expected.size(), 800u);
    Lines found;
    // Contacts run up to 701 and those above 4 are out of range, so the text gives many other
    // findings, which are skipped here. What is left keeps the finder's order, which has to be the
    // order of the file.
    for (const std::string& problem : Problems(text))
        if (problem.find("[same-event]") != std::string::npos)
            found.push_back(problem);
    EXPECT_EQ(found, expected);
}

} // namespace

namespace {

// The editor's finder keeps a problem's numbers rather than its texts and makes the
// finding when it is shown: each field as check's finder has it, whatever the rule, for
// records from two files and for records the editor made (no line: the earlier trigger is
// named by its title).
TEST(ProblemFinderTest, KeptProblemsAreMadeAsCheckMakesThem) {
    const std::string act = "action = 1, stop\n";
    // Used twice in the first case to make two triggers with the same event and conditions. The
    // hour never comes and the day "xx" is unknown, so each copy also brings findings of its own.
    const std::string twins = "trigger = close, 1\ncondition = hour, 25\ncondition = weekday, mo, xx\n";
    // Saved with a space after the slashes, the name line is 3 + 128 = 131 characters, one more
    // than reading takes. No action follows it in the case below, so this trigger has no actions
    // either.
    const std::string tooLong = "//" + std::string(128, 'n') + "\ntrigger = poweron\n";
    const struct {
        const char* name;
        std::string text;
        // When set, the views are made from the records alone, so earlier triggers can only be
        // named by their titles.
        bool withoutLines;
    } cases[] = {
        {"every rule",
         "// First\n" + twins + "action = 9, start, 120\n" + twins + act + tooLong +
             "trigger = clock, \"25h61:0\"\n" + act + "trigger = midi_note_on, abc\naction = 1, frob\n" +
             "trigger = \"a,b\", c\n" + act,
         false},
        {"the same event in the other file",
         "trigger = close, 3\n" + act + "trigger = close, 3\n" + act + "trigger = close, 3\n" + act, false},
        {"records without lines", "// First\ntrigger = dmx_on, 4\n" + act + "trigger = dmx_on, 4\n" + act,
         true},
        {"conflicts, one trigger in the other file",
         "trigger = close, 3\naction = 1, start, 2\ntrigger = close, 3\ncondition = hour, 4\n" + act +
             "trigger = close, 3\ncondition = open, 2\naction = 1, loop, 4\n",
         false},
        {"conflicts without lines",
         "// First\ntrigger = close, 3\naction = 1, start, 2\ntrigger = close, 3\n" + act, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedText loaded = LoadText(c.text);
        // The second trigger from an included file, where the file has one.
        loaded.views.files.push_back("inc.txt");
        // Index 1 is the file name just added, after the loaded text's own at 0. Just two cases
        // have exactly three triggers, and only there does the middle one come from another file;
        // a text that names it or is told to it must then say which file a line is in.
        if (loaded.views.triggers.size() == 3)
            loaded.views.triggers[1].trigger.place.file = 1;
        const qvTriggerViews views = c.withoutLines ? qvViewsOf(loaded.list) : loaded.views;
        // check's way of finding, with every text made at once, is the measure for what the kept
        // problems turn into.
        const std::vector<qvProblem> expected = qvFindProblems(views);
        std::vector<uint64_t> stamps(views.triggers.size());
        // The stamps are all different, so no trigger can be taken for another one that was kept.
        for (size_t i = 0; i < stamps.size(); ++i)
            stamps[i] = i + 1;
        // A new finder for each case, because the stamps start from 1 again: problems kept from
        // the case before would seem to belong to this one's triggers.
        qvProblemFinder finder;
        for (int call = 0; call < 2; ++call) { // found, then given again from what was kept
            const std::vector<const qvKeptProblem*>& kept = finder.FindKept(views, stamps);
            // Ends the test on a wrong count, since the loop below uses one index for both lists.
            ASSERT_EQ(kept.size(), expected.size());
            for (size_t i = 0; i < kept.size(); ++i) {
                const qvFinding made = finder.FindingOf(*kept[i]);
                const qvFinding& f = expected[i].finding;
                // Both results come from the same views, so the very same record object is
                // expected and not just an equal one.
                EXPECT_EQ(kept[i]->record, expected[i].record);
                EXPECT_EQ(made.kind, f.kind);
                EXPECT_EQ(made.file, f.file);
                // The file can also be asked for without making the whole finding, and the two
                // ways must agree.
                EXPECT_EQ(finder.FileOf(*kept[i]), f.file);
                EXPECT_EQ(made.line, f.line);
                EXPECT_EQ(made.column, f.column);
                EXPECT_EQ(made.text, f.text);
            }
        }
        // The loop above only shows that two ways of finding agree. These written-out texts pin
        // down what they agree on, for the case where the title stands in for the line.
        if (c.withoutLines && c.text.find("dmx_on") != std::string::npos) {
            EXPECT_EQ(expected.back().finding.text,
                      "trigger has the same event and conditions as the trigger "
                      "\"First (DMX channel 4 on)\": both act, in file order");
        }
        // Turned into a string first, because comparing two char pointers would compare addresses
        // and not the letters.
        if (std::string(c.name) == "conflicts, one trigger in the other file") {
            ASSERT_EQ(expected.size(), 2u);
            // The first trigger has no conditions and the second only hour 4, so 4:00 is the
            // moment named. The other trigger's file is given because the two stand in different
            // files.
            EXPECT_EQ(expected[0].finding.text,
                      "trigger conflicts with \"Contact 3 close\" (line 1 of t.txt) on playback 1: at 4:00 with "
                      "contact 3 closing, \"Contact 3 close\" leaves it running show 2 and this trigger leaves "
                      "it stopped");
            EXPECT_EQ(expected[1].finding.text,
                      "trigger conflicts with \"Contact 3 close\" (line 3 of inc.txt) and 1 other trigger on "
                      "playback 1: at 4:00 with contact 3 closing and contact 2 open, \"Contact 3 close\" "
                      "leaves it stopped and this trigger leaves it looping show 4");
        }
        if (std::string(c.name) == "conflicts without lines") {
            ASSERT_EQ(expected.size(), 2u);
            // Index 1, because the two triggers also share event and conditions and that finding
            // comes before the conflict. The conflict names the trigger by its name alone, without
            // the description in brackets.
            EXPECT_EQ(expected[1].finding.text,
                      "trigger conflicts with \"First\" on playback 1: with contact 3 closing, \"First\" "
                      "leaves it running show 2 and this trigger leaves it stopped");
        }
    }
}

// The same-event rule tells triggers apart by their numbers, however many bytes each
// takes: numbers that differ only beyond their lowest bits, negative ones, the largest
// (records as the editor may hold them, which reading would have put in range).
TEST(ProblemFinderTest, SameEventTellsEveryNumberApart) {
    // Several neighbours stand on either side of a power of two, such as 127 and 128 or 16383 and
    // 16384, where cutting a number short would make two of them equal. The smallest int is
    // written as a subtraction because 2147483648 does not fit an int.
    const int numbers[] = {0,   1,   -1,  63,    64,    -64,     -65,        127,
                           128, 255, 256, 16383, 16384, 2097152, 2147483647, -2147483647 - 1};
    // The list owns the records; the expected and found lists only point at them, so it has to
    // live until the final comparison.
    qvTriggerList list;
    std::vector<const qvObject*> expected;
    // The same numbers are used for two kinds of trigger, so a key that left out the type would
    // find repeats between a contact and a MIDI note.
    for (int type : {TRIGGER_CONTACT_CLOSE, TRIGGER_MIDI_NOTE_ON})
        for (int number : numbers)
            // Each number twice, with an hour condition of half the number: only the second
            // of the two has the event of an earlier trigger.
            for (int copy = 0; copy < 2; ++copy) {
                qvTriggerEntry entry;
                entry.trigger = std::make_unique<qvTriggerObject>();
                entry.trigger->m_Type = type;
                entry.trigger->m_Contact = number;
                // Each kind looks at its own field, the contact or the MIDI number, so both are
                // set and the loop need not care which kind it is making.
                entry.trigger->m_MidiNumber = number;
                auto condition = std::make_unique<qvConditionObject>();
                condition->m_Type = CONDITION_HOUR;
                // Division rounds towards zero, so 0, 1 and -1 all get hour 0, and -64 and -65
                // both get -32. Those triggers differ in the event's number alone, and the
                // condition cannot help to tell them apart.
                condition->m_StartHour = number / 2;
                entry.conditions.push_back(std::move(condition));
                // The address is taken before the entry is moved into the list. Moving a
                // unique_ptr leaves its object where it is, so the pointer still fits when the
                // list grows.
                if (copy == 1)
                    expected.push_back(entry.trigger.get());
                list.push_back(std::move(entry));
            }
    std::vector<const qvObject*> found;
    // The views are needed only for the call. The problems point at records that belong to the
    // list, so the pointers collected here can still be compared afterwards.
    for (const qvProblem& problem : qvFindProblems(qvViewsOf(list)))
        if (problem.finding.kind == qvFinding::SameEvent)
            found.push_back(problem.record);
    // Compares order as well: 2 kinds times 16 numbers make 32 second copies, expected in the
    // order of the list.
    EXPECT_EQ(found, expected);
}

} // namespace

namespace {

// The conflict rule: which triggers of one event cancel each other, and how the warning
// names the other trigger, the moment, the inputs and the states.
TEST(ProblemFinderTest, ConflictsOfTriggersOfOneEvent) {
    // As in the table of the other rules, a row gives every problem of its text. The rows where
    // two rules meet thus also fix their order: for one trigger the same-event finding comes
    // before its conflicts, and those go by playback.
    struct Row {
        const char* name;
        std::string text;
        Lines problems;
    };
    // With stop below, one of two states that cannot both be left on playback 1. Only the state
    // that a trigger's actions leave in the end counts: load 4 followed by start 1 is the same as
    // start 1 alone, and a hold counts only after the trigger itself has set a show.
    const std::string start = "action = 1, start, 1\n";
    const std::string stop = "action = 1, stop\n";
    const std::string c = "[conflict] trigger conflicts with ";
    // The later trigger of a pair gets the warning, with the first moment both can act: weekdays
    // and hours 9 to 17 give Monday at 9:00, and hours 22 to 2 with 1 to 23 give 1:00. In the row
    // with A to E, E starts show 1 on Tuesday. D stops the playback and is the nearest in
    // conflict; B leaves show 2 and is the "1 other trigger". A leaves the same state as E, and C
    // acts on Monday only, so neither counts.
    const Row rows[] = {
        {"door show and quiet hours",
         "// Door show\ntrigger = close, 1\ncondition = weekday, mo, tu, we, th, fr\n" + start +
             "// Quiet hours\ntrigger = close, 1\ncondition = hour, 9, 17\n" + stop,
         {"6 " + c +
          "\"Door show\" (line 2) on playback 1: on Monday at 9:00 with contact 1 closing, \"Door show\" "
          "leaves it running show 1 and this trigger leaves it stopped"}},
        {"no conditions: nothing to name",
         "trigger = midi_note_on, 5\n" + start + "trigger = midi_note_on, 5\naction = 1, load, 2\n",
         {"3 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "3 " + c +
              "\"Midi note 5 on\" (line 1) on playback 1: \"Midi note 5 on\" leaves it running show 1 and "
              "this "
              "trigger leaves it loaded show 2"}},
        {"other events",
         "trigger = midi_note_on, 5\n" + start + "trigger = midi_note_on, 6\n" + stop +
             "trigger = midi_note_off, 5\n" + stop + "trigger = close, 2\n" + stop + "trigger = open, 1\n" +
             stop + "trigger = qm370_rv, up\n" + stop,
         {}},
        {"different weekdays",
         "trigger = close, 1\ncondition = weekday, mo\n" + start +
             "trigger = close, 1\ncondition = weekday, "
             "tu, we\n" +
             stop,
         {}},
        {"hour ranges apart",
         "trigger = close, 1\ncondition = hour, 8, 10\n" + start +
             "trigger = close, 1\ncondition = hour, 11, "
             "12\n" +
             stop,
         {}},
        {"a wrapping hour range",
         "trigger = close, 1\ncondition = hour, 22, 2\n" + start +
             "trigger = close, 1\ncondition = hour, 1, "
             "23\n" +
             stop,
         {"4 " + c +
          "\"Contact 1 close\" (line 1) on playback 1: at 1:00 with contact 1 closing, \"Contact 1 close\" "
          "leaves it running show 1 and this trigger leaves it stopped"}},
        {"dates apart",
         "trigger = close, 1\ncondition = date, \"1 jan\", \"30 nov\"\n" + start +
             "trigger = close, 1\ncondition = date, \"dec\"\n" + stop,
         {}},
        {"dates across the year's end",
         "trigger = poweron\ncondition = date, \"1 dec\", \"31 jan\"\n" + start +
             "trigger = poweron\ncondition = date, \"15\", \"20\"\n" + stop,
         {"4 " + c +
          "\"Power on\" (line 1) on playback 1: on 15 January, \"Power on\" leaves it running show 1 and "
          "this "
          "trigger leaves it stopped"}},
        {"weekday, date and hour",
         "trigger = poweron\ncondition = weekday, sa, su\ncondition = date, \"24 dec\"\n" + start +
             "trigger = poweron\ncondition = hour, 20, 22\n" + stop,
         {"5 " + c +
          "\"Power on\" (line 1) on playback 1: on Saturday 24 December at 20:00, \"Power on\" leaves it "
          "running show 1 and this trigger leaves it stopped"}},
        {"a weekday on the leap day",
         "trigger = poweron\ncondition = weekday, su\n" + start +
             "trigger = poweron\ncondition = date, \"29 feb\"\n" + stop,
         {"4 " + c +
          "\"Power on\" (line 1) on playback 1: on Sunday 29 February, \"Power on\" leaves it running show 1 "
          "and this trigger leaves it stopped"}},
        {"contradicting inputs",
         "trigger = close, 1\ncondition = closed, 2\n" + start + "trigger = close, 1\ncondition = open, 2\n" +
             stop,
         {}},
        {"inputs of both, the event's own first",
         "trigger = open, 3\ncondition = closed, 2\ncondition = dmx_off, 12\n" + start +
             "trigger = open, 3\ncondition = open, 3\ncondition = dmx_on, 7\ncondition = closed, 1\n" + stop,
         {"5 " + c +
          "\"Contact 3 open\" (line 1) on playback 1: with contact 3 opening, contact 1 closed, contact 2 "
          "closed, DMX channel 7 on and DMX channel 12 off, \"Contact 3 open\" leaves it running show 1 and "
          "this trigger leaves it stopped"}},
        {"a DMX event",
         "trigger = dmx_off, 7\n" + start + "trigger = dmx_off, 7\ncondition = dmx_off, 7\n" + stop,
         {"3 " + c +
          "\"DMX channel 7 off\" (line 1) on playback 1: with DMX channel 7 switching off, \"DMX channel 7 "
          "off\" leaves it running show 1 and this trigger leaves it stopped"}},
        {"the same state",
         "trigger = close, 1\n" + start + "trigger = close, 1\naction = 1, load, 4\n" + start +
             "trigger = close, 1\naction = 1, stop\n" + stop + "trigger = close, 1\naction = 1, start, 3\n" +
             stop,
         {"3 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "6 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "6 " + c +
              "\"Contact 1 close\" (line 3) and 1 other trigger on playback 1: with contact 1 closing, "
              "\"Contact 1 "
              "close\" leaves it running show 1 and this trigger leaves it stopped",
          "9 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "9 " + c +
              "\"Contact 1 close\" (line 3) and 1 other trigger on playback 1: with contact 1 closing, "
              "\"Contact 1 "
              "close\" leaves it running show 1 and this trigger leaves it stopped"}},
        {"holds, restarts and continues set nothing",
         "trigger = close, 1\n" + start + "trigger = close, 1\naction = 1, hold\naction = 1, restart\n" +
             "trigger = close, 1\naction = 1, continue\n",
         {"3 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "6 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order"}},
        {"a hold after a start is part of the state",
         "trigger = close, 1\n" + start + "trigger = close, 1\naction = 1, loop, 1\naction = 1, hold\n" +
             "trigger = close, 1\naction = 1, hold\n" + start,
         {"3 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "3 " + c +
              "\"Contact 1 close\" (line 1) on playback 1: with contact 1 closing, \"Contact 1 close\" "
              "leaves it "
              "running show 1 and this trigger leaves it held show 1",
          "6 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "6 " + c +
              "\"Contact 1 close\" (line 3) on playback 1: with contact 1 closing, \"Contact 1 close\" "
              "leaves it "
              "held show 1 and this trigger leaves it running show 1"}},
        {"held from running or looping is one state",
         "trigger = close, 1\n" + start +
             "action = 1, hold\ntrigger = close, 1\naction = 1, loop, 1\n"
             "action = 1, hold\n",
         {"4 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order"}},
        {"clock triggers at the same time",
         "trigger = clock, \"9h30:0\"\n" + start + "trigger = clock, \"30:0\"\n" + stop +
             "trigger = clock, \"10h30:0\"\naction = 1, loop, 2\n" + "trigger = clock, \"10h30:5\"\n" + stop +
             "trigger = clock, \"9h31:0\"\n" + stop,
         {"3 " + c +
              "\"At 9:30:0 (h:m:s)\" (line 1) on playback 1: at 9:30, \"At 9:30:0 (h:m:s)\" leaves it "
              "running show 1 and this trigger leaves it stopped",
          "5 " + c +
              "\"Every hour at 30:0 (m:s)\" (line 3) on playback 1: at 10:30, \"Every hour at 30:0 (m:s)\" "
              "leaves "
              "it stopped and this trigger leaves it looping show 2"}},
        {"every hour, with seconds and an hour range",
         "trigger = clock, \"30:5\"\ncondition = hour, 22, 2\n" + start + "trigger = clock, \"30:5\"\n" +
             stop,
         {"4 " + c +
          "\"Every hour at 30:5 (m:s)\" (line 1) on playback 1: at 0:30:05, \"Every hour at 30:5 (m:s)\" "
          "leaves it running show 1 and this trigger leaves it stopped"}},
        {"the nearest of several, the others counted",
         "// A\ntrigger = close, 1\n" + start + "// B\ntrigger = close, 1\naction = 1, start, 2\n" +
             "// C\ntrigger = close, 1\ncondition = weekday, mo\n" + start + "// D\ntrigger = close, 1\n" +
             stop + "// E\ntrigger = close, 1\ncondition = weekday, tu\n" + start,
         {"5 [same-event] trigger has the same event and conditions as the trigger on line 2: both act, in "
          "file order",
          "5 " + c +
              "\"A\" (line 2) on playback 1: with contact 1 closing, \"A\" leaves it running show 1 and this "
              "trigger "
              "leaves it running show 2",
          "8 " + c +
              "\"B\" (line 5) on playback 1: on Monday with contact 1 closing, \"B\" leaves it running show "
              "2 and "
              "this trigger leaves it running show 1",
          "12 [same-event] trigger has the same event and conditions as the trigger on line 2: both act, in "
          "file order",
          "12 " + c +
              "\"C\" (line 8) and 2 other triggers on playback 1: on Monday with contact 1 closing, \"C\" "
              "leaves "
              "it running show 1 and this trigger leaves it stopped",
          "15 " + c +
              "\"D\" (line 12) and 1 other trigger on playback 1: on Tuesday with contact 1 closing, \"D\" "
              "leaves "
              "it stopped and this trigger leaves it running show 1"}},
        {"each playback",
         "trigger = qm370_rv, 3\naction = 2, start, 1\naction = 1, start, 1\n" +
             std::string("trigger = qm370_rv, 3\naction = 3, stop\naction = 2, stop\naction = 1, load, 1\n"),
         {"4 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "4 " + c +
              "\"QM370RV button '3'\" (line 1) on playback 1: \"QM370RV button '3'\" leaves it running show "
              "1 and this "
              "trigger leaves it loaded show 1",
          "4 " + c +
              "\"QM370RV button '3'\" (line 1) on playback 2: \"QM370RV button '3'\" leaves it running show "
              "1 and this "
              "trigger leaves it stopped"}},
        {"custom triggers with the same text and parameters",
         "trigger = \"Show\", go\n" + start + "trigger = \"Show\", stop\n" + stop +
             "trigger = \"Show\", go\n" + stop,
         {"5 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "5 " + c +
              "\"Show, go\" (line 1) on playback 1: \"Show, go\" leaves it running show 1 and this trigger "
              "leaves "
              "it stopped"}},
        {"a trigger that never fires conflicts with nothing",
         "trigger = close, 1\ncondition = closed, 9\n" + start + "trigger = close, 1\ncondition = open, 1\n" +
             stop + "trigger = close, 1\n" + stop,
         {"1 [never-fires] trigger never fires: its condition \"Contact 9 is closed\" never holds",
          "2 [never-holds] condition never holds: contact 9 is outside 1-4",
          "4 [never-fires] trigger never fires: its event closes contact 1 and its condition \"Contact 1 is "
          "open\" needs it open"}},
        {"the same event and conditions: both rules",
         "trigger = close, 1\ncondition = hour, 3\n" + start + "trigger = close, 1\ncondition = hour, 3\n" +
             stop,
         {"4 [same-event] trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file order",
          "4 " + c +
              "\"Contact 1 close\" (line 1) on playback 1: at 3:00 with contact 1 closing, \"Contact 1 "
              "close\" "
              "leaves it running show 1 and this trigger leaves it stopped"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Problems(row.text), row.problems);
    }
}

} // namespace

namespace {

// Thousands of triggers of one event, counted together where their conditions are alike:
// each one's conflict names the trigger and count that comparing it with every earlier
// one gives.
TEST(ProblemFinderTest, ConflictsAmongManyTriggersAsEveryPairGives) {
    // What the test itself knows of a trigger it writes, kept apart from the finder so that the
    // expected conflicts do not depend on the code under test.
    struct Made {
        int line;
        // One bit for each hour, weekday and month in which the trigger can act. All 24, 7 and 12
        // bits are set to begin with, which is what having no such condition means.
        unsigned hours = 0xffffff, weekdays = 0x7f, months = 0xfff;
        // 1 asks for closed or on and 0 for open or off, as drawn below.
        int contact2 = -1, dmx3 = -1;      // needed state, -1 none
        std::map<int, std::string> states; // by playback
    };
    std::vector<Made> made;
    std::string text;
    // The line the next piece of text will stand on, starting from 1. Each line added to the text
    // needs its own step here, or all later triggers would be expected on the wrong line.
    int line = 1;
    // A fixed start value and a generator written out here give the same file on every run and
    // system, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on. The
        // result is taken from the upper half, since the lowest bits of such a generator repeat
        // after very few steps.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // The position in each table is the bit used in the masks. October is "okt", the spelling that
    // the files use; "oct" would be read as no month and the condition would hold all year.
    const char* const days[] = {"su", "mo", "tu", "we", "th", "fr", "sa"};
    const char* const months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                  "jul", "aug", "sep", "okt", "nov", "dec"};
    for (int i = 0; i < 2000; ++i) {
        Made m;
        m.line = line;
        text += "trigger = close, 1\n";
        ++line;
        if (next(3) == 0) { // an hour range, often wrapping
            const int a = static_cast<int>(next(24));
            // Drawn in a statement of its own, so the order of the two draws is fixed. Within one
            // expression it could differ between compilers, and so would the file.
            const int b = static_cast<int>(next(24));
            text += "condition = hour, " + std::to_string(a) + ", " + std::to_string(b) + "\n";
            // Emptied first, as only the hours of the range are set again. With a = 22 and b = 2
            // the second form of the test applies and sets 22, 23, 0, 1 and 2; with a = b a single
            // hour is set.
            m.hours = 0;
            for (int h = 0; h < 24; ++h)
                if (a <= b ? h >= a && h <= b : h >= a || h <= b)
                    m.hours |= 1u << h;
            ++line;
        }
        if (next(3) == 0) {
            // The day and the one two days later, counted round the week: 5 gives Friday and
            // Sunday. The two are never the same, so two bits are always set.
            const int d = static_cast<int>(next(7));
            text += std::string("condition = weekday, ") + days[d] + ", " + days[(d + 2) % 7] + "\n";
            m.weekdays = (1u << d) | (1u << ((d + 2) % 7));
            ++line;
        }
        if (next(4) == 0) {
            const int month = static_cast<int>(next(12));
            text += std::string("condition = date, \"") + months[month] + "\"\n";
            // A date that names just a month holds on all its days, so one bit is enough and no
            // days have to be compared.
            m.months = 1u << month;
            ++line;
        }
        if (next(4) == 0) {
            m.contact2 = static_cast<int>(next(2));
            text += m.contact2 ? "condition = closed, 2\n" : "condition = open, 2\n";
            ++line;
        }
        if (next(5) == 0) {
            m.dmx3 = static_cast<int>(next(2));
            text += m.dmx3 ? "condition = dmx_on, 3\n" : "condition = dmx_off, 3\n";
            ++line;
        }
        for (int playback = 1; playback <= 2; ++playback) {
            // One draw in four leaves this playback alone. A trigger for which that happens twice
            // has no actions at all; that finding is of another kind and is skipped below.
            const uint32_t kind = next(4);
            if (kind == 0)
                continue;
            const std::string show = std::to_string(next(2) + 1);
            const std::string p = std::to_string(playback);
            text += kind == 1   ? "action = " + p + ", stop\n"
                    : kind == 2 ? "action = " + p + ", start, " + show + "\n"
                                : "action = " + p + ", loop, " + show + "\n";
            // Written as the finding words it, so comparing two strings compares two states. The
            // show is added only to running and looping, because the brackets end before the plus:
            // a stop is "stopped" whatever show was drawn.
            m.states[playback] =
                kind == 1 ? "stopped" : (kind == 2 ? "running show " : "looping show ") + show;
            ++line;
        }
        made.push_back(m);
    }
    // Tells whether two triggers can act at one moment: they need an hour, a weekday and a month
    // in common and must not ask for opposite inputs. Weekday and month can be looked at
    // separately because every month has every weekday. A need of -1 fits either state.
    auto together = [](const Made& a, const Made& b) {
        return (a.hours & b.hours) && (a.weekdays & b.weekdays) && (a.months & b.months) &&
               (a.contact2 < 0 || b.contact2 < 0 || a.contact2 == b.contact2) &&
               (a.dmx3 < 0 || b.dmx3 < 0 || a.dmx3 == b.dmx3);
    };
    Lines expected;
    // The plain way: every trigger is compared with all earlier ones, about two million pairs. The
    // map goes through the playbacks in rising order, which is the order the conflicts of one
    // trigger are expected in.
    for (size_t j = 0; j < made.size(); ++j)
        for (const auto& [playback, state] : made[j].states) {
            int nearest = 0;
            int count = 0;
            for (size_t i = 0; i < j; ++i) {
                // No entry means that the earlier trigger leaves this playback alone, so there is
                // nothing to conflict with. An equal state is no conflict either.
                const auto other = made[i].states.find(playback);
                if (other == made[i].states.end() || other->second == state || !together(made[i], made[j]))
                    continue;
                // Overwritten by each later match, so after the loop it is the line of the last
                // one before this trigger, the nearest.
                nearest = made[i].line;
                ++count;
            }
            // The count includes the trigger that is named, so one less is the number of others
            // the warning speaks of.
            if (count > 0)
                expected.push_back(std::to_string(made[j].line) + " " + std::to_string(playback) + " " +
                                   std::to_string(nearest) + " " + std::to_string(count - 1) + " " + state);
        }
    // Makes sure that the drawn triggers do give plenty of conflicts; two short or empty lists
    // would match without showing much.
    ASSERT_GT(expected.size(), 1000u);
    Lines found;
    const LoadedText loaded = LoadText(text);
    for (const qvProblem& problem : qvFindProblems(loaded.views)) {
        if (problem.finding.kind != qvFinding::Conflict)
            continue;
        const std::string t(problem.finding.text.utf8_str());
        // The search text is 6 characters long, so this is the first digit. No trigger here has a
        // name, so the first "(line " is the one that the warning adds.
        const size_t at = t.find("(line ") + 6;
        const std::string nearest = t.substr(at, t.find(')', at) - at);
        // The closing bracket is part of the search because "and" also comes between inputs and
        // before "this trigger". The underscore is needed as "and" itself is a reserved word in
        // C++.
        const size_t and_ = t.find(") and ");
        // Without that part the named trigger is the only one, which is the 0 that count - 1 gives
        // above.
        const std::string others =
            and_ == std::string::npos ? "0" : t.substr(and_ + 6, t.find(' ', and_ + 6) - and_ - 6);
        const size_t on = t.find(" on playback ") + 13;
        const std::string playback = t.substr(on, t.find(':', on) - on);
        // The state runs to the end of the text, so everything after these 23 characters is taken.
        // The search goes from the back, past the state of the other trigger.
        const std::string state = t.substr(t.rfind("this trigger leaves it ") + 23);
        found.push_back(std::to_string(problem.finding.line) + " " + playback + " " + nearest + " " + others +
                        " " + state);
    }
    // Both lists hold line, playback, nearest line, number of others and state in that order, and
    // the conflicts have to come in file order too.
    EXPECT_EQ(found, expected);
}

} // namespace
