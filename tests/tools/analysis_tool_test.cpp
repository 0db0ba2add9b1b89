// check's problem rules, agenda and simulate, through the real executable.
#include "testhelpers.h"

#include <wx/datetime.h>

#include <algorithm>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

// What one run of the tool leaves behind for a test to judge. The tests below expect status 0 when
// there is nothing to report, 1 for a file that does not exist, 2 when warnings or reader errors
// were printed, and 64 for wrong usage.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool through the shell with its two streams sent to the files "out" and "err" in dir,
// then reads both back. Each call overwrites those files, but a ToolRun holds its own copy of the
// text, so an earlier result stays valid. A test must not use these two names for its own input.
ToolRun Tool(const TempDir& dir, const std::vector<std::string>& args) {
#ifdef _WIN32
    // RunProgram already returns the exit code itself here, so nothing has to be decoded as in the
    // other branch.
    const int code = RunProgram(TRIGGERTOOL_PATH, args, dir.Path("out"), dir.Path("err"));
    return ToolRun{code, ReadBytes(dir.Path("out")), ReadBytes(dir.Path("err"))};
#else
    // Each argument goes in single quotes, so that "2026-12-19 19:30:00" reaches the tool as one
    // argument and the double quotes and spaces in it survive. The quoting has no escape: an
    // argument or directory name with a single quote in it would end it early.
    std::string command = TRIGGERTOOL_PATH;
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    // The streams go to separate files because the tests check them apart: answers belong on
    // stdout, warnings and usage errors on stderr.
    command += " >'" + std::string(dir.Path("out").utf8_str()) + "' 2>'" +
               std::string(dir.Path("err").utf8_str()) + "'";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so that is checked first. It has to be
    // EXPECT: ASSERT returns without a value, which a function returning ToolRun cannot do.
    EXPECT_TRUE(WIFEXITED(status));
    return ToolRun{WEXITSTATUS(status), ReadBytes(dir.Path("out")), ReadBytes(dir.Path("err"))};
#endif
}

// Counts line ends, not pieces of text: a last line without its '\n' is not counted. A test that
// expects one line therefore also checks that the message ends properly.
size_t Lines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(CheckProblemsTest, EachRuleAsAWarningWithItsName) {
    TempDir dir;
    const std::string path =
        std::string(dir.Write("trigger.txt",
                              "// Opening\n"                   // 1
                              "trigger = clock, \"19h30:0\"\n" // 2: never-fires
                              "condition = weekday, mo, fri\n" // 3: not-understood
                              "condition = hour, 20, 23\n"     // 4
                              "action = 1, strat, 3\n"         // 5: not-understood
                              "\n"                             // 6
                              "trigger = close, 3\n"           // 7: never-fires, no-actions
                              "condition = date, \"31 apr\"\n" // 8: never-holds
                              "\n"                             // 9
                              "trigger = midi_note_on, 200\n"  // 10: out-of-range
                              "action = 9, load, 2\n"          // 11: out-of-range
                              "trigger = midi_note_on, 200\n"  // 12: out-of-range, same-event
                              "action = 1, stop\n"             // 13
                              "trigger = \"a,b\", c\n"         // 14: saved-differently, not-read-back
                              "action = 1, stop\n"             // 15
                              "//" +
                                  std::string(128, 'x') +
                                  "\n"                  // 16: saved-differently
                                  "trigger = poweron\n" // 17: line-too-long, not-read-back
                                  "action = 1, stop\n")
                        .utf8_str()); // 18
    // The clock time 19:30:00 lies before the hours 20 to 23, so the first trigger can never fire.
    // The second has two faults at once: it has no actions, and its only condition names 31 April.
    const ToolRun run = Tool(dir, {"check", path});
    // Warnings alone are enough for status 2; the file was read to its end without a syntax error.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::string w = path + ":";
    // The name line is "//" and 128 letters, 130 characters in all. Saving puts a space after the
    // slashes, which makes 131, and reading cuts after 130, so one letter is lost. That is why the
    // name that reads back is substr(1), 127 letters long.
    const std::string x128(128, 'x');
    // The whole of stderr is compared at once, so the order counts too: warnings go by line, and a
    // line with two of them, such as 7, 12, 14 or 17, has them in a fixed order.
    EXPECT_EQ(
        run.err,
        w +
            "2:1: warning: trigger never fires: its clock time 19:30:00 lies outside its hour conditions "
            "[never-fires]\n" +
            w + "3:1: warning: unknown day \"fri\" is dropped [not-understood]\n" + w +
            "5:1: warning: unknown action \"strat\" is read as Load [not-understood]\n" + w +
            "7:1: warning: trigger never fires: its condition \"Date is April 31\" never holds "
            "[never-fires]\n" +
            w + "7:1: warning: trigger has no actions [no-actions]\n" + w +
            "8:1: warning: condition never holds: day 31 does not exist in April [never-holds]\n" + w +
            "10:1: warning: MIDI number 200 is outside 0-127 [out-of-range]\n" + w +
            "11:1: warning: playback 9 is outside 1-4 [out-of-range]\n" + w +
            "12:1: warning: MIDI number 200 is outside 0-127 [out-of-range]\n" + w +
            "12:1: warning: trigger has the same event and conditions as the trigger on line 10: both act, "
            "in file order [same-event]\n" +
            w + "14:1: warning: record is saved as \"trigger = a,b,  c\" [saved-differently]\n" + w +
            "14:1: warning: saved as \"trigger = a,b,  c\", the record reads back as \"a, b\" "
            "[not-read-back]\n" +
            w + "16:1: warning: name line is saved as \"// " + x128 + "\" [saved-differently]\n" + w +
            "17:1: warning: saved line is 131 characters long; reading cuts it after 130 [line-too-long]\n" +
            w + "17:1: warning: saved as \"// " + x128 +
            "\\r\\ntrigger = poweron\", the record reads back as \"" + x128.substr(1) +
            " (Power on)\" [not-read-back]\n");
}

// What must not be reported: a wrapping hour range, 29 February, a weekday with a date,
// an every-hour clock within its hours, the same event under other conditions.
TEST(CheckProblemsTest, SoundFileHasNoProblems) {
    TempDir dir;
    // The values sit on the edges of what is allowed. 1:00 lies within the hours 22 to 2, which
    // run past midnight. The hourly 30:0 has two hour conditions, 23 to 0 and 0, and both can hold
    // at 0:30. MIDI number 127, contact 4 and playback 4 are the last ones in their ranges.
    const std::string path =
        std::string(dir.Write("trigger.txt", "\r\n// Night\r\ntrigger = clock, \"1h0:0\"\r\ncondition = "
                                             "hour, 22, 2\r\naction = 1, start, 1\r\n"
                                             "\r\ntrigger = clock, \"30:0\"\r\ncondition = hour, 23, "
                                             "0\r\ncondition = hour, 0\r\naction = 1, stop\r\n"
                                             "\r\ntrigger = poweron\r\ncondition = date, \"29 "
                                             "feb\"\r\ncondition = weekday, su\r\naction = 4, loop, 99\r\n"
                                             "\r\ntrigger = poweron\r\ncondition = date, \"1 dec\", \"31 "
                                             "jan\"\r\ncondition = date, \"jan\"\r\n"
                                             "action = 4, hold\r\n"
                                             "\r\ntrigger = close, 4\r\ncondition = closed, 4\r\ncondition = "
                                             "open, 1\r\naction = 2, continue\r\n"
                                             "\r\ntrigger = midi_control, 127\r\naction = 3, restart\r\n"
                                             "\r\ntrigger = dmx_on, 512\r\ncondition = dmx_on, "
                                             "512\r\ncondition = dmx_off, 1\r\naction = 3, hold\r\n"
                                             "\r\ntrigger = qm370_rv, store\r\naction = 2, stop\r\n")
                        .utf8_str());
    // Nothing is reported; without --from it says that power cuts were not looked at
    // (the file has clock and power-on triggers), and rightly: from a date, one shows.
    const ToolRun run = Tool(dir, {"check", path});
    // The remark about power cuts is no warning: it goes to stderr, yet the status stays 0.
    EXPECT_EQ(run.err, "triggertool: power cuts are checked only with --from YYYY-MM-DD\n");
    EXPECT_EQ(run.status, 0);
    const ToolRun dated = Tool(dir, {"check", path, "--from", "2027-01-04"});
    EXPECT_EQ(dated.err, path + ":3:1: warning: after a power cut from 00:00 to 00:30 on 2027-01-04, power-on "
                                "leaves playback 1 stopped though the schedule has it running show 1 [power-cut]\n");
    EXPECT_EQ(dated.status, 2);
}

// Shared by the two agenda tests that follow, whose expected texts and line counts depend on each
// trigger here. The one for 31 April and the one for a closing contact must never show up: the
// first has no day to fire on, the second has no time.
const char Agenda[] = "// Doors\n"
                      "trigger = clock, \"18h0:0\"\n"
                      "condition = weekday, fr, sa\n"
                      "action = 1, load, 2\n"
                      "action = 1, start, 2\n"
                      "trigger = clock, \"0:0\"\n" // every hour
                      "condition = hour, 23, 0\n"
                      "condition = closed, 2\n"
                      "condition = dmx_on, 5\n"
                      "action = 2, stop\n"
                      "trigger = clock, \"0h0:0\"\n"
                      "condition = date, \"31 dec\", \"1 jan\"\n"
                      "trigger = clock, \"12h0:0\"\n"
                      "condition = date, \"29 feb\"\n"
                      "action = 3, start, 9\n"
                      "trigger = clock, \"18h0:0\"\n"
                      "condition = date, \"31 apr\"\n" // never holds
                      "action = 4, stop\n"
                      "trigger = clock, \"18h0:0\"\n"
                      "action = 4, hold\n"
                      "trigger = close, 2\n"
                      "action = 1, stop\n";

TEST(AgendaTest, AcrossTheYearsEnd) {
    TempDir dir;
    const std::string path = std::string(dir.Write("trigger.txt", Agenda).utf8_str());
    // The first day counts as one of the four, so the span is 30 December to 2 January and takes
    // in both days of the "31 dec" to "1 jan" condition.
    const ToolRun run = Tool(dir, {"agenda", path, "--from", "2027-12-30", "--days", "4"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The hour condition is settled by the time of the entry and is not repeated. Contact 2 and
    // DMX channel 5 cannot be known from a date, so the entry is listed with them after "if".
    const std::string hourly = "  Every hour at 0:0 (m:s)  if Contact 2 is closed; DMX channel 5 is on\n"
                               "    Stop playback 2\n";
    const std::string doors =
        "  Doors (At 18:0:0 (h:m:s))\n    Load show 2 on playback 1\n    Start show 2 on playback 1\n";
    const std::string hold = "  At 18:0:0 (h:m:s)\n    Hold playback 4\n";
    // A trigger without actions still fires, so it gets its entry, with "(no actions)" in place of
    // the action lines.
    const std::string midnight = "  At 0:0:0 (h:m:s)\n    (no actions)\n";
    // Entries go by time, and those of one moment in file order: at 0:00 the hourly trigger comes
    // before the midnight one, and at 18:00 Doors before the hold. Doors appears on Friday and
    // Saturday only.
    EXPECT_EQ(run.out, "2027-12-30 Thu 00:00:00" + hourly + "2027-12-30 Thu 18:00:00" + hold +
                           "2027-12-30 Thu 23:00:00" + hourly + "2027-12-31 Fri 00:00:00" + hourly +
                           "2027-12-31 Fri 00:00:00" + midnight + "2027-12-31 Fri 18:00:00" + doors +
                           "2027-12-31 Fri 18:00:00" + hold + "2027-12-31 Fri 23:00:00" + hourly +
                           "2028-01-01 Sat 00:00:00" + hourly + "2028-01-01 Sat 00:00:00" + midnight +
                           "2028-01-01 Sat 18:00:00" + doors + "2028-01-01 Sat 18:00:00" + hold +
                           "2028-01-01 Sat 23:00:00" + hourly + "2028-01-02 Sun 00:00:00" + hourly +
                           "2028-01-02 Sun 18:00:00" + hold + "2028-01-02 Sun 23:00:00" + hourly);
}

TEST(AgendaTest, LeapDaysAndTenYears) {
    TempDir dir;
    const std::string path = std::string(dir.Write("trigger.txt", Agenda).utf8_str());
    // Options are accepted with "=" as well as with the value as the next argument; the other runs
    // here use the second form.
    ToolRun run = Tool(dir, {"agenda", path, "--from=2028-02-29", "--days=1"});
    EXPECT_NE(run.out.find("2028-02-29 Tue 12:00:00  At 12:0:0 (h:m:s)\n    Start show 9 on playback 3\n"),
              std::string::npos)
        << run.out;
    // These two days are 28 February and 1 March of a year that is not a leap year. A trigger for
    // 29 February must not slip to either of them.
    run = Tool(dir, {"agenda", path, "--from", "2027-02-28", "--days", "2"});
    EXPECT_EQ(run.out.find("12:00:00"), std::string::npos) << run.out;
    // 3660 days from 2028-03-01 end with 2038-03-08, and hold two leap days (2032, 2036).
    run = Tool(dir, {"agenda", path, "--from", "2028-03-01", "--days", "3660"});
    EXPECT_EQ(run.status, 0);
    size_t leapDays = 0;
    // The search position is assigned inside the condition, and ++at then steps past the start of
    // the match. Without that step the same entry would be found again without end.
    for (size_t at = 0; (at = run.out.find("12:00:00  At 12:0:0", at)) != std::string::npos; ++at)
        ++leapDays;
    EXPECT_EQ(leapDays, 2u);
    EXPECT_NE(run.out.find("2032-02-29 Sun 12:00:00"), std::string::npos);
    EXPECT_NE(run.out.find("2036-02-29 Fri 12:00:00"), std::string::npos);
    // The last entry of the longest span allowed. Comparing the end of the output shows that
    // nothing was cut off and that no further day follows.
    const std::string last =
        "2038-03-08 Mon 23:00:00  Every hour at 0:0 (m:s)  if Contact 2 is closed; DMX channel 5 "
        "is on\n    Stop playback 2\n";
    // The subtraction in the next check is unsigned: with an output shorter than the expected end
    // it would wrap to a huge position and substr would throw. So the test stops here in that
    // case.
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
    // Per day two hourly firings and the 18:00 hold (two lines each); Doors on every Friday
    // and Saturday (three lines), counted here with the toolkit's calendar; 20 turns of the
    // year (two lines) and the two leap days.
    size_t doors = 0;
    // The end of the loop is the day after the last one of the span. Each comparison adds 1 for a
    // Friday or Saturday and 0 for another day, so the expected number comes from wxWidgets'
    // calendar and not from the tool's own.
    for (wxDateTime day(1, wxDateTime::Mar, 2028); day < wxDateTime(9, wxDateTime::Mar, 2038);
         day += wxDateSpan::Day())
        doors += day.GetWeekDay() == wxDateTime::Fri || day.GetWeekDay() == wxDateTime::Sat;
    // The fixed part is 3660 days with three entries of two lines, 21960 lines. The span has ten
    // turns of the year, each with a midnight entry on 31 December and on 1 January, hence 20
    // entries of two lines. Each leap day adds one entry of two lines.
    EXPECT_EQ(Lines(run.out), 3660u * 3 * 2 + doors * 3 + 20 * 2 + 2 * 2);
}

TEST(AgendaTest, NothingInRangeAndBadUsage) {
    TempDir dir;
    const std::string path =
        std::string(dir.Write("trigger.txt", "trigger = clock, \"9h0:0\"\ncondition = date, \"25 dec\"\n"
                                             "action = 1, stop\n")
                        .utf8_str());
    // 300 days from 26 December 2026 end on 21 October 2027, so no 25 December lies in the span.
    // An empty agenda is a valid answer: status 0 and nothing on either stream.
    ToolRun run = Tool(dir, {"agenda", path, "--from", "2026-12-26", "--days", "300"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // From today by default, for 7 days.
    run = Tool(dir, {"agenda",
                     dir.Write("every.txt", "trigger = clock, \"9h0:0\"\naction = 1, stop\n").ToStdString()});
    // Seven days with one firing each, and two lines for each firing: its heading and its action.
    EXPECT_EQ(Lines(run.out), 14u);
    EXPECT_EQ(run.out.substr(0, 10), wxDateTime::Today().FormatISODate().ToStdString());
    // The numbers 0 and 3661 lie just outside the allowed 1 to 3660. The others are a number with
    // a letter after it, a day that does not exist, a date in the wrong form, an option without
    // its value, an option of another command, and no file or two files.
    const std::vector<std::vector<std::string>> bad = {{"agenda", path, "--days", "0"},
                                                       {"agenda", path, "--days", "3661"},
                                                       {"agenda", path, "--days", "7x"},
                                                       {"agenda", path, "--from", "2027-02-29"},
                                                       {"agenda", path, "--from", "27-1-1"},
                                                       {"agenda", path, "--from"},
                                                       {"agenda", path, "--at", "2026-01-01 00:00:00"},
                                                       {"agenda"},
                                                       {"agenda", path, path}};
    for (const auto& args : bad) {
        SCOPED_TRACE(args.back());
        run = Tool(dir, args);
        // Wrong usage has a status of its own, 64, which a caller can tell from a missing file (1)
        // and from a file with something to report (2).
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
        // rfind with position 0 can match only at the very start, so this checks that the message
        // begins with the tool's name.
        EXPECT_EQ(run.err.rfind("triggertool: ", 0), 0u) << run.err;
    }
    EXPECT_EQ(Tool(dir, {"agenda", dir.Path("none.txt").ToStdString()}).status, 1);
    // A reader error is printed as by the other commands, and the agenda of what was read follows.
    run = Tool(dir,
               {"agenda", dir.Write("bad.txt", "trigger = clock, \"9h0:0\"\naction = 1 stop\n").ToStdString(),
                "--from", "2026-01-01", "--days", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "2026-01-01 Thu 09:00:00  At 9:0:0 (h:m:s)\n    (no actions)\n");
    EXPECT_EQ(run.err, dir.Path("bad.txt").ToStdString() + ":2:12: syntax error\n");
}

// Dates have four digits of year: an agenda may run to 9999-12-31 and no further.
TEST(AgendaTest, ASpanEndsByTheLastDate) {
    TempDir dir;
    const std::string path(
        dir.Write("trigger.txt", "trigger = clock, \"9h0:0\"\naction = 1, stop\n").utf8_str());
    // The rows come in pairs around the limit. One day from 9999-12-31 ends on the last date and
    // is accepted, two days are refused; from 9999-12-30 the same step lies between two and three.
    // The last row takes the longest span from the first date, where the limit does not matter.
    struct Case {
        const char* from;
        const char* days;
        int status;
        const char* out; // the first line, or the usage error
    } cases[] = {
        {"9999-12-31", "1", 0, "9999-12-31 Fri 09:00:00  At 9:0:0 (h:m:s)\n"},
        {"9999-12-30", "2", 0, "9999-12-30 Thu 09:00:00  At 9:0:0 (h:m:s)\n"},
        {"9999-12-31", "2", 64,
         "triggertool: --days: 2 days from 9999-12-31 go past 9999-12-31, the last date\n"},
        {"9999-12-30", "3", 64,
         "triggertool: --days: 3 days from 9999-12-30 go past 9999-12-31, the last date\n"},
        {"9990-01-01", "3660", 64,
         "triggertool: --days: 3660 days from 9990-01-01 go past 9999-12-31, the last date\n"},
        {"0001-01-01", "3660", 0, "0001-01-01 Mon 09:00:00  At 9:0:0 (h:m:s)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.days);
        // days is kept as text in the table because it is passed on as an argument unchanged.
        const ToolRun run = Tool(dir, {"agenda", path, "--from", c.from, "--days", c.days});
        EXPECT_EQ(run.status, c.status);
        if (c.status == 0) {
            // Only the first line is compared, with its line end, since the row of 3660 days
            // prints far more than the table holds.
            EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), c.out);
            // A date after the last one would be written with five digits of year; none may appear
            // anywhere in the output.
            EXPECT_EQ(run.out.find("10000-"), std::string::npos);
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.out, "");
            // In the rows with status 64 the field out holds the message expected on stderr.
            EXPECT_EQ(run.err, c.out);
        }
    }
}

// Three triggers wait for the same contact, so one event puts all three to the test, each with
// other conditions. The third has a condition on contact 3 itself, which the closing of that
// contact settles. The last one is an hourly clock trigger limited to December.
const char Simulated[] = "// Alarm\n"
                         "trigger = close, 3\n" // 2
                         "condition = hour, 19, 21\n"
                         "condition = open, 1\n"
                         "condition = dmx_on, 7\n"
                         "action = 1, start, 5\n"
                         "action = 2, stop\n"
                         "trigger = close, 3\n" // 8
                         "condition = weekday, mo\n"
                         "condition = closed, 2\n"
                         "action = 1, stop\n"
                         "trigger = close, 3\n" // 12
                         "condition = closed, 3\n"
                         "trigger = clock, \"30:0\"\n" // 14
                         "condition = date, \"dec\"\n"
                         "action = 4, hold\n";

// Takes the same file through the answers a simulation can give: "fires" when all conditions are
// known to hold, "may fire" when none fails but some depend on inputs not given, "blocked" when at
// least one fails, and "nothing fires" when no trigger waits for the event.
TEST(SimulateTest, FiresMayFireAndBlocked) {
    TempDir dir;
    const std::string path = std::string(dir.Write("trigger.txt", Simulated).utf8_str());
    // 19 December 2026 is a Saturday and no inputs are given. The first trigger has its hour but
    // hangs on contact 1 and DMX channel 7. The second already fails on Monday, so contact 2, also
    // unknown, is not mentioned.
    ToolRun run = Tool(dir, {"simulate", path, "--at", "2026-12-19 19:30:00", "close:3"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "may fire: Alarm (Contact 3 close) (if Contact 1 is open; DMX channel 7 is on)\n"
                       "    Start show 5 on playback 1\n    Stop playback 2\n"
                       "blocked: Contact 3 close (by Day is Monday)\n"
                       "fires: Contact 3 close\n    (no actions)\n");
    // Now it is a Monday, and the inputs settle what was open before. open:1 and dmx_on:7 let the
    // first trigger fire, while open:2 contradicts the second one's closed contact.
    run = Tool(dir, {"simulate", path, "--at", "2026-12-21 19:30:00", "close:3", "--input", "open:1",
                     "--input", "dmx_on:7", "--input", "open:2"});
    EXPECT_EQ(run.out, "fires: Alarm (Contact 3 close)\n    Start show 5 on playback 1\n    Stop playback 2\n"
                       "blocked: Contact 3 close (by Contact 2 is closed)\n"
                       "fires: Contact 3 close\n    (no actions)\n");
    // The hours 19 to 21 end with 21:59, so 22:00 is too late. The first trigger fails on the hour
    // and on contact 1, and both reasons are listed; DMX channel 7 is merely unknown and is left
    // out. Options may stand on either side of the event.
    run = Tool(dir, {"simulate", path, "--at", "2026-12-21 22:00:00", "--input", "closed:1", "close:3",
                     "--input", "closed:2"});
    EXPECT_EQ(run.out, "blocked: Alarm (Contact 3 close) (by Hour from 19 to 21; Contact 1 is open)\n"
                       "fires: Contact 3 close\n    Stop playback 1\n"
                       "fires: Contact 3 close\n    (no actions)\n");
    // The event "clock" takes its time from --at: 23:30:00 matches the hourly 30:0, and the date
    // lies in December.
    run = Tool(dir, {"simulate", path, "--at", "2026-12-31 23:30:00", "clock"});
    EXPECT_EQ(run.out, "fires: Every hour at 30:0 (m:s)\n    Hold playback 4\n");
    // An hour later the minutes still match but the date is in January. The trigger is reported as
    // blocked, because its event did occur; only its condition fails.
    run = Tool(dir, {"simulate", path, "--at", "2027-01-01 00:30:00", "clock"});
    EXPECT_EQ(run.out, "blocked: Every hour at 30:0 (m:s) (by Date is December every day)\n");
    // None of these events is waited for by a trigger in the file: another contact, the same
    // contact opening, other kinds of events. Such triggers are not even listed as blocked.
    // custom:close shows that the word "close" in a custom event does not match the contact
    // triggers.
    for (const char* event :
         {"close:4", "open:3", "poweron", "midi_note_on:3", "button:up", "custom:close"}) {
        SCOPED_TRACE(event);
        run = Tool(dir, {"simulate", path, "--at", "2026-12-31 23:31:00", event});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "nothing fires\n");
    }
}

TEST(SimulateTest, BadUsageSaysWhatIsWrong) {
    TempDir dir;
    const std::string path = std::string(dir.Write("trigger.txt", Simulated).utf8_str());
    // Each row pairs the arguments with the complete message, so a change of wording in the tool
    // has to be made here too. The messages name the argument at fault and, in several rows, the
    // form that would be accepted.
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"simulate", path, "--at", "2026-02-30 10:00:00", "poweron"},
         "triggertool: --at: \"2026-02-30 10:00:00\" is not a date and time YYYY-MM-DD HH:MM:SS\n"},
        {{"simulate", path, "--at", "2026-12-01", "poweron"},
         "triggertool: --at: \"2026-12-01\" is not a date and time YYYY-MM-DD HH:MM:SS\n"},
        {{"simulate", path, "--at", "2026-12-01 10:00:00", "power"},
         "triggertool: unknown event \"power\"\n"},
        {{"simulate", path, "--at", "2026-12-01 10:00:00", "close:x"},
         "triggertool: event \"close:x\" needs a number: close:N\n"},
        {{"simulate", path, "--at", "2026-12-01 10:00:00", "button:13"},
         "triggertool: unknown button \"13\" (1-12, up, down, out or store)\n"},
        {{"simulate", path, "--at", "2026-12-01 10:00:00", "poweron", "--input", "shut:1"},
         "triggertool: --input: unknown input state \"shut:1\" (closed:N, open:N, dmx_on:N or dmx_off:N)\n"},
        {{"simulate", path, "poweron"}, "triggertool: simulate needs --at \"YYYY-MM-DD HH:MM:SS\"\n"},
    };
    for (const auto& [args, err] : rows) {
        SCOPED_TRACE(args.back());
        const ToolRun run = Tool(dir, args);
        EXPECT_EQ(run.status, 64);
        // Nothing may reach stdout on wrong usage, or a caller that redirects it would take the
        // text for an answer.
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, err);
    }
    // The arguments are all in order here, so the missing file is what gets reported, with status
    // 1 and not 64.
    const ToolRun missing =
        Tool(dir, {"simulate", dir.Path("none.txt").ToStdString(), "--at", "2026-12-01 10:00:00", "poweron"});
    EXPECT_EQ(missing.status, 1);
}

// Each playback's states, line by line: the hour ranges and dates of power-on triggers,
// what each action does, the 400 years before the span, and one line for a moment.
TEST(TimelineTest, EachPlaybacksStates) {
    // Each row is one file and the complete timeline expected for it. In the first, the doors
    // close at 17:30 but the power-on trigger's hours 9 to 17 last until 17:59, so from 17:30 to
    // 18:00 a power cut would bring the show back. The line at 18:00 is there because the power-on
    // state changes, though the schedule's does not.
    struct Case {
        const char* name;
        const char* file;
        // The first line of a playback shows what earlier days left, so this date decides how far
        // back the tool has to look. The calendar repeats exactly after 400 years, so a condition
        // on date and weekday together that can be met at all is met within that time.
        const char* from;
        const char* days;
        // A line ends in "differs" only where one of the two states is playing and the other is
        // not the same. Held against stopped, and stopped against loaded, are not marked; held
        // against looping is. The text is empty when no clock or power-on trigger acts on a
        // playback.
        const char* out;
    } cases[] = {
        {"the doors",
         "// Open doors\ntrigger = clock, \"9h0:0\"\naction = 1, loop, 2\n"
         "// Close doors\ntrigger = clock, \"17h30:0\"\naction = 1, stop\n"
         "trigger = poweron\ncondition = hour, 9, 17\naction = 1, loop, 2\n",
         "2026-12-16", "1",
         "playback 1\n"
         "  2026-12-16 Wed 00:00:00  stopped (Close doors (At 17:30:0 (h:m:s)))  power-on: stopped\n"
         "  2026-12-16 Wed 09:00:00  looping show 2 (Open doors (At 9:0:0 (h:m:s)))  power-on: looping show "
         "2 "
         "(Power on)\n"
         "  2026-12-16 Wed 17:30:00  stopped (Close doors (At 17:30:0 (h:m:s)))  power-on: looping show 2 "
         "(Power on)  differs\n"
         "  2026-12-16 Wed 18:00:00  stopped (Close doors (At 17:30:0 (h:m:s)))  power-on: stopped\n"},
        {"an hour range past midnight",
         "// Night show\ntrigger = clock, \"22h0:0\"\naction = 1, loop, 4\n"
         "// Morning\ntrigger = clock, \"2h30:0\"\naction = 1, stop\n"
         "// Night power-on\ntrigger = poweron\ncondition = hour, 22, 2\naction = 1, loop, 4\n",
         "2026-12-16", "1",
         "playback 1\n"
         "  2026-12-16 Wed 00:00:00  looping show 4 (Night show (At 22:0:0 (h:m:s)))  power-on: looping show "
         "4 "
         "(Night power-on (Power on))\n"
         "  2026-12-16 Wed 02:30:00  stopped (Morning (At 2:30:0 (h:m:s)))  power-on: looping show 4 (Night "
         "power-on (Power on))  differs\n"
         "  2026-12-16 Wed 03:00:00  stopped (Morning (At 2:30:0 (h:m:s)))  power-on: stopped\n"
         "  2026-12-16 Wed 22:00:00  looping show 4 (Night show (At 22:0:0 (h:m:s)))  power-on: looping show "
         "4 "
         "(Night power-on (Power on))\n"},
        {"a power-on trigger for some dates; its contact condition taken to hold",
         "// Holiday scene\ntrigger = poweron\ncondition = date, \"24 dec\", \"6 jan\"\n"
         "condition = closed, 1\naction = 2, start, 9\n",
         "2026-12-23", "2",
         "playback 2\n"
         "  2026-12-23 Wed 00:00:00  stopped  power-on: stopped\n"
         "  2026-12-24 Thu 00:00:00  stopped  power-on: running show 9 (Holiday scene (Power on))  "
         "differs\n"},
        {"hold and continue; neither changes a stopped playback",
         "trigger = clock, \"10h0:0\"\naction = 3, start, 5\ntrigger = clock, \"12h0:0\"\naction = 3, hold\n"
         "trigger = clock, \"14h0:0\"\naction = 3, continue\ntrigger = clock, \"20h0:0\"\naction = 3, stop\n"
         "trigger = clock, \"21h0:0\"\naction = 3, hold\ntrigger = clock, \"22h0:0\"\naction = 3, continue\n",
         "2026-12-16", "1",
         "playback 3\n"
         "  2026-12-16 Wed 00:00:00  stopped (At 20:0:0 (h:m:s))  power-on: stopped\n"
         "  2026-12-16 Wed 10:00:00  running show 5 (At 10:0:0 (h:m:s))  power-on: stopped  differs\n"
         "  2026-12-16 Wed 12:00:00  held show 5 (At 12:0:0 (h:m:s))  power-on: stopped\n"
         "  2026-12-16 Wed 14:00:00  running show 5 (At 14:0:0 (h:m:s))  power-on: stopped  differs\n"
         "  2026-12-16 Wed 20:00:00  stopped (At 20:0:0 (h:m:s))  power-on: stopped\n"},
        {"a restart of a held loop loops; of a loaded show runs",
         "trigger = clock, \"8h0:0\"\naction = 4, loop, 6\ntrigger = clock, \"9h0:0\"\naction = 4, hold\n"
         "trigger = clock, \"10h0:0\"\naction = 4, restart\n"
         "trigger = clock, \"11h0:0\"\naction = 4, load, 7\naction = 4, restart\n"
         "trigger = poweron\naction = 4, loop, 6\n",
         "2026-12-16", "1",
         "playback 4\n"
         "  2026-12-16 Wed 00:00:00  running show 7 (At 11:0:0 (h:m:s))  power-on: looping show 6 (Power on) "
         " "
         "differs\n"
         "  2026-12-16 Wed 08:00:00  looping show 6 (At 8:0:0 (h:m:s))  power-on: looping show 6 (Power on)\n"
         "  2026-12-16 Wed 09:00:00  held show 6 (At 9:0:0 (h:m:s))  power-on: looping show 6 (Power on)  "
         "differs\n"
         "  2026-12-16 Wed 10:00:00  looping show 6 (At 10:0:0 (h:m:s))  power-on: looping show 6 (Power "
         "on)\n"
         "  2026-12-16 Wed 11:00:00  running show 7 (At 11:0:0 (h:m:s))  power-on: looping show 6 (Power on) "
         " "
         "differs\n"},
        {"several playbacks in ascending order, only those of clock and power-on triggers",
         "// Show\ntrigger = clock, \"19h0:0\"\naction = 2, start, 1\naction = 1, loop, 3\n"
         "trigger = close, 1\naction = 4, stop\ntrigger = poweron\naction = 3, load, 8\n",
         "2026-12-16", "1",
         "playback 1\n"
         "  2026-12-16 Wed 00:00:00  looping show 3 (Show (At 19:0:0 (h:m:s)))  power-on: stopped  differs\n"
         "playback 2\n"
         "  2026-12-16 Wed 00:00:00  running show 1 (Show (At 19:0:0 (h:m:s)))  power-on: stopped  differs\n"
         "playback 3\n"
         "  2026-12-16 Wed 00:00:00  stopped  power-on: loaded show 8 (Power on)\n"},
        {"across the year's end",
         "trigger = clock, \"23h0:0\"\ncondition = date, \"31 dec\"\naction = 1, start, 2\n"
         "trigger = clock, \"1h0:0\"\naction = 1, stop\n",
         "2026-12-31", "2",
         "playback 1\n"
         "  2026-12-31 Thu 00:00:00  stopped (At 1:0:0 (h:m:s))  power-on: stopped\n"
         "  2026-12-31 Thu 23:00:00  running show 2 (At 23:0:0 (h:m:s))  power-on: stopped  differs\n"
         "  2027-01-01 Fri 01:00:00  stopped (At 1:0:0 (h:m:s))  power-on: stopped\n"},
        // 2026-01-01 is a Thursday, 2027-01-01 not.
        {"a firing 366 days before the span counts",
         "// New year\ntrigger = clock, \"0h0:0\"\ncondition = date, \"1 jan\"\ncondition = weekday, th\n"
         "action = 1, start, 5\n",
         "2027-01-02", "1",
         "playback 1\n"
         "  2027-01-02 Sat 00:00:00  running show 5 (New year (At 0:0:0 (h:m:s)))  power-on: stopped  "
         "differs\n"},
        {"and so does one 367 days before",
         "// New year\ntrigger = clock, \"0h0:0\"\ncondition = date, \"1 jan\"\ncondition = weekday, th\n"
         "action = 1, start, 5\n",
         "2027-01-03", "1",
         "playback 1\n"
         "  2027-01-03 Sun 00:00:00  running show 5 (New year (At 0:0:0 (h:m:s)))  power-on: stopped  "
         "differs\n"},
        {"or years before (the next is in 2032)",
         "// New year\ntrigger = clock, \"0h0:0\"\ncondition = date, \"1 jan\"\ncondition = weekday, th\n"
         "action = 1, start, 5\n",
         "2031-12-31", "1",
         "playback 1\n"
         "  2031-12-31 Wed 00:00:00  running show 5 (New year (At 0:0:0 (h:m:s)))  power-on: stopped  "
         "differs\n"},
        {"a leap day's firing is remembered until the next",
         "// Leap day\ntrigger = clock, \"12h0:0\"\ncondition = date, \"29 feb\"\naction = 1, loop, 5\n"
         "trigger = clock, \"13h0:0\"\naction = 1, hold\n",
         "2029-03-02", "1",
         "playback 1\n"
         "  2029-03-02 Fri 00:00:00  held show 5 (At 13:0:0 (h:m:s))  power-on: stopped\n"},
        {"the days before the first date", "trigger = clock, \"9h0:0\"\naction = 1, start, 1\n", "0001-01-01",
         "1",
         "playback 1\n"
         "  0001-01-01 Mon 00:00:00  running show 1 (At 9:0:0 (h:m:s))  power-on: stopped  differs\n"},
        {"changes at one moment give one line",
         "trigger = clock, \"9h0:0\"\naction = 1, load, 3\ntrigger = clock, \"9h0:0\"\naction = 1, start, 3\n"
         "// Last call\ntrigger = clock, \"18h0:0\"\naction = 1, start, 4\n"
         "// Closing\ntrigger = clock, \"18h0:0\"\naction = 1, stop\n"
         "trigger = poweron\ncondition = hour, 9\naction = 1, start, 3\n",
         "2026-12-16", "1",
         "playback 1\n"
         "  2026-12-16 Wed 00:00:00  stopped (Closing (At 18:0:0 (h:m:s)))  power-on: stopped\n"
         "  2026-12-16 Wed 09:00:00  running show 3 (At 9:0:0 (h:m:s))  power-on: running show 3 (Power on)\n"
         "  2026-12-16 Wed 10:00:00  running show 3 (At 9:0:0 (h:m:s))  power-on: stopped  differs\n"
         "  2026-12-16 Wed 18:00:00  stopped (Closing (At 18:0:0 (h:m:s)))  power-on: stopped\n"},
        {"nothing acts on a playback", "trigger = close, 1\naction = 1, stop\n", "2026-12-16", "1", ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites the same file in the one directory, so a row must not depend on what
        // an earlier one wrote.
        const std::string path(dir.Write("trigger.txt", c.file).utf8_str());
        const ToolRun run = Tool(dir, {"timeline", path, "--from", c.from, "--days", c.days});
        // The status is 0 even in rows with "differs": the timeline only describes the states,
        // while check is the command that turns such a difference into a warning.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, c.out);
    }
}

// The timeline takes the agenda's options, defaults and errors.
TEST(TimelineTest, OptionsAndErrorsAsTheAgendas) {
    TempDir dir;
    const std::string path(
        dir.Write("trigger.txt", "trigger = clock, \"9h0:0\"\naction = 1, stop\n").utf8_str());
    // From today by default, for 7 days: the first line at today's start, the stop once.
    ToolRun run = Tool(dir, {"timeline", path});
    EXPECT_EQ(run.status, 0);
    // The order is that of wxDateTime's weekday values, which begin with Sunday as 0, so
    // GetWeekDay can be used as the index. The fixed English names keep the comparison independent
    // of the system's language.
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const wxDateTime today = wxDateTime::Today();
    EXPECT_EQ(run.out, "playback 1\n  " + today.FormatISODate().ToStdString() + " " +
                           Days[today.GetWeekDay()] +
                           " 00:00:00  stopped (At 9:0:0 (h:m:s))  power-on: stopped\n");
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"timeline", path, "--days", "0"},
         "triggertool: --days: \"0\" is not a number of days from 1 to 3660\n"},
        {{"timeline", path, "--days=3661"},
         "triggertool: --days: \"3661\" is not a number of days from 1 to 3660\n"},
        {{"timeline", path, "--from", "2027-02-29"},
         "triggertool: --from: \"2027-02-29\" is not a date YYYY-MM-DD\n"},
        {{"timeline", path, "--from", "9999-12-30", "--days", "3"},
         "triggertool: --days: 3 days from 9999-12-30 go past 9999-12-31, the last date\n"},
        {{"timeline", path, "--from"}, "triggertool: --from needs a value\n"},
        {{"timeline", path, "--at", "2026-01-01 00:00:00"},
         "triggertool: unknown option \"--at\" for timeline\n"},
        {{"timeline"},
         "triggertool: timeline takes one FILE: triggertool timeline FILE [--from YYYY-MM-DD] [--days N]\n"},
        {{"timeline", path, path},
         "triggertool: timeline takes one FILE: triggertool timeline FILE [--from YYYY-MM-DD] [--days N]\n"},
    };
    for (const auto& [args, err] : rows) {
        SCOPED_TRACE(args.back());
        run = Tool(dir, args);
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, err);
    }
    EXPECT_EQ(Tool(dir, {"timeline", dir.Path("none.txt").ToStdString()}).status, 1);
    // A reader error is printed as by the other commands, and the timeline of what was read follows.
    run =
        Tool(dir, {"timeline",
                   dir.Write("bad.txt", "trigger = clock, \"9h0:0\"\naction = 1, start, 2\naction = 1 stop\n")
                       .ToStdString(),
                   "--from", "2026-01-01", "--days", "1"});
    // The faulty third line costs only its own action; the start of show 2 before it is kept. At
    // midnight the show is running from 9:00 of the day before, and the next start leaves the
    // state as it is, so a single line is expected.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "playback 1\n  2026-01-01 Thu 00:00:00  running show 2 (At 9:0:0 (h:m:s))  power-on: "
                       "stopped  differs\n");
    EXPECT_EQ(run.err, dir.Path("bad.txt").ToStdString() + ":3:12: syntax error\n");
}

// check with a date also says where a power cut leaves a playback otherwise, for the week
// from that date, after what it says without.
TEST(CheckProblemsTest, PowerCutsOfAWeekWithADate) {
    TempDir dir;
    // The numbers mark the lines that warnings name. The opening is limited to Fridays, while the
    // closing and the power-on trigger work on each day; the differences below come from that
    // mismatch.
    const std::string path(dir.Write("trigger.txt", "// Open doors\n"
                                                    "trigger = clock, \"9h0:0\"\n" // 2
                                                    "condition = weekday, fr\n"
                                                    "action = 1, loop, 2\n"
                                                    "// Close doors\n"
                                                    "trigger = clock, \"17h30:0\"\n" // 6
                                                    "action = 1, stop\n"
                                                    "trigger = poweron\n" // 8
                                                    "condition = hour, 9, 17\n"
                                                    "action = 1, loop, 2\n"
                                                    "trigger = midi_note_on, 200\n" // 11: out-of-range
                                                    "action = 2, start, 1\n")
                               .utf8_str());
    // This warning has nothing to do with power cuts. It must come out the same with and without a
    // date, and ahead of the power-cut warnings.
    const std::string outOfRange = path + ":11:1: warning: MIDI number 200 is outside 0-127 [out-of-range]\n";
    ToolRun run = Tool(dir, {"check", path});
    EXPECT_EQ(run.status, 2);
    // The remark that power cuts are checked only with --from is not expected here, though the
    // file has clock and power-on triggers: unlike the file without problems above, this one has a
    // warning to print.
    EXPECT_EQ(run.err, outOfRange);
    // The doors open on Fridays only: on the Wednesday before, the schedule keeps them
    // closed, but a power cut in the opening hours starts the show. The stretch is told at
    // the trigger that set the schedule's state.
    run = Tool(dir, {"check", path, "--from", "2026-12-16"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The stretch ends at 18:00 because the hour condition 9 to 17 includes the whole of hour 17.
    // It comes back on other days of the week but is told once, with the first day on which it
    // occurs.
    EXPECT_EQ(run.err,
              outOfRange + path +
                  ":6:1: warning: after a power cut from 09:00 to 18:00 on 2026-12-16, power-on leaves "
                  "playback 1 looping show 2 though the schedule has it stopped [power-cut]\n");
    // On a Friday the schedule starts the show at 9:00 as power-on does, so the two agree until
    // the doors close. Only the half hour from 17:30 remains. The option may also stand before the
    // file.
    run = Tool(dir, {"check", "--from=2026-12-18", path});
    EXPECT_EQ(run.err,
              outOfRange + path +
                  ":6:1: warning: after a power cut from 17:30 to 18:00 on 2026-12-18, power-on leaves "
                  "playback 1 looping show 2 though the schedule has it stopped [power-cut]\n");
    // Without --days the check covers seven days. From 9999-12-26 only six are left, so that is
    // the first starting day refused.
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"check", path, "--days", "3"},
         "triggertool: --days needs --from YYYY-MM-DD: the power-cut check starts from a day\n"},
        {{"check", path, "--from", "2026-13-01"},
         "triggertool: --from: \"2026-13-01\" is not a date YYYY-MM-DD\n"},
        {{"check", path, "--from", "9999-12-26"},
         "triggertool: --from: the 7 days from 9999-12-26 go past 9999-12-31, the last date\n"},
        {{"check", path, path, "--from", "2026-12-16"},
         "triggertool: check takes one FILE: triggertool check FILE [--from YYYY-MM-DD [--days N]]\n"},
    };
    for (const auto& [args, err] : rows) {
        SCOPED_TRACE(args.back());
        run = Tool(dir, args);
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.err, err);
    }
    // A file without power cuts reports nothing more.
    const std::string sound(
        dir.Write(
               "sound.txt",
               "trigger = clock, \"9h0:0\"\naction = 1, start, 3\ntrigger = poweron\naction = 1, start, 3\n")
            .utf8_str());
    // The schedule starts show 3 each morning and never stops it, and power-on starts the same
    // show. The two states agree at each moment, so nothing is reported.
    run = Tool(dir, {"check", sound, "--from", "2026-12-16"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

// What the schedule has left does not depend on the day check looks from: a leap day's
// show goes on until the next one, and a power-on trigger that plays it agrees on each day.
TEST(CheckProblemsTest, PowerCutsTheSameFromEachDay) {
    TempDir dir;
    const std::string path(dir.Write("trigger.txt", "trigger = clock, \"12h0:0\"\n"
                                                    "condition = date, \"29 feb\"\n"
                                                    "action = 1, loop, 5\n"
                                                    "trigger = poweron\n"
                                                    "action = 1, loop, 5\n")
                               .utf8_str());
    // The last leap day before these dates is 29 February 2028. The first date lies 366 days after
    // it, the second 367, the third more than three years, so a search limited to a year back
    // would lose the show on some of them and report a false power cut.
    for (const char* from : {"2029-03-01", "2029-03-02", "2031-06-30"}) {
        SCOPED_TRACE(from);
        const ToolRun run = Tool(dir, {"check", path, "--from", from});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
    }
}

// A trigger that check says never fires is in no command's answer as acting: not in the
// agenda, not in either state (no playback of its own, no power cut), blocked in a
// simulation with the reason where no condition fails.
TEST(CheckProblemsTest, TriggersThatNeverFireActNowhere) {
    TempDir dir;
    // Three reasons for never firing: a contact number outside 1 to 4, a contact that would have
    // to be closed and open at once, and a DMX channel that would have to be on and off. Only the
    // first trigger can act, and only on playback 1.
    const std::string path(dir.Write("trigger.txt", "trigger = clock, \"9h0:0\"\n" // 1
                                                    "action = 1, stop\n"
                                                    "trigger = poweron\n" // 3
                                                    "condition = open, 9\n"
                                                    "action = 1, start, 2\n"
                                                    "trigger = clock, \"10h0:0\"\n" // 6
                                                    "condition = closed, 2\n"
                                                    "condition = open, 2\n"
                                                    "action = 2, start, 1\n"
                                                    "trigger = clock, \"10h0:0\"\n" // 10
                                                    "condition = dmx_on, 5\n"
                                                    "condition = dmx_off, 5\n"
                                                    "action = 3, start, 1\n")
                               .utf8_str());
    ToolRun run = Tool(dir, {"check", path, "--from", "2026-12-16"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, path +
                           ":3:1: warning: trigger never fires: its condition \"Contact 9 is open\" never "
                           "holds [never-fires]\n" +
                           path +
                           ":4:1: warning: condition never holds: contact 9 is outside 1-4 [never-holds]\n" +
                           path +
                           ":6:1: warning: trigger never fires: contact 2 must be both closed and open "
                           "[never-fires]\n" +
                           path +
                           ":10:1: warning: trigger never fires: DMX channel 5 must be both on and off "
                           "[never-fires]\n");
    run = Tool(dir, {"agenda", path, "--from", "2026-12-16", "--days", "1"});
    EXPECT_EQ(run.out, "2026-12-16 Wed 09:00:00  At 9:0:0 (h:m:s)\n    Stop playback 1\n");
    // Playbacks 2 and 3 get no block: the triggers that name them never act, so they do not count
    // as acting on them.
    run = Tool(dir, {"timeline", path, "--from", "2026-12-16", "--days", "1"});
    EXPECT_EQ(run.out,
              "playback 1\n  2026-12-16 Wed 00:00:00  stopped (At 9:0:0 (h:m:s))  power-on: stopped\n");
    // No inputs are given, so no single condition is known to fail. "may fire" would be wrong all
    // the same, so the reason given is the contradiction itself.
    run = Tool(dir, {"simulate", path, "--at", "2026-12-16 10:00:00", "clock"});
    EXPECT_EQ(run.out, "blocked: At 10:0:0 (h:m:s) (never fires: contact 2 must be both closed and open)\n"
                       "blocked: At 10:0:0 (h:m:s) (never fires: DMX channel 5 must be both on and off)\n");
    // With inputs given, one condition of each pair does fail, and the answer names that condition
    // in place of the general reason.
    run = Tool(dir, {"simulate", path, "--at", "2026-12-16 10:00:00", "clock", "--input", "closed:2",
                     "--input", "dmx_off:5"});
    EXPECT_EQ(run.out, "blocked: At 10:0:0 (h:m:s) (by Contact 2 is open)\n"
                       "blocked: At 10:0:0 (h:m:s) (by DMX channel 5 is on)\n");
    // Contact 9 does not exist, so its condition fails without an input and is named as the
    // reason.
    run = Tool(dir, {"simulate", path, "--at", "2026-12-16 10:00:00", "poweron"});
    EXPECT_EQ(run.out, "blocked: Power on (by Contact 9 is open)\n");
}

// Triggers of one event that cancel each other, as check prints it; the moment and inputs
// it names are ones at which a simulation has both act.
TEST(CheckProblemsTest, ConflictsOfTriggersOfOneEvent) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> warnings; // after "PATH:"
    };
    // Starts with the column, since each expected warning puts its line number and a colon in
    // front: "7:" and this make "7:1: warning: ...".
    const std::string c = "1: warning: trigger conflicts with ";
    // In the first row the moment named is the earliest both triggers share: Monday, the first day
    // listed, at 9:00, the first hour of the quiet hours. In the second, each stop misses the
    // start by one condition; hours 11 to 7 wrap past midnight and end just before 8. In the
    // third, the hourly 15:30 falls on 7:15:30. In the fourth, the warning names the nearest
    // earlier trigger and counts the others. In the last, load and start end in the same state as
    // start alone, so there is no conflict.
    const Case cases[] = {
        {"door show and quiet hours",
         "// Door show\ntrigger = close, 1\ncondition = weekday, mo, tu, we, th, fr\naction = 1, start, 1\n"
         "\n// Quiet hours\ntrigger = close, 1\ncondition = hour, 9, 17\naction = 1, stop\n",
         {"7:" + c +
          "\"Door show\" (line 2) on playback 1: on Monday at 9:00 with contact 1 closing, \"Door show\" "
          "leaves "
          "it running show 1 and this trigger leaves it stopped [conflict]"}},
        {"weekdays, hours, dates or inputs that never meet",
         "trigger = close, 1\ncondition = weekday, su, sa\ncondition = hour, 8, 10\ncondition = date, "
         "\"dec\"\n"
         "condition = closed, 2\naction = 1, start, 1\n"
         "trigger = close, 1\ncondition = weekday, mo\naction = 1, stop\n"
         "trigger = close, 1\ncondition = hour, 11, 7\naction = 1, stop\n"
         "trigger = close, 1\ncondition = date, \"1 jan\", \"30 nov\"\naction = 1, stop\n"
         "trigger = close, 1\ncondition = open, 2\naction = 1, stop\n",
         {}},
        {"clock triggers at the same time",
         "// Morning\ntrigger = clock, \"7h15:30\"\ncondition = date, \"24 dec\"\naction = 2, loop, 5\n"
         "// Quarter past\ntrigger = clock, \"15:30\"\ncondition = weekday, fr\naction = 2, stop\n"
         "trigger = clock, \"8h15:30\"\naction = 2, stop\n",
         {"6:" + c +
          "\"Morning\" (line 2) on playback 2: on Friday 24 December at 7:15:30, \"Morning\" leaves it "
          "looping "
          "show 5 and this trigger leaves it stopped [conflict]"}},
        {"the nearest of several",
         "trigger = poweron\naction = 3, start, 1\ntrigger = poweron\naction = 3, start, 2\n"
         "trigger = poweron\ncondition = dmx_on, 8\naction = 3, load, 3\n"
         "// Off\ntrigger = poweron\ncondition = hour, 23\naction = 3, stop\n",
         {"3:1: warning: trigger has the same event and conditions as the trigger on line 1: both act, in "
          "file "
          "order [same-event]",
          "3:" + c +
              "\"Power on\" (line 1) on playback 3: \"Power on\" leaves it running show 1 and this trigger "
              "leaves it running show 2 [conflict]",
          "5:" + c +
              "\"Power on\" (line 3) and 1 other trigger on playback 3: with DMX channel 8 on, \"Power on\" "
              "leaves it running show 2 and this trigger leaves it loaded show 3 [conflict]",
          "9:" + c +
              "\"Power on\" (line 5) and 2 other triggers on playback 3: at 23:00 with DMX channel 8 on, "
              "\"Power on\" leaves it loaded show 3 and this trigger leaves it stopped [conflict]"}},
        {"a trigger that never fires, the same actions",
         "trigger = open, 4\ncondition = hour, 5, 4\naction = 1, start, 1\n"
         "trigger = open, 4\ncondition = weekday\naction = 1, stop\n"
         "trigger = open, 4\naction = 1, load, 1\naction = 1, start, 1\n",
         {"4:1: warning: trigger never fires: its condition \"Day is \" never holds [never-fires]",
          "5:1: warning: condition never holds: no day of the week is set [never-holds]"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        const std::string path(dir.Write("trigger.txt", k.text).utf8_str());
        const ToolRun run = Tool(dir, {"check", path});
        // The table leaves out the path because it is known only once the directory exists, so it
        // is put in front of each warning here.
        std::string expected;
        for (const std::string& warning : k.warnings)
            expected += path + ":" + warning + "\n";
        EXPECT_EQ(run.err, expected);
        // A row without warnings expects a clean result: empty stderr and status 0.
        EXPECT_EQ(run.status, k.warnings.empty() ? 0 : 2);
    }
    TempDir dir;
    const std::string path(dir.Write("trigger.txt", cases[0].text).utf8_str());
    // 2026-12-14 is a Monday.
    const ToolRun run = Tool(dir, {"simulate", path, "--at", "2026-12-14 09:00:00", "close:1"});
    EXPECT_EQ(run.out, "fires: Door show (Contact 1 close)\n    Start show 1 on playback 1\n"
                       "fires: Quiet hours (Contact 1 close)\n    Stop playback 1\n");
}

TEST(AnalysisCommandsTest, HelpDescribesThem) {
    TempDir dir;
    const ToolRun run = Tool(dir, {"--help"});
    EXPECT_EQ(run.status, 0);
    // Only these pieces of the help text are required, so the text around them can change freely.
    // A changed option or argument of one of the commands has to be changed here as well.
    for (const char* text :
         {"agenda FILE [--from YYYY-MM-DD] [--days N]", "timeline FILE [--from YYYY-MM-DD] [--days N]",
          "check FILE [--from YYYY-MM-DD [--days N]]", "poweron FILE [--from YYYY-MM-DD] [--only]",
          "simulate FILE --at \"YYYY-MM-DD HH:MM:SS\" EVENT [--input STATE]..."})
        EXPECT_NE(run.out.find(text), std::string::npos) << text;
}

} // namespace

// poweron: the file as the editor saves it with the generated triggers where the first
// replaced one stood; what they cannot restore and the triggers kept, as check's warnings.
TEST(PowerOnToolTest, TheFileWithTheGeneratedInPlace) {
    TempDir dir;
    // Two power-on triggers with different fates: "Kept" depends on contact 2 and stays, while
    // "Old" has no condition and is replaced. The show starts at 9:30, within an hour, to show
    // what a condition on whole hours cannot reproduce.
    const std::string file = "// Kept\n"                                 // 1
                             "trigger = poweron\n"                       // 2
                             "condition = closed, 2\n"                   // 3
                             "action = 3, start, 9\n"                    // 4
                             "// Old\n"                                  // 5
                             "trigger = poweron\n"                       // 6
                             "action = 1, load, 1\n"                     // 7
                             "trigger = clock, \"9h30:0\"\n"             // 8
                             "condition = weekday, mo, tu, we, th, fr\n" // 9
                             "action = 1, loop, 1\n"                     // 10
                             "trigger = clock, \"17h0:0\"\n"             // 11
                             "condition = weekday, mo, tu, we, th, fr\n" // 12
                             "action = 1, stop\n";                       // 13
    const std::string path = std::string(dir.Write("trigger.txt", file).utf8_str());
    // Hour 16 lasts until 16:59, so 9 to 16 matches the stop at 17:00 exactly. At the other end
    // the condition can only begin at 9:00, half an hour before the schedule starts the show.
    const std::string generated = "\r\n// Power on: Monday to Friday 9-16 h\r\ntrigger = poweron\r\n"
                                  "condition = weekday, mo, tu, we, th, fr\r\ncondition = hour, 9, 16\r\n"
                                  "action = 1, loop, 1\r\n";
    const std::string warnings =
        path +
        ":2:1: warning: power-on trigger is kept as it is: what it does depends on inputs no schedule "
        "knows [kept-power-on]\n" +
        path +
        ":8:1: warning: 09:00-09:29 on Monday to Friday: playback 1 comes back looping show 1 though "
        "the schedule has it stopped [power-cut]\n" +
        path +
        ":2:1: warning: all day every day: playback 3 comes back running show 9 though the schedule has "
        "it stopped [power-cut]\n";
    ToolRun run = Tool(dir, {"poweron", path});
    EXPECT_EQ(run.status, 2);
    // The input has bare line feeds, while the output is in the saved form: "\r\n" line ends and
    // an empty line before each record. The generated trigger stands where "Old" was, after the
    // kept one and before the clock triggers.
    EXPECT_EQ(run.out,
              "\r\n// Kept\r\ntrigger = poweron\r\ncondition = closed, 2\r\naction = 3, start, 9\r\n" +
                  generated +
                  "\r\ntrigger = clock, \"9h30:0\"\r\ncondition = weekday, mo, tu, we, th, fr\r\n"
                  "action = 1, loop, 1\r\n"
                  "\r\ntrigger = clock, \"17h0:0\"\r\ncondition = weekday, mo, tu, we, th, fr\r\n"
                  "action = 1, stop\r\n");
    // The warnings go to stderr only, so stdout holds nothing but the new file and can be
    // redirected into one.
    EXPECT_EQ(run.err, warnings);
    // --only leaves out the triggers the file already has, yet the warnings stay the same: they
    // are about the result as a whole. For this schedule the starting date makes no difference.
    run = Tool(dir, {"poweron", path, "--only", "--from", "2027-01-01"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, generated);
    EXPECT_EQ(run.err, warnings);

    // Nothing it cannot restore: 0, nothing said; without power-on triggers the generated go first.
    const std::string sound =
        std::string(dir.Write("sound.txt",
                              "trigger = clock, \"9h0:0\"\naction = 1, loop, 1\ntrigger = clock, \"17h0:0\"\n"
                              "action = 1, stop\n")
                        .utf8_str());
    run = Tool(dir, {"poweron", sound});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Both times are on the full hour, so hours 9 to 16 cover the show from 9:00 to 16:59 and
    // nothing is left to warn about.
    EXPECT_EQ(run.out, "\r\n// Power on: every day 9-16 h\r\ntrigger = poweron\r\ncondition = hour, 9, 16\r\n"
                       "action = 1, loop, 1\r\n\r\ntrigger = clock, \"9h0:0\"\r\naction = 1, loop, 1\r\n"
                       "\r\ntrigger = clock, \"17h0:0\"\r\naction = 1, stop\r\n");
}

TEST(PowerOnToolTest, BadUsageAndFiles) {
    TempDir dir;
    const std::string path = std::string(dir.Write("trigger.txt", "trigger = poweron\n").utf8_str());
    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"poweron", path, "--only=yes"}, "triggertool: --only takes no value\n"},
        {{"poweron", path, "--days", "3"}, "triggertool: unknown option \"--days\" for poweron\n"},
        {{"poweron", path, "--from", "2027-02-29"},
         "triggertool: --from: \"2027-02-29\" is not a date YYYY-MM-DD\n"},
        {{"poweron", path, path},
         "triggertool: poweron takes one FILE: triggertool poweron FILE [--from YYYY-MM-DD] [--only]\n"},
        {{"poweron"},
         "triggertool: poweron takes one FILE: triggertool poweron FILE [--from YYYY-MM-DD] [--only]\n"},
    };
    // Wrong usage must leave stdout empty: with the output redirected into a file, any text there
    // would end up as a trigger file.
    for (const auto& row : rows) {
        const ToolRun run = Tool(dir, row.args);
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.err, row.err);
        EXPECT_EQ(run.out, "");
    }
    const ToolRun run = Tool(dir, {"poweron", std::string(dir.Path("none.txt").utf8_str())});
    EXPECT_EQ(run.status, 1);
}

// check --days: the power-cut check over N days from D.
TEST(PowerOnToolTest, CheckOverDays) {
    TempDir dir;
    const std::string path = std::string(
        dir.Write("trigger.txt",
                  "trigger = clock, \"9h0:0\"\ncondition = date, \"20 dec\"\naction = 1, loop, 1\n"
                  "trigger = clock, \"17h0:0\"\ncondition = date, \"20 dec\"\naction = 1, stop\n")
            .utf8_str());
    // From 1 December, 19 days end on the 19th and miss the show, and 20 days just include it. In
    // the last row 9999 is no leap year, so 366 days from its first day are one too many.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } rows[] = {
        {{"check", path, "--from", "2027-12-01", "--days", "19"}, 0, ""},
        {{"check", path, "--from", "2027-12-01", "--days=20"},
         2,
         path +
             ":1:1: warning: after a power cut from 09:00 to 17:00 on 2027-12-20, power-on leaves playback 1 "
             "stopped though the schedule has it looping show 1 [power-cut]\n"},
        {{"check", path, "--days", "20"},
         64,
         "triggertool: --days needs --from YYYY-MM-DD: the power-cut check starts from a day\n"},
        {{"check", path, "--from", "2027-12-01", "--days", "0"},
         64,
         "triggertool: --days: \"0\" is not a number of days from 1 to 3660\n"},
        {{"check", path, "--from", "2027-12-01", "--days", "3661"},
         64,
         "triggertool: --days: \"3661\" is not a number of days from 1 to 3660\n"},
        {{"check", path, "--from", "9999-01-01", "--days", "366"},
         64,
         "triggertool: --from: the 366 days from 9999-01-01 go past 9999-12-31, the last date\n"},
    };
    for (const auto& row : rows) {
        const ToolRun run = Tool(dir, row.args);
        // The index is valid in each row, since the shortest has exactly four arguments; a new row
        // needs at least as many.
        EXPECT_EQ(run.status, row.status) << row.args[3];
        EXPECT_EQ(run.err, row.err);
    }
}

// After `poweron x > y && mv y x`, a year's power-cut check from any day of 28 years in a
// row (every weekday and leap-day alignment) finds nothing: the visitor centre.
TEST(PowerOnToolTest, TheVisitorCentreComesBackEveryYear) {
    // Builds a year's schedule, has poweron write the triggers for it, and gives the result back
    // to check. Nothing here says what the triggers should look like beyond their number; what is
    // tested is that the two commands agree.
    TempDir dir;
    std::string file;
    for (const char* days : {"mo, tu, we, th, fr", "sa, su"}) {
        // The first letter tells the two lists apart: "mo, ..." is the working week, open from 9
        // to 17, and "sa, su" the weekend, open from 10 to 18.
        const bool week = days[0] == 'm';
        file += std::string("trigger = clock, \"") + (week ? "9" : "10") + "h0:0\"\ncondition = weekday, " +
                days + "\ncondition = date, \"2 jan\", \"23 dec\"\naction = 1, loop, 1\n";
        // Closing also stops playback 2, which the hourly trigger below starts and nothing else
        // would stop. The date range leaves the centre closed from 24 December to 1 January.
        file += std::string("trigger = clock, \"") + (week ? "17" : "18") + "h0:0\"\ncondition = weekday, " +
                days + "\ncondition = date, \"2 jan\", \"23 dec\"\naction = 1, stop\naction = 2, stop\n";
    }
    // Playback 2 is started again each hour from 10 to 16, on Sundays not at all. The triggers for
    // the contact and for qm370_rv act on playbacks 3 and 4, which no clock trigger touches, so
    // they give the schedule no state to restore.
    file +=
        "trigger = clock, \"0:0\"\ncondition = hour, 10, 16\ncondition = weekday, mo, tu, we, th, fr, sa\n"
        "condition = date, \"2 jan\", \"23 dec\"\naction = 2, start, 2\n"
        "trigger = close, 1\naction = 3, start, 5\ntrigger = qm370_rv, 1\naction = 4, start, 6\n";
    const std::string path = std::string(dir.Write("trigger.txt", file).utf8_str());
    ToolRun run = Tool(dir, {"check", path, "--from", "2027-05-01", "--days", "366"});
    EXPECT_EQ(run.status, 2); // without power-on triggers
    run = Tool(dir, {"poweron", path});
    // Status 0 says that the generated triggers restore the whole schedule. The rest of the test
    // works on this output, so it ends here if that fails.
    ASSERT_EQ(run.status, 0);
    size_t made = 0; // as few as a person writes
    for (size_t at = run.out.find("trigger = poweron"); at != std::string::npos;
         at = run.out.find("trigger = poweron", at + 1))
        ++made;
    // The schedule has four different stretches: playback 1 from 9 to 16 h on working days and
    // from 10 to 17 h at weekends, playback 2 from 10 to 16 h on working days and from 10 to 17 h
    // on Saturdays, where closing comes an hour later.
    EXPECT_EQ(made, 4u);
    const std::string fixed = std::string(dir.Write("fixed.txt", run.out).utf8_str());
    for (int year = 2027; year < 2027 + 28; ++year) {
        // 366 days from 1 May reach past the next 30 April, so each run includes the closed days
        // around New Year and, where there is one, 29 February.
        run = Tool(dir, {"check", fixed, "--from", std::to_string(year) + "-05-01", "--days", "366"});
        EXPECT_EQ(run.err, "") << year;
        EXPECT_EQ(run.status, 0) << year;
    }
}
