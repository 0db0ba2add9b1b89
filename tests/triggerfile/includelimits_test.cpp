#include "testhelpers.h"
#include "triggerfile/configfile.h"
#include "triggerfile/filename.h"

#include <wx/convauto.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Read {
    int lines = 0;
    std::vector<qvConfigFileReport> errors;

    // "FILE:LINE:COLUMN:TEXT" per error, FILE relative to `dir`, joined with "|".
    std::string Summary(const TempDir& dir) const {
        std::string summary;
        for (const auto& e : errors) {
            wxString file = e.file;
            file.StartsWith(dir.Dir() + "/", &file);
            summary += (summary.empty() ? "" : "|") + std::string(file.utf8_str()) + ":" +
                       std::to_string(e.line) + ":" + std::to_string(e.column) + ":" +
                       std::string(e.text.utf8_str());
        }
        return summary;
    }
};

Read ReadAll(const wxString& path) {
    ReportRecorder recorder;
    Read read;
    qvConfigFile file(path, CONFIG_KEY_VALUES);
    EXPECT_TRUE(file.OpenFile());
    while (file.ProcessNextLine())
        ++read.lines;
    read.errors = recorder.Errors();
    return read;
}

std::string Includes(const std::string& name, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "#include = " + name + "\n";
    return text;
}

// Files that each include the next several times: without a bound on the work, 4^16
// readings. The load stops at 1,000 includes with one error, and a file read many
// times reports each of its errors once.
TEST(IncludeLimitsTest, AnIncludeBombEndsWithAHandfulOfMessages) {
    TempDir dir;
    // Five levels of four: 4 + 16 + 64 + 256 = 340 includes, then the fifth level crosses 1,000.
    for (int i = 0; i < 5; ++i)
        dir.Write(wxString::Format("bomb%d.txt", i),
                  "k = " + std::to_string(i) + "\n" + Includes("bomb" + std::to_string(i + 1) + ".txt", 4));
    dir.Write("bomb5.txt", "k = 5\n");
    Read read = ReadAll(dir.Path("bomb0.txt"));
    EXPECT_EQ(read.lines, 1 + qvConfigFile::MaxIncludeFiles);
    EXPECT_EQ(read.Summary(dir), "/bomb4.txt:4:1:Too many include files");

    // Two of each, twenty deep: every reading of the 16th level is refused deeper, but
    // says so once per line.
    for (int i = 0; i < 20; ++i)
        dir.Write(wxString::Format("pair%d.txt", i),
                  "k = " + std::to_string(i) + "\n" + Includes("pair" + std::to_string(i + 1) + ".txt", 2));
    read = ReadAll(dir.Path("pair0.txt"));
    EXPECT_EQ(read.lines, 1 + qvConfigFile::MaxIncludeFiles);
    EXPECT_EQ(read.Summary(dir), "/pair16.txt:2:1:Include files nested too deeply|"
                                 "/pair16.txt:3:1:Include files nested too deeply|"
                                 "/pair13.txt:2:1:Too many include files");
}

// A file reached again under another path is still itself: through a link to its folder
// (d -> .), a hard link, or a symbolic link to the file.
TEST(IncludeLimitsTest, ACycleIsFoundByTheFileNotItsPath) {
    TempDir dir;
    ASSERT_EQ(symlink(".", dir.Path("d").fn_str()), 0);
    const wxString folderLoop = dir.Write("a.txt", "k = 1\n" + Includes("d/a.txt", 2));
    const wxString hard = dir.Write("b.txt", "k = 1\n#include = c.txt\n");
    ASSERT_EQ(link(hard.fn_str(), dir.Path("c.txt").fn_str()), 0);
    const wxString soft = dir.Write("e.txt", "k = 1\n#include = f.txt\n");
    ASSERT_EQ(symlink("e.txt", dir.Path("f.txt").fn_str()), 0);
    struct Case {
        wxString path;
        std::string errors;
    } cases[] = {
        {folderLoop, "a.txt:2:1:Include file includes itself|a.txt:3:1:Include file includes itself"},
        {hard, "b.txt:2:1:Include file includes itself"},
        {soft, "e.txt:2:1:Include file includes itself"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.utf8_str());
        const Read read = ReadAll(c.path);
        EXPECT_EQ(read.lines, 1);
        EXPECT_EQ(read.Summary(dir), c.errors);
    }
    // Two files that include each other: the second meets the first again.
    dir.Write("ping.txt", "p = 1\n#include = d/pong.txt\n");
    dir.Write("pong.txt", "q = 1\n#include = d/ping.txt\n");
    const Read read = ReadAll(dir.Path("ping.txt"));
    EXPECT_EQ(read.lines, 2);
    EXPECT_EQ(read.Summary(dir), "/d/pong.txt:2:1:Include file includes itself");
}

// At most 64 MB of included text in one load: the include that would pass it is refused
// with one error, so is every later one that does not fit, and one that fits is read.
TEST(IncludeLimitsTest, IncludedTextIsBounded) {
    TempDir dir;
    const size_t quarter = qvConfigFile::MaxIncludedBytes / 4;
    std::string big = "k = 1\n// ";
    big += std::string(quarter - big.size() - 1, 'x') + "\n";
    ASSERT_EQ(big.size(), quarter);
    dir.Write("big.txt", big);
    dir.Write("one.txt", "k = 2\n");
    dir.Write("empty.txt", "");
    const wxString path = dir.Write("trigger.txt", Includes("big.txt", 4) + Includes("one.txt", 2) +
                                                       Includes("empty.txt", 1) + "k = 3\n");
    const Read read = ReadAll(path);
    EXPECT_EQ(read.lines, 4 + 1);
    EXPECT_EQ(read.Summary(dir), "trigger.txt:5:1:Included files too large");

    // A single file past the limit is refused unread; a 20 MB file that includes itself
    // through a folder link is read once, not sixteen times over.
    dir.Write("huge.txt", std::string(qvConfigFile::MaxIncludedBytes + 1, '\n'));
    ASSERT_EQ(symlink(".", dir.Path("d").fn_str()), 0);
    std::string self = "k = 4\n#include = d/self.txt\n";
    self += std::string(20 << 20, '\n');
    dir.Write("self.txt", self);
    dir.Write("trigger.txt", "#include = huge.txt\n#include = self.txt\n");
    const Read second = ReadAll(path);
    EXPECT_EQ(second.lines, 1);
    EXPECT_EQ(second.Summary(dir), "trigger.txt:1:1:Included files too large|"
                                   "/self.txt:2:1:Include file includes itself");
}

// The type is looked at before the file is opened: opening a FIFO would hand a waiting
// writer a reader that goes away at once (the writer then dies of SIGPIPE).
TEST(IncludeLimitsTest, AFifoIsNotOpened) {
    TempDir dir;
    const wxString fifo = dir.Path("fifo");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    const wxString includer = dir.Write("trigger.txt", "#include = fifo\n");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, fifo.fn_str(), IN_OPEN), 0);
    {
        qvConfigFile file(fifo, CONFIG_KEY_VALUES);
        EXPECT_FALSE(file.OpenFile());
    }
    EXPECT_EQ(ReadAll(includer).Summary(dir), "trigger.txt:1:1:Unable to open include file");
    char events[4096];
    EXPECT_EQ(read(watch, events, sizeof events), -1) << "the FIFO was opened";
    EXPECT_EQ(errno, EAGAIN);
    close(watch);
}

} // namespace
