// triggertool plan through the real executable: its checklist against simulate, its options
// and statuses, and its problems against check.
#include "testhelpers.h"

#include <wx/datetime.h>

#include <algorithm>
#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace {

// What one finished run of the program left behind: its exit status and the whole of both streams
// as bytes. The tests compare these fields, never the files they were read from, because the next
// run overwrites those.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the program to its end and hands back its streams through the files "out" and "err" in dir.
// Every call reuses the two names, so calls that share a dir must follow one another. Off Windows
// the arguments go through a shell in single quotes, which keeps spaces and double quotes as they
// are; an argument must hold no single quote itself.
ToolRun Tool(const TempDir& dir, const std::vector<std::string>& args) {
#ifdef _WIN32
    const int code = RunProgram(TRIGGERTOOL_PATH, args, dir.Path("out"), dir.Path("err"));
    return ToolRun{code, ReadBytes(dir.Path("out")), ReadBytes(dir.Path("err"))};
#else
    std::string command = TRIGGERTOOL_PATH;
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " >'" + std::string(dir.Path("out").utf8_str()) + "' 2>'" +
               std::string(dir.Path("err").utf8_str()) + "'";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, and WEXITSTATUS means something only after a normal exit.
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(WIFEXITED(status));
    return ToolRun{WEXITSTATUS(status), ReadBytes(dir.Path("out")), ReadBytes(dir.Path("err"))};
#endif
}

// The expectations below quote this file's trigger names, its hours and a line number (39), so an
// edit to it has to be carried over to them.
const std::string VisitorCentre = std::string(FLAREWICK_TEST_DATA) + "/showplan_visitorcentre.txt";
const std::string Example = std::string(FLAREWICK_TEST_DATA) + "/../../examples/trigger.txt";

// RFC 4180 as a spreadsheet reads it: records end with CR LF, quoted fields may hold
// commas, quotes (doubled) and line breaks.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
    // Starts with one open row, and each CR LF closes it and opens another. Text that ends as it
    // should therefore leaves one empty row over, which is dropped at the end; empty text gives no
    // rows at all.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, wasQuoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // A doubled quote is one quote of the text, and ++i skips its second half. So "a
            // ""b""" reads as a "b": two pairs are kept as quotes and the last single one closes
            // the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += text[++i];
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"' && field.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
            wasQuoted = false;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(field);
            field.clear();
            wasQuoted = false;
            rows.emplace_back();
            // Steps over the line feed of the pair, which would otherwise reach the last branch
            // and fail there as a bare one.
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a bare line feed ends no CSV record";
            field += c;
        }
    }
    // Must come before pop_back: for "a,b" without an ending the row still holds a and the field
    // b, and dropping the row would lose them silently.
    EXPECT_TRUE(rows.back().empty() && field.empty()) << "the last record ends with CR LF";
    rows.pop_back();
    return rows;
}

// Cuts text at each occurrence of by and keeps empty pieces: "a\n" cut at "\n" gives "a" and "".
// Empty text gives no pieces rather than one empty one, which the callers rely on for empty cells.
// The separator must not be empty, or the search would never move on.
std::vector<std::string> Split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    if (text.empty())
        return parts;
    size_t at = 0;
    for (size_t next; (next = text.find(by, at)) != std::string::npos; at = next + by.size())
        parts.push_back(text.substr(at, next - at));
    parts.push_back(text.substr(at));
    return parts;
}

// Each row of the checklist, tried with simulate at its moment with its event and inputs:
// the triggers simulate says fire are those the row says, none may fire (every input they
// need is set), and what must happen has one action for each action line simulate prints.
void WalkChecklist(const TempDir& dir, const std::string& file, const char* from, const char* days) {
    // A failed ASSERT here leaves only this function, so a test that walks several spans still
    // goes on to the next.
    const ToolRun plan = Tool(dir, {"plan", file, "--from", from, "--days", days, "--format", "csv"});
    ASSERT_EQ(plan.status, 0) << plan.err;
    const std::vector<std::vector<std::string>> rows = ReadCsv(plan.out);
    // The heading and at least one check, so that the loop below cannot pass by having nothing to
    // try.
    ASSERT_GE(rows.size(), 2u);
    const std::vector<std::string> heading = {"check",       "section",  "input", "event",
                                              "at",          "until",    "set",   "input states",
                                              "must happen", "fired by", "done"};
    EXPECT_EQ(rows[0], heading);
    for (size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        // Has to stop the walk, since the cells are read by index up to row[9] from here on.
        ASSERT_EQ(row.size(), heading.size());
        SCOPED_TRACE(row[0] + ": " + row[2] + " at " + row[4]);
        EXPECT_EQ(row[0], std::to_string(r));
        std::vector<std::string> args = {"simulate", file, "--at", row[4], row[3]};
        // An empty cell splits into nothing, so a check that needs no input set adds no --input.
        for (const std::string& state : Split(row[7], " ")) {
            args.push_back("--input");
            args.push_back(state);
        }
        const ToolRun simulated = Tool(dir, args);
        ASSERT_EQ(simulated.status, 0) << simulated.err;
        std::vector<std::string> fired;
        size_t actions = 0;
        bool firing = false;
        for (const std::string& line : Split(simulated.out, "\n")) {
            // rfind with position 0 looks only at the start of the line, so this and the tests
            // below are prefix tests.
            EXPECT_NE(line.rfind("may fire: ", 0), 0u) << line;
            if (line.rfind("fires: ", 0) == 0) {
                fired.push_back(line.substr(7));
                firing = true;
            } else if (line.rfind("    ", 0) == 0) {
                // Counts an indented line only while it stands under a "fires: " line; any line
                // that is neither ends that block. The placeholder for a trigger without actions
                // adds 0.
                actions += firing && line != "    (no actions)";
            } else {
                firing = false;
            }
        }
        std::vector<std::string> expected;
        for (const std::string& by : Split(row[9], "; "))
            expected.push_back(by.substr(0, by.rfind(", line ")));
        // The vectors are compared in order, so the row has to list its triggers in the order
        // simulate prints them.
        EXPECT_EQ(fired, expected) << simulated.out;
        // This text needs its own branch: split at "; " it would count as one action, not none.
        if (row[8] == "nothing should happen")
            EXPECT_EQ(actions, 0u) << simulated.out;
        else
            EXPECT_EQ(Split(row[8], "; ").size(), actions) << simulated.out;
        // An input's row holds for the whole hour it names; a clock row for its moment.
        EXPECT_EQ(row[5].substr(0, 13), row[4].substr(0, 13));
        // The first 14 characters are the date, the hour and its colon. An input's check at
        // 2027-12-24 00:00:00 thus lasts until 2027-12-24 00:59:59, while a clock check ends at
        // the second it begins.
        EXPECT_EQ(row[1] == "clock" ? row[4] : row[4].substr(0, 14) + "59:59", row[5]);
    }
}

TEST(PlanToolTest, ChecklistAgreesWithSimulate) {
    TempDir dir;
    // A week of opening hours, the winter closure, and the example with every event kind.
    WalkChecklist(dir, VisitorCentre, "2027-06-05", "7");
    WalkChecklist(dir, VisitorCentre, "2027-12-20", "14");
    WalkChecklist(dir, Example, "2027-06-07", "7");
    WalkChecklist(dir, Example, "2027-12-31", "1");
}

TEST(PlanToolTest, TheWinterClosureIsTriedWhereItIsArmed) {
    TempDir dir;
    // Without --days the span is seven days, 5 to 11 June, and the closure's trigger is expected
    // among those that are not armed rather than left out of the plan.
    const ToolRun summer = Tool(dir, {"plan", VisitorCentre, "--from", "2027-06-05"});
    EXPECT_NE(summer.out.find(
                  "       not armed in this span: Door in the winter closure (Contact 1 close), line 39\n"),
              std::string::npos)
        << summer.out;
    // Seven days from 20 December would reach the 24th too; fourteen run on to 2 January, and the
    // check still names the first hour of the 24th.
    const ToolRun winter = Tool(dir, {"plan", VisitorCentre, "--from", "2027-12-20", "--days", "14"});
    EXPECT_NE(winter.out.find("[ ] 3. contact 1 closes\n"
                              "       at:     2027-12-24 Fri 00:00-00:59\n"
                              "       set:    nothing\n"
                              "       expect: start show 4 on playback 3\n"
                              "       by:     Door in the winter closure (Contact 1 close), line 39\n"),
              std::string::npos)
        << winter.out;
}

// The problems are check's list for the same days, line for line.
TEST(PlanToolTest, ProblemsAreCheckLines) {
    TempDir dir;
    for (const std::string& file : {VisitorCentre, Example}) {
        SCOPED_TRACE(file);
        const ToolRun plan = Tool(dir, {"plan", file, "--from", "2027-06-05", "--days", "3"});
        const ToolRun check = Tool(dir, {"check", file, "--from", "2027-06-05", "--days", "3"});
        std::string problems;
        // The piece after the last line feed is empty and is skipped, or it would add a line of
        // two spaces.
        for (const std::string& line : Split(check.err, "\n"))
            if (!line.empty())
                problems += "  " + line + "\n";
        const size_t count = std::count(check.err.begin(), check.err.end(), '\n');
        // The count before the lines and the blank line after them close the section on both
        // sides, so a problem too many in the plan fails as surely as one missing. With no
        // problems the section is the heading and a blank line.
        const std::string section = "\nProblems (" + std::to_string(count) + ")\n" + problems + "\n";
        EXPECT_NE(plan.out.find(section), std::string::npos) << plan.out;
    }
}

TEST(PlanToolTest, OptionsAndStatusesAsTheAgenda) {
    TempDir dir;
    const std::string path =
        dir.Write("trigger.txt", "trigger = clock, \"9h0:0\"\naction = 1, stop\n").ToStdString();
    // From today by default, for 7 days; the header names the file whole.
    ToolRun run = Tool(dir, {"plan", path});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const wxDateTime today = wxDateTime::Today();
    EXPECT_NE(run.out.find("  Span:     " + today.FormatISODate().ToStdString()), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("(7 days)\n"), std::string::npos);
    EXPECT_EQ(run.out.rfind("Show plan: trigger.txt\n  File:     " + path + "\n", 0), 0u) << run.out;
    // The two lines written above, with their line feeds: 25 + 17 bytes.
    EXPECT_NE(run.out.find("  Size:     42 bytes\n"), std::string::npos) << run.out;
    // The options are also taken in the form with "=". One clock trigger on one day makes one
    // check, so the CSV has two rows with its heading.
    run = Tool(dir, {"plan", path, "--from=2027-06-05", "--days=1", "--format=csv"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadCsv(run.out).size(), 2u) << run.out;

    // Each command line has one thing wrong. 2027 is no leap year, so it has no 29 February;
    // 9999-12-30 is a real date, but the default seven days from it would end in the year 10000.
    const std::vector<std::vector<std::string>> bad = {{"plan", path, "--days", "0"},
                                                       {"plan", path, "--days", "3661"},
                                                       {"plan", path, "--from", "2027-02-29"},
                                                       {"plan", path, "--format", "pdf"},
                                                       {"plan", path, "--format"},
                                                       {"plan", path, "--at", "2026-01-01 00:00:00"},
                                                       {"plan", path, "--explain"},
                                                       {"plan"},
                                                       {"plan", path, path},
                                                       {"plan", path, "--from", "9999-12-30"}};
    for (const auto& args : bad) {
        SCOPED_TRACE(args.back());
        run = Tool(dir, args);
        // 64 is EX_USAGE of sysexits.h. It keeps a mistyped command apart from a file that cannot
        // be opened (1) and one that was read with errors (2), both tried below.
        EXPECT_EQ(run.status, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("triggertool: ", 0), 0u) << run.err;
    }
    EXPECT_EQ(Tool(dir, {"plan", dir.Path("none.txt").ToStdString()}).status, 1);
    EXPECT_EQ(Tool(dir, {"plan", dir.Dir().ToStdString()}).status, 1);
    // A reader error goes to stderr as the agenda prints it, and is a problem of the plan too.
    const std::string broken =
        dir.Write("bad.txt", "trigger = clock, \"9h0:0\"\naction = 1 stop\n").ToStdString();
    run = Tool(dir, {"plan", broken, "--from", "2027-06-05", "--days", "1"});
    EXPECT_EQ(run.status, 2);
    // Column 12 is the "s" of "stop", where the comma is missing. The plan's own list below has
    // the same place with "error: " before the message, as check writes it.
    EXPECT_EQ(run.err, broken + ":2:12: syntax error\n");
    EXPECT_NE(run.out.find("\n  " + broken + ":2:12: error: syntax error\n"), std::string::npos) << run.out;
    // The error costs only its own line: the clock trigger before it is still planned.
    EXPECT_NE(run.out.find("[ ] 1. clock at 09:00:00\n"), std::string::npos) << run.out;
}

// The HTML stands alone: both pictures inline, a print style sheet, nothing fetched.
TEST(PlanToolTest, HtmlIsSelfContained) {
    TempDir dir;
    const ToolRun run = Tool(dir, {"plan", VisitorCentre, "--from", "2027-06-05", "--format", "html"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string& html = run.out;
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(html.find("aria-label=\"The week\""), std::string::npos);
    EXPECT_NE(html.find("aria-label=\"The playbacks\""), std::string::npos);
    EXPECT_NE(html.find("@media print"), std::string::npos);
    EXPECT_NE(html.find("@page { size: 210mm 297mm; margin: 0; }"), std::string::npos);
    // These are searched for in the whole page, shown text included, so a trigger name holding one
    // of them would fail here as well.
    for (const char* outside : {"src=", "href=", "<link", "<script", "url(http", "@import"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // The hours and dates are expected in words, joined into one sentence; the range ends on 23
    // December, the day before the closure's check in the winter plan.
    EXPECT_NE(
        html.find("When contact 1 closes, from 9:00 to 17:59, from 7 January to 23 December: start show 3 "
                  "on playback 3."),
        std::string::npos);
    EXPECT_EQ(std::count(html.begin(), html.end(), '\n') > 100, true);
}

} // namespace
