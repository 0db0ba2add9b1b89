/*
 * Checks the trigger-file command line tool mostly by calling it inside the test process and
 * comparing exit status, normal output and diagnostics with exact text. A typical test writes a
 * small file into a temporary folder, passes a command word and the path through `Tool` or
 * `ToolWith`, and looks at the returned `ToolRun`. A few tests start the built executable with its
 * streams redirected into files, since locale, exit status and real streams belong to a process.
 * Expected diagnostics carry line and column numbers counted from 1, so editing an input text
 * means recounting its positions.
 */
#include "testhelpers.h"
#include "tools/triggertool.h"
#include "triggerfile/filename.h"

#include <algorithm>
#include <cstdio>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

// What one run in process gave back; a new one per run, so text of an earlier run cannot leak into
// a comparison.
struct ToolRun {
    // The values expected in these tests are 0 for a run without findings, 1 for a file that
    // cannot be opened, 2 when the file's content led to diagnostics and 64 for wrong usage.
    int status;
    std::string out;
    std::string err;
};

// Covers the common form of one command word and one path. The program's own name is not among the
// arguments: the first word is already the command.
ToolRun Tool(const wxString& command, const wxString& path) {
    ToolRun run;
    wxArrayString args;
    args.push_back(command);
    args.push_back(path);
    run.status = qvRunTriggerTool(args, run.out, run.err);
    return run;
}

// The second condition stands after the first action on purpose, so that output grouped by kind
// differs from file order. The last trigger is left open at the end: tests that append lines to
// this text add them to `close, 2`.
const char Sample[] = "// Evening show\n"
                      "trigger = clock, \"19h30:0\"\n"
                      "condition = weekday, mo, fr\n"
                      "action = 1, load, 4\n"
                      "condition = date, \"1 jan\", \"31 dec\"\n"
                      "action = 1, start, 4\n"
                      "\n"
                      "trigger = close, 2\n";

TEST(TriggerToolTest, DumpShowsTheTree) {
    TempDir dir;
    const ToolRun run = Tool("dump", dir.Write("trigger.txt", Sample));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Both conditions come before both actions although the file mixes them, and a trigger without
    // records still shows its two empty groups. The comment line becomes the title, with the event
    // in brackets.
    EXPECT_EQ(run.out, "Evening show (At 19:30:0 (h:m:s))\n"
                       "  Conditions\n"
                       "    Day is Monday, Friday\n"
                       "    Date is January 1 to December 31\n"
                       "  Actions\n"
                       "    Load show 4 on playback 1\n"
                       "    Start show 4 on playback 1\n"
                       "Contact 2 close\n"
                       "  Conditions\n"
                       "  Actions\n");
}

// For command lines with options or a wrong number of words, which the fixed pair of `Tool` cannot
// express.
ToolRun ToolWith(const std::vector<wxString>& words) {
    ToolRun run;
    wxArrayString args;
    for (const wxString& word : words)
        args.push_back(word);
    run.status = qvRunTriggerTool(args, run.out, run.err);
    return run;
}

// --explain adds each trigger's sentence under its title and changes nothing else; the
// sentence's bytes are UTF-8 whatever the locale.
TEST(TriggerToolTest, DumpExplainsEachTriggerUnderItsTitle) {
    TempDir dir;
    // The first three added lines fall to the sample's last trigger, `close, 2`. The literal is
    // split before "ffnen" because a hex escape takes every hex digit that follows: joined,
    // `\xb6ff` would be read as one oversized character.
    const wxString path = dir.Write("trigger.txt", std::string(Sample) + "condition = closed, 2\n"
                                                                         "condition = open, 2\n"
                                                                         "action = 2, stop\n"
                                                                         "trigger = B\xc3\xbchne, \xc3\xb6"
                                                                         "ffnen\n"
                                                                         "condition = hour, 22, 2\n"
                                                                         "action = 3, loop, 2\n");
    // The three sentences cover different cases. The date range of the first trigger spans the
    // whole year and is left out of its sentence. The second holds contradicting conditions, so it
    // can never act. In the third, hours 22 to 2 read as 22:00 to 2:59, because the last hour
    // counts in full.
    const std::string expected =
        "Evening show (At 19:30:0 (h:m:s))\n"
        "  Every Monday and Friday at 19:30: load show 4 on playback 1 and start show 4 "
        "on playback 1.\n"
        "  Conditions\n"
        "    Day is Monday, Friday\n"
        "    Date is January 1 to December 31\n"
        "  Actions\n"
        "    Load show 4 on playback 1\n"
        "    Start show 4 on playback 1\n"
        "Contact 2 close\n"
        "  Never acts: its event closes contact 2 and its condition \"Contact 2 is open\" "
        "needs it open.\n"
        "  Conditions\n"
        "    Contact 2 is closed\n"
        "    Contact 2 is open\n"
        "  Actions\n"
        "    Stop playback 2\n"
        "B\xc3\xbchne, \xc3\xb6"
        "ffnen\n"
        "  When custom event \"B\xc3\xbchne\" happens with parameters \"\xc3\xb6"
        "ffnen\", "
        "from 22:00 to 2:59: loop show 2 on playback 3.\n"
        "  Conditions\n"
        "    Hour from 22 to 2\n"
        "  Actions\n"
        "    Loop show 2 on playback 3\n";
    // The option is accepted on either side of the file name, with the same result.
    for (const auto& words : {std::vector<wxString>{"dump", path, "--explain"},
                              std::vector<wxString>{"dump", "--explain", path}}) {
        // The word after `dump` differs between the two orders, so it tells which one failed.
        SCOPED_TRACE(words[1].utf8_str());
        const ToolRun run = ToolWith(words);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected);
    }
    // Without the sentences it is the plain dump, byte for byte.
    std::string plain;
    // Cuts the text into lines that keep their newline. This relies on `expected` ending in a
    // newline: otherwise `find` would return npos, and `end + 1` would wrap to 0 and start over.
    for (size_t at = 0, end; at < expected.size(); at = end + 1) {
        end = expected.find('\n', at);
        const std::string line = expected.substr(at, end - at + 1);
        // `rfind(text, 0) == 0` is a starts-with test. The two leading spaces matter, as the
        // sentences are indented like the group headings. A sentence added to `expected` with
        // another opening word needs its prefix here too.
        if (line.rfind("  Every", 0) != 0 && line.rfind("  Never", 0) != 0 && line.rfind("  When", 0) != 0)
            plain += line;
    }
    EXPECT_EQ(Tool("dump", path).out, plain);

#ifndef _WIN32
    // The locale is taken from the environment of a process, so this part needs the real
    // executable. LC_ALL overrides the other locale variables, and the assignments in front of the
    // command hold for that one command.
    for (const char* locale : {"C", "C.UTF-8", "POSIX"}) {
        SCOPED_TRACE(locale);
        // Single quotes keep the shell from splitting or expanding the paths; this holds as long
        // as a temporary path contains no single quote itself.
        const std::string command = std::string("LC_ALL=") + locale + " LANG=" + locale + " " +
                                    TRIGGERTOOL_PATH + " dump --explain '" + std::string(path.utf8_str()) +
                                    "' >'" + std::string(dir.Path("out").utf8_str()) + "'";
        // On POSIX the result of `system` is a wait status, not an exit code: it must be known to
        // be a normal exit before WEXITSTATUS means anything.
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(ReadBytes(dir.Path("out")), expected);
    }
#endif
}

// Wrong usage gives 64 with one line on the error text and nothing on the normal output, even
// where the named file exists and could have been read.
TEST(TriggerToolTest, DumpOptionsBadUsage) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", Sample);
    // `err` serves twice, as the exact expected text and as the trace that names the failing row.
    struct Row {
        std::vector<wxString> words;
        const char* err;
    };
    // In the second row the unknown option is what gets reported, not the extra word behind it.
    // The last two rows have no file and two files, and share one message because both miss the
    // required count of one.
    const Row rows[] = {
        {{"dump", path, "--explain=yes"}, "triggertool: --explain takes no value\n"},
        {{"dump", path, "--from", "2026-01-01"}, "triggertool: unknown option \"--from\" for dump\n"},
        {{"dump", "--explain"}, "triggertool: dump takes one FILE: triggertool dump FILE [--explain]\n"},
        {{"dump", path, path, "--explain"},
         "triggertool: dump takes one FILE: triggertool dump FILE [--explain]\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.err);
        const ToolRun run = ToolWith(row.words);
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, row.err);
    }
    // A file that cannot be opened, as without the option.
    const ToolRun missing = ToolWith({"dump", "--explain", dir.Path("none.txt")});
    // A missing file is no usage error: the words were right, so the status is 1 and not 64.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, std::string(dir.Path("none.txt").utf8_str()) + ": Unable to find trigger file\n");
}

// Pins the saved form: CRLF line ends, an empty line before each trigger including the first, and
// a trigger's conditions ahead of its actions.
TEST(TriggerToolTest, FormatPrintsTheSavedBytes) {
    TempDir dir;
    const ToolRun run = Tool("format", dir.Write("trigger.txt", Sample));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\r\n// Evening show\r\ntrigger = clock, \"19h30:0\"\r\n"
                       "condition = weekday, mo, fr\r\ncondition = date, \"1 jan\", \"31 dec\"\r\n"
                       "action = 1, load, 4\r\naction = 1, start, 4\r\n"
                       "\r\ntrigger = close, 2\r\n");
}

// A large file's output is handed on in pieces; together they are the whole output.
TEST(TriggerToolTest, OutputInPiecesIsTheWholeOutput) {
    // Compares a run with a receiver for pieces against the same run without one, for two
    // commands.
    TempDir dir;
    std::string text;
    // Each round adds the two triggers of the sample, and the extra action goes to the second. `i
    // % 8 + 1` keeps the playback number within 1 to 8: round 7 gives 8, round 8 gives 1 again.
    for (int i = 0; i < 3000; ++i)
        text += std::string(Sample) + "action = " + std::to_string(i % 8 + 1) + ", stop\n";
    const wxString path = dir.Write("trigger.txt", text);
    for (const char* command : {"format", "dump"}) {
        SCOPED_TRACE(command);
        const ToolRun whole = Tool(command, path);
        wxArrayString args;
        args.push_back(command);
        args.push_back(path);
        std::string out;
        std::string err;
        std::string pieces;
        int count = 0;
        // The receiver takes the text and empties the string it was handed, so nothing is counted
        // twice.
        const int status = qvRunTriggerTool(args, out, err, [&](std::string& piece) {
            pieces += piece;
            piece.clear();
            ++count;
            return true;
        });
        EXPECT_EQ(status, whole.status);
        // Without this the comparison below could pass with everything left in `out`, and no piece
        // would have been tested.
        EXPECT_GT(count, 1);
        // What was not handed to the receiver by the end is still in `out`, hence the sum.
        EXPECT_EQ(pieces + out, whole.out);
    }
}

// The same three faulty lines go through `dump`, `format` and `check`: each gives status 2, but
// they differ in what they print.
TEST(TriggerToolTest, ReaderErrorsAreDiagnostics) {
    TempDir dir;
    // The columns point at the first character that does not fit: the `x` of `3x` is the 19th on
    // its line, and the `s` of `stop`, where a comma was due, is the 12th.
    const wxString path = dir.Write("trigger.txt", "trigger = close, 3x\n#include = gone.txt\naction = 1 stop\n");
    const std::string where = std::string(path.utf8_str());
    ToolRun run = Tool("dump", path);
    EXPECT_EQ(run.status, 2);
    // The number read before the stray letter is kept, so the trigger survives as contact 3. The
    // action with the missing comma is not kept.
    EXPECT_EQ(run.out, "Contact 3 close\n  Conditions\n  Actions\n");
    EXPECT_EQ(run.err, where + ":1:19: syntax error\n" + where + ":2:1: Unable to open include file\n" + where +
                           ":3:12: syntax error\n");
    run = Tool("format", path);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "\r\ntrigger = close, 3\r\n");
    run = Tool("check", path);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // `check` marks each line as error or warning, while `dump` prints the bare message. It also
    // adds what a save would do, such as writing `3` for `3x`. An included file is named by its
    // folder and name joined with two slashes, and the expected text repeats that form.
    EXPECT_EQ(run.err, where + ":1:19: error: syntax error\n" + where + ":1:1: warning: record is saved as \"trigger = close, 3\" [saved-differently]\n" +
                           where + ":1:1: warning: trigger has no actions [no-actions]\n" +
                           where + ":2:1: warning: records of \"" + std::string(dir.Dir().utf8_str()) +
                           "//gone.txt\" are saved into this file; the #include line is dropped [include-inlined]\n" + where +
                           ":2:1: error: Unable to open include file\n" + where + ":3:12: error: syntax error\n");
}

// One file collects the ways in which saving alters content; the trailing numbers beside the text
// are the line numbers used in the expected messages.
TEST(TriggerToolTest, CheckReportsWhatASaveWouldChange) {
    TempDir dir;
    dir.Write("inc.txt", "action = 2, stop\n");
    // With `// ` in front the line has 138 characters. The limit is 130, so the cut begins at
    // column 131 and 130 - 3 = 127 letters of the name remain.
    const std::string longName(135, 'n');
    const wxString path = dir.Write("trigger.txt", "condition = open, 1\n"     // 1
                                                   "action = 1, stop\n"        // 2
                                                   "trigger = poweron\n"       // 3
                                                   "speed = 3\n"               // 4
                                                   "action = stop\n"           // 5
                                                   "//-- Named\n"              // 6
                                                   "condition = closed, 2\n"   // 7
                                                   "#include = inc.txt\n"      // 8
                                                   "// " + longName + "\n"     // 9
                                                   "action = 1, hold\n"        // 10
                                                   "// Kept as it is\n"        // 11
                                                   "action = 1, continue\n");  // 12
    const std::string where = std::string(path.utf8_str());
    const std::string inc = std::string(dir.Dir().utf8_str()) + "//inc.txt";
    const ToolRun run = Tool("check", path);
    // There are no errors in this report: warnings alone are enough for status 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, where + ":1:1: warning: condition before the first trigger is dropped [dropped-line]\n" +
                           where + ":2:1: warning: action before the first trigger is dropped [dropped-line]\n" +
                           where + ":4:1: warning: line with the key \"speed\" is dropped [dropped-line]\n" +
                           where + ":5:1: warning: record is saved as \"action = 1, stop\" [saved-differently]\n" +
                           where + ":6:1: warning: name line is saved as \"// Named\" [saved-differently]\n" +
                           where + ":8:1: warning: records of \"" + inc +
                           "\" are saved into this file; the #include line is dropped [include-inlined]\n" +
                           where + ":9:131: warning: line is longer than 130 characters; the rest is cut [line-cut]\n" +
                           where + ":9:1: warning: name line is saved as \"// " + longName.substr(0, 127) + "\" [saved-differently]\n");
}

// A comment names the next record, so it is lost when another comment, a dropped line, an include
// that brings records or the end of the file comes first.
TEST(TriggerToolTest, CheckReportsCommentsThatNameNothing) {
    TempDir dir;
    dir.Write("inc.txt", "trigger = close, 2\n");
    const wxString path = dir.Write("trigger.txt", "// replaced by the next comment\n" // 1
                                                   "// Names the trigger\n"           // 2
                                                   "trigger = poweron\n"              // 3
                                                   "//-----\n"                        // 4: names nothing
                                                   "// goes with the dropped line\n"  // 5
                                                   "speed = 3\n"                      // 6
                                                   "// before an include\n"           // 7
                                                   "#include = inc.txt\n"             // 8
                                                   "action = 1, stop, // Named here\n" // 9
                                                   "// at the end\n");                // 10
    const std::string where = std::string(path.utf8_str());
    const std::string inc = std::string(dir.Dir().utf8_str()) + "//inc.txt";
    // The comment before the include is dropped once the include delivers a record: had
    // it delivered none, the comment would name the next record of this file.
    EXPECT_EQ(Tool("check", path).err,
              where + ":1:1: warning: comment is dropped [comment-dropped]\n" + where +
                  ":3:1: warning: trigger has no actions [no-actions]\n" + where +
                  ":4:1: warning: comment is dropped [comment-dropped]\n" + where +
                  ":5:1: warning: comment is dropped [comment-dropped]\n" + where +
                  ":6:1: warning: line with the key \"speed\" is dropped [dropped-line]\n" + where +
                  ":8:1: warning: records of \"" + inc +
                  "\" are saved into this file; the #include line is dropped [include-inlined]\n" + where +
                  ":7:1: warning: comment is dropped [comment-dropped]\n" + where +
                  ":9:1: warning: record is saved as \"// Named here\\r\\naction = 1, stop\" "
                  "[saved-differently]\n" +
                  where + ":10:1: warning: comment is dropped [comment-dropped]\n");
}

// A trigger's records may come from several files, and the file of each problem and of
// the earlier trigger it names is the one its record was read from, also after going
// back to a file read before and reading an include again.
TEST(TriggerToolTest, CheckNamesTheFileOfEachProblemAcrossIncludes) {
    TempDir dir;
    // The misspelt action words in this test are intended: an unknown one is read as Load with a
    // warning, which gives each file a problem to be located.
    dir.Write("a.txt", "trigger = open, 3\n"   // 1
                       "action = 1, strat\n"); // 2: not-understood
    dir.Write("b.txt", "action = 2, stop\n"    // 1: the main file's second trigger's
                       "trigger = close, 2\n"  // 2: same-event as the main file's line 1
                       "action = 1, stop\n");  // 3
    const wxString path = dir.Write("trigger.txt", "trigger = close, 2\n" // 1: no-actions
                                                   "#include = a.txt\n"   // 2
                                                   "trigger = close, 2\n" // 3: same-event
                                                   "#include = b.txt\n"   // 4
                                                   "action = 1, stpo\n"   // 5: b.txt's trigger's
                                                   "#include = a.txt\n"); // 6: again
    const std::string where = std::string(path.utf8_str());
    const std::string a = std::string(dir.Dir().utf8_str()) + "//a.txt";
    const std::string b = std::string(dir.Dir().utf8_str()) + "//b.txt";
    // Every problem here is expected at column 1, so this holds the shared part between the line
    // number and the message.
    const std::string w = ":1: warning: ";
    EXPECT_EQ(
        Tool("check", path).err,
        where + ":1" + w + "trigger has no actions [no-actions]\n" + where + ":2" + w + "records of \"" + a +
            "\" are saved into this file; the #include line is dropped [include-inlined]\n" + a + ":2" + w +
            "unknown action \"strat\" is read as Load [not-understood]\n" + where + ":3" + w +
            "trigger has the same event and conditions as the trigger on line 1: both act, in file order "
            "[same-event]\n" +
            where + ":4" + w + "records of \"" + b +
            "\" are saved into this file; the #include line is dropped [include-inlined]\n" + b + ":2" + w +
            "trigger has the same event and conditions as the trigger on line 1 of " + where +
            ": both act, in file order [same-event]\n" + where + ":5" + w +
            "unknown action \"stpo\" is read as Load [not-understood]\n" + where + ":6" + w +
            "records of \"" + a +
            "\" are saved into this file; the #include line is dropped "
            "[include-inlined]\n" +
            a + ":1" + w +
            "trigger has the same event and conditions as the trigger on line 1: both act, in file order "
            "[same-event]\n" +
            a + ":2" + w + "unknown action \"strat\" is read as Load [not-understood]\n");
}

// A fault in the key ends the reading, unlike the fault in a value in
// `ReaderErrorsAreDiagnostics`, after which later lines were still read. `check` then tells what
// was left unread.
TEST(TriggerToolTest, CheckSaysWhatALoadThatStoppedLeavesOut) {
    TempDir dir;
    // Column 4 is the percent sign inside the key.
    std::string text = "trigger = poweron\ntri%gger = close, 1\n";
    for (int i = 0; i < 1000; ++i)
        text += "trigger = close, 2\ncondition = hour, 3\n";
    text += "action = 1, stop\n";
    const wxString path = dir.Write("trigger.txt", text);
    const std::string where = std::string(path.utf8_str());
    const ToolRun run = Tool("check", path);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, where + ":1:1: warning: trigger has no actions [no-actions]\n" + where +
                           ":2:4: error: syntax error\n" + where + ":2:1: warning: reading stops here: lines 3-2003 (1000 triggers, 1000 conditions, 1 action) "
                           "are not loaded and a save drops them [load-stopped]\n");
    // format and dump print the error alone, as ever.
    EXPECT_EQ(Tool("format", path).err, where + ":2:4: syntax error\n");
}

#ifndef _WIN32 // a Windows file name holds no control character
// Both the path and the quoted record carry control characters, and the report must show them as
// visible escapes.
TEST(TriggerToolTest, ControlCharactersReachTheTerminalEscaped) {
    TempDir dir;
    // A newline in a folder name would split a diagnostic over two lines if it were printed as it
    // is.
    const wxString folder = dir.Path("new\nline");
    ASSERT_TRUE(wxFileName::Mkdir(folder));
    const wxString path = folder + "/trigger.txt";
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before the tool reads it.
    std::ofstream(std::string(path.utf8_str()), std::ios::binary)
        << "trigger = close, 1, // Show\x1b]0;owned\x07\naction = 1, stop\n";
    const ToolRun run = Tool("check", path);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.err.find('\x07'), std::string::npos);
    // One warning means one newline. More would show that the folder's newline, or the line end
    // inside the quoted record, came through raw.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("new\\nline/trigger.txt:1:1: warning: record is saved as \"// Show\\x1b]0;owned\\x07\\r\\ntrigger = close, 1\""),
              std::string::npos)
        << run.err;
}
#endif

TEST(TriggerToolTest, CleanFileAndUsage) {
    TempDir dir;
    // These bytes are exactly the saved form, with the leading empty line and CRLF, so `check` has
    // no difference to report.
    const wxString clean = dir.Write("trigger.txt", "\r\n// Name\r\ntrigger = poweron\r\naction = 1, stop\r\n");
    EXPECT_EQ(Tool("check", clean).status, 0);
    // The remark about power cuts is no finding: the status above is still 0.
    EXPECT_EQ(Tool("check", clean).err, "triggertool: power cuts are checked only with --from YYYY-MM-DD\n");
    // Without a clock or power-on trigger there is no power cut to look at.
    const wxString untimed = dir.Write("untimed.txt", "\r\ntrigger = close, 1\r\naction = 1, stop\r\n");
    EXPECT_EQ(Tool("check", untimed).err, "");

    const ToolRun missing = Tool("dump", dir.Path("none.txt"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, std::string(dir.Path("none.txt").utf8_str()) + ": Unable to find trigger file\n");
    EXPECT_EQ(Tool("check", dir.Path("none.txt")).status, 1);

    // These strings are shared by the calls below, so they are cleared before a comparison that
    // needs the text of one run alone.
    std::string out, err;
    // No words at all count as wrong usage, with the help on the error text. Asked for by
    // `--help`, it goes to the normal output with status 0.
    EXPECT_EQ(qvRunTriggerTool(wxArrayString(), out, err), 64);
    EXPECT_NE(err.find("Usage"), std::string::npos);
    wxArrayString help;
    help.push_back("--help");
    out.clear();
    EXPECT_EQ(qvRunTriggerTool(help, out, err), 0);
    EXPECT_NE(out.find("dump FILE"), std::string::npos);
    wxArrayString version;
    version.push_back("--version");
    // The version is compared as a whole, so the help text must be gone first.
    out.clear();
    EXPECT_EQ(qvRunTriggerTool(version, out, err), 0);
    EXPECT_EQ(out, "triggertool 1.0.0\n");

#ifndef _WIN32 // arguments are the system's bytes where the system keeps them so
    // Words of bytes that are no text are quoted with U+FFFD, as file names are shown.
    wxArrayString odd;
    // The byte 0xff cannot occur in UTF-8, and the three bytes expected in its place are U+FFFD in
    // UTF-8. The unknown option decides the outcome: nothing is said about the file, which this
    // test does not create.
    odd.push_back("agenda");
    odd.push_back(qvFileNameFromBytes("x\xff.txt"));
    odd.push_back(qvFileNameFromBytes("--bo\xffgus"));
    err.clear();
    EXPECT_EQ(qvRunTriggerTool(odd, out, err), 64);
    EXPECT_EQ(err, "triggertool: unknown option \"--bo\xef\xbf\xbdgus\" for agenda\n");
#endif
}

// The real executable: exit status and streams reach the shell.
TEST(TriggerToolTest, Executable) {
    TempDir dir;
    // The second line has no equals sign; the reader stops at its third column, the `y`.
    const wxString path = dir.Write("trigger.txt", "trigger = poweron\nx y\n");
#ifdef _WIN32
    // The Windows helper takes the arguments as a list and returns the exit status directly, so
    // neither shell quoting nor the wait macros are needed.
    EXPECT_EQ(RunProgram(TRIGGERTOOL_PATH, {"format", std::string(path.utf8_str())}, dir.Path("out"), dir.Path("err")),
              2);
#else
    const std::string command = std::string(TRIGGERTOOL_PATH) + " format '" + std::string(path.utf8_str()) +
                                "' >'" + std::string(dir.Path("out").utf8_str()) + "' 2>'" +
                                std::string(dir.Path("err").utf8_str()) + "'";
    // As with the locale runs, this is a wait status that has to be unpacked.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
#endif
    // The trigger read before the fault still reaches stdout, while the diagnostic goes to stderr
    // alone, without mixing into the formatted text.
    EXPECT_EQ(ReadBytes(dir.Path("out")), "\r\ntrigger = poweron\r\n");
    EXPECT_EQ(ReadBytes(dir.Path("err")), std::string(path.utf8_str()) + ":2:3: syntax error\n");
}

// The executable hands a large report to stderr in pieces as it is made; together they
// are the report made whole in process, escapes and all.
TEST(TriggerToolTest, ALargeCheckReportReachesStderrWhole) {
    TempDir dir;
    std::string text;
    // Contacts run from 1 to 40 and repeat, and the action lacks the space after its comma, so the
    // triggers keep producing warnings. Round 1500 falls on contact 21 (1500 % 40 + 1) and adds a
    // control character in the middle of the report.
    for (int i = 0; i < 3000; ++i)
        text += "trigger = close, " + std::to_string(i % 40 + 1) + (i == 1500 ? ", // Bell\x07 show" : "") +
                "\naction = 1,stop\n";
    const wxString path = dir.Write("trigger.txt", text);
    // The report made in process is the reference for the one the executable writes.
    const ToolRun whole = Tool("check", path);
    // Asks for more than 262144 bytes, so that the report stays large enough to be written in
    // several pieces if the input or the messages are changed.
    ASSERT_GT(whole.err.size(), 4 * 64 * 1024u);
    // Makes sure the escaped character is in the reference; without it the comparison would say
    // nothing about escapes.
    ASSERT_NE(whole.err.find("Bell\\x07 show"), std::string::npos);
#ifdef _WIN32
    const int status = RunProgram(TRIGGERTOOL_PATH, {"check", std::string(path.utf8_str())}, dir.Path("out"),
                                  dir.Path("err"));
#else
    const std::string command = std::string(TRIGGERTOOL_PATH) + " check '" + std::string(path.utf8_str()) +
                                "' >'" + std::string(dir.Path("out").utf8_str()) + "' 2>'" +
                                std::string(dir.Path("err").utf8_str()) + "'";
    // Kept apart from `status`, so that both platforms end with a plain exit code for the shared
    // checks below.
    const int result = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(result));
    const int status = WEXITSTATUS(result);
#endif
    EXPECT_EQ(status, whole.status);
    EXPECT_EQ(ReadBytes(dir.Path("out")), whole.out);
    EXPECT_TRUE(ReadBytes(dir.Path("err")) == whole.err); // megabytes: not printed when they differ
}

} // namespace
