// Recovery copies: what their info file keeps for the editor's guards, which copies are
// left over (no running editor holds their lock, whatever process has their id now), and
// that nothing in the state folder can stop the editor from starting.
#include "model/recoveryfile.h"
#include "testhelpers.h"

#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

class RecoveryTest : public testing::Test {
protected:
    void SetUp() override { SetState(m_State.Dir()); }
    void TearDown() override {
        if (m_HadOld)
            wxSetEnv("XDG_STATE_HOME", m_Old);
        else
            wxUnsetEnv("XDG_STATE_HOME");
    }
    void SetState(const wxString& folder) {
        if (!m_Saved) {
            m_HadOld = wxGetEnv("XDG_STATE_HOME", &m_Old);
            m_Saved = true;
        }
        wxSetEnv("XDG_STATE_HOME", folder);
    }
    wxString Folder() const { return m_State.Path("flarewick"); }
    // A copy as a file manager or an earlier version would leave it: the two files only.
    void Leave(unsigned long processId, const std::string& text, const std::string& info) const {
        wxFileName::Mkdir(Folder(), 0700, wxPATH_MKDIR_FULL);
        const wxString base =
            Folder() + wxFileName::GetPathSeparator() + wxString::Format("recovery-%lu", processId);
        std::ofstream(std::string((base + ".txt").utf8_str()), std::ios::binary) << text;
        std::ofstream(std::string((base + ".info").utf8_str()), std::ios::binary) << info;
    }
    static std::vector<wxString> TextPaths(const std::vector<qvRecoveryFile::Leftover>& leftovers) {
        std::vector<wxString> paths;
        for (const auto& leftover : leftovers)
            paths.push_back(wxFileName(leftover.textPath).GetFullName());
        return paths;
    }

    TempDir m_State;
    wxString m_Old;
    bool m_HadOld = false;
    bool m_Saved = false;
};

qvRecoveryInfo FullInfo() {
    qvRecoveryInfo info;
    info.originalPath = L"/shows/100% odd\nname\twith tab/Caf\u00e9 \u2603.txt";
    info.summary.lineCount = 812;
    info.summary.stopLine = 37;
    info.summary.unreadTriggers = 9;
    info.summary.unreadConditions = 4;
    info.summary.unreadActions = 11;
    info.askBeforeSave = true;
    info.openFailed = true;
    info.baseIdentity = "1 2048 1700000000 %0A 12345678901234567890";
    info.findings = {
        {qvFinding::Error, "/shows/trigger.txt", 37, 5, "Syntax error: 'bad\tline'"},
        {qvFinding::DroppedLine, "/shows/inc.txt", 3, 1, "this line is dropped\nby a save"},
        {qvFinding::LoadStopped, L"/shows/na\u00efve.txt", 38, 1, "lines 38 to 812 are not read (100%)"},
        {qvFinding::Changed, "", 0, 0, ""},
        {qvFinding::SameEvent, "x", 2147483647, 9, "="},
    };
    return info;
}

void ExpectSameInfo(const qvRecoveryInfo& read, const qvRecoveryInfo& written) {
    EXPECT_EQ(read.originalPath, written.originalPath);
    EXPECT_EQ(read.summary.lineCount, written.summary.lineCount);
    EXPECT_EQ(read.summary.stopLine, written.summary.stopLine);
    EXPECT_EQ(read.summary.unreadTriggers, written.summary.unreadTriggers);
    EXPECT_EQ(read.summary.unreadConditions, written.summary.unreadConditions);
    EXPECT_EQ(read.summary.unreadActions, written.summary.unreadActions);
    EXPECT_EQ(read.askBeforeSave, written.askBeforeSave);
    EXPECT_EQ(read.openFailed, written.openFailed);
    EXPECT_EQ(read.baseIdentity, written.baseIdentity);
    ASSERT_EQ(read.findings.size(), written.findings.size());
    for (size_t i = 0; i < read.findings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.findings[i].kind, written.findings[i].kind);
        EXPECT_EQ(read.findings[i].file, written.findings[i].file);
        EXPECT_EQ(read.findings[i].line, written.findings[i].line);
        EXPECT_EQ(read.findings[i].column, written.findings[i].column);
        EXPECT_EQ(read.findings[i].text, written.findings[i].text);
        EXPECT_EQ(read.findings[i].Rule(), written.findings[i].Rule());
    }
}

TEST_F(RecoveryTest, EveryFieldComesBackFromALeftOverCopy) {
    const qvRecoveryInfo written = FullInfo();
    {
        qvRecoveryFile copy(4000000001ul);
        ASSERT_TRUE(copy.Write("\r\ntrigger = close, 1\r\n", written));
        // Written again with a change: the info follows.
        qvRecoveryInfo plain;
        plain.originalPath = "/shows/first.txt";
        ASSERT_TRUE(copy.Write("\r\ntrigger = close, 1\r\n", plain));
        ASSERT_TRUE(copy.Write("\r\ntrigger = close, 2\r\n", written));
    } // the editor ends without removing it, as in a crash
    const auto leftovers = qvRecoveryFile::FindLeftovers();
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(ReadBytes(leftovers[0].textPath), "\r\ntrigger = close, 2\r\n");
    ExpectSameInfo(leftovers[0].info, written);
    // The first line is still the path wherever the path holds no line end or %.
    const std::string composed =
        qvRecoveryFile::ComposeInfo(qvRecoveryInfo{"C:\\shows\\trigger.txt", {}, {}, false, false, ""});
    EXPECT_EQ(composed.substr(0, composed.find('\n')), "C:\\shows\\trigger.txt");
    // An empty info: no path, no findings.
    ExpectSameInfo(qvRecoveryFile::ParseInfo(qvRecoveryFile::ComposeInfo(qvRecoveryInfo())),
                   qvRecoveryInfo());
}

// Info files of earlier versions hold only the path; a damaged one gives the defaults of
// what it lacks, never a failure.
TEST_F(RecoveryTest, InfoFilesOfEarlierVersionsAndDamagedOnesAreRead) {
    struct Case {
        const char* what;
        std::string bytes;
        wxString path;
        int stopLine;
        size_t findings;
    };
    const std::string mark = "flarewick-recovery=2\n";
    const std::vector<Case> cases = {
        {"an earlier version's path", "/shows/trigger.txt", "/shows/trigger.txt", 0, 0},
        {"an earlier version's path with a line end", "/shows/odd\nname.txt", "/shows/odd\nname.txt", 0, 0},
        {"an earlier version's untitled copy", "", "", 0, 0},
        {"no UTF-8", "/shows/\xff\xfe.txt", "", 0, 0},
        {"cut after the mark", "/a.txt\n" + mark, "/a.txt", 0, 0},
        {"cut inside a line", "/a.txt\n" + mark + "stop-line=12\nfinding=error\t3", "/a.txt", 12, 0},
        {"numbers out of range",
         "/a.txt\n" + mark + "stop-line=-3\nline-count=99999999999\nunread-triggers=1e3\nstop-line=\n",
         "/a.txt", 0, 0},
        {"the last of a key counts", "/a.txt\n" + mark + "stop-line=4\nstop-line=5\n", "/a.txt", 5, 0},
        {"findings that are none",
         "/a.txt\n" + mark +
             "finding=bogus\t1\t1\tf\tt\nfinding=error\t1\t1\tf\nfinding=error\tx\t1\tf\tt\n"
             "finding=error\t1\t1\tf\tt\tmore\nfinding\nfinding=error\t1\t1\tf\tt\n",
         "/a.txt", 0, 1},
        {"unknown keys and lines without one", "/a.txt\n" + mark + "colour=blue\njunk\n\n=\nstop-line=2\n",
         "/a.txt", 2, 0},
        {"broken escapes", "/a%2.txt%\n" + mark + "finding=error\t1\t1\t%zz\t%\n", "/a%2.txt%", 0, 1},
        {"NUL and binary",
         std::string("/a.txt\n", 7) + mark +
             std::string("stop-line=\0"
                         "7\n\x01\x80\xff",
                         16),
         "/a.txt", 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const qvRecoveryInfo info = qvRecoveryFile::ParseInfo(test.bytes);
        EXPECT_EQ(info.originalPath, test.path);
        EXPECT_EQ(info.summary.stopLine, test.stopLine);
        EXPECT_EQ(info.summary.lineCount, 0);
        EXPECT_EQ(info.summary.unreadTriggers, 0);
        EXPECT_EQ(info.findings.size(), test.findings);
        EXPECT_FALSE(info.askBeforeSave || info.openFailed);
    }
    // And through the folder: each is offered.
    unsigned long id = 4000000100ul;
    for (const Case& test : cases)
        Leave(id++, "\r\ntrigger = poweron\r\n", test.bytes);
    EXPECT_EQ(qvRecoveryFile::FindLeftovers().size(), cases.size());
}

TEST_F(RecoveryTest, RemoveTakesTheLockFileWithTheCopy) {
    qvRecoveryFile copy(4000000002ul);
    ASSERT_TRUE(copy.Write("\r\ntrigger = poweron\r\n", "/a.txt"));
    wxFileName lock(copy.GetTextPath());
    lock.SetExt("lock");
    EXPECT_TRUE(lock.FileExists());
    copy.Remove();
    EXPECT_FALSE(wxDir(Folder()).HasFiles());
    // Writing again after a removal takes the lock again.
    ASSERT_TRUE(copy.Write("\r\ntrigger = poweron\r\n", "/a.txt"));
    EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty());
    copy.Remove();
    EXPECT_FALSE(wxDir(Folder()).HasFiles());
}

// The reason a copy cannot be written is shown in the bar: it must say what went wrong.
// A state folder below a regular file cannot be made, also by the superuser.
TEST_F(RecoveryTest, AFailedWriteSaysWhy) {
    const wxString file = m_State.Write("plain", "not a folder");
    SetState(file);
    qvRecoveryFile copy(4000000003ul);
    wxString error;
    EXPECT_FALSE(copy.Write("\r\ntrigger = poweron\r\n", "/a.txt", &error));
#ifdef _WIN32
    EXPECT_TRUE(error.StartsWith("cannot create " + file)) << error;
#else
    EXPECT_EQ(error, "cannot create " + file + "/flarewick: Not a directory");
#endif
    EXPECT_EQ(ReadBytes(file), "not a folder");
}

// Each run names its copy its own way: a process id comes again (every start in a PID
// namespace is 1; ids start again after a reboot), and a run must never write over nor
// remove the copy an earlier run with its id left.
TEST_F(RecoveryTest, EachRunNamesItsCopyItsOwnWay) {
    std::vector<wxString> names;
    for (int run = 0; run < 200; ++run) {
        const wxFileName name(qvRecoveryFile(1).GetTextPath());
        EXPECT_EQ(name.GetPath(), Folder());
        EXPECT_EQ(name.GetExt(), "txt");
        const wxString base = name.GetName();
        EXPECT_TRUE(base.StartsWith("recovery-1-")) << base;
        EXPECT_EQ(base.length(), wxString("recovery-1-").length() + 16) << base;
        EXPECT_EQ(base.Mid(11).find_first_not_of("0123456789abcdef"), wxString::npos) << base;
        names.push_back(base);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// The running editor's process id says nothing of whose a copy is: a copy of an earlier
// run under the same id (new name or old) is offered, while one whose lock is held is not,
// and the running editor's own copy is known as its own, not by the id.
TEST_F(RecoveryTest, ACopyLeftUnderTheRunningEditorsProcessIdIsOffered) {
    const unsigned long id = wxGetProcessId();
    {
        qvRecoveryFile earlier(id); // ended, as in a crash, with the same id
        ASSERT_TRUE(earlier.Write("\r\ntrigger = close, 1\r\n", "/shows/earlier.txt"));
    }
    Leave(id, "\r\ntrigger = close, 2\r\n", "/shows/old-version.txt"); // "recovery-ID.*"
    qvRecoveryFile mine(id);
    ASSERT_TRUE(mine.Write("\r\ntrigger = close, 3\r\n", "/shows/mine.txt"));
    qvRecoveryFile held(id); // another editor at work, with its lock
    ASSERT_TRUE(held.Write("\r\ntrigger = close, 4\r\n", "/shows/held.txt"));

    auto originals = [](const std::vector<qvRecoveryFile::Leftover>& leftovers) {
        std::vector<wxString> paths;
        for (const auto& leftover : leftovers)
            paths.push_back(leftover.info.originalPath);
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    const std::vector<wxString> expected = {"/shows/earlier.txt", "/shows/old-version.txt"};
    EXPECT_EQ(originals(qvRecoveryFile::FindLeftovers(&mine)), expected);
    EXPECT_EQ(ReadBytes(mine.GetTextPath()), "\r\ntrigger = close, 3\r\n");
    // New, Open and a clean close remove this run's copy, and only it.
    mine.Remove();
    EXPECT_EQ(originals(qvRecoveryFile::FindLeftovers(&mine)), expected);
    held.Remove();
    EXPECT_EQ(originals(qvRecoveryFile::FindLeftovers()), expected);
}

#ifndef _WIN32
// The copies hold the user's show: readable by the user alone, whatever the umask.
TEST_F(RecoveryTest, ACopyIsTheUsersAlone) {
    const mode_t old = umask(022);
    qvRecoveryFile copy(4000000004ul);
    const bool written = copy.Write("\r\ntrigger = poweron\r\n", FullInfo());
    umask(old);
    ASSERT_TRUE(written);
    wxFileName info(copy.GetTextPath());
    info.SetExt("info");
    for (const wxString& path : {copy.GetTextPath(), info.GetFullPath()}) {
        SCOPED_TRACE(path.utf8_str().data());
        struct stat status;
        ASSERT_EQ(stat(path.fn_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
    }
}

// What stands where the state folder should be is said in words, as the bar shows them.
TEST_F(RecoveryTest, AStateFolderThatIsNoFolderSaysWhatItIs) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        wxString expected; // after the folder's path
    };
    const std::string elsewhere(m_State.Path("elsewhere").utf8_str());
    const std::vector<Case> cases = {
        {"a file", [](const std::string& at) { std::ofstream(at) << "x"; }, " is a file, not a folder"},
        {"a link to nothing",
         [&](const std::string& at) { ASSERT_EQ(symlink((elsewhere + "/gone").c_str(), at.c_str()), 0); },
         " is a link to nothing (" + wxString::FromUTF8(elsewhere) + "/gone)"},
        {"a link through a file",
         [&](const std::string& at) {
             std::ofstream(elsewhere) << "x";
             ASSERT_EQ(symlink((elsewhere + "/state").c_str(), at.c_str()), 0);
         },
         " is a link to nothing (" + wxString::FromUTF8(elsewhere) + "/state)"},
        {"a link to a file",
         [&](const std::string& at) {
             std::ofstream(elsewhere) << "x";
             ASSERT_EQ(symlink(elsewhere.c_str(), at.c_str()), 0);
         },
         " is a link to a file, not a folder"},
        {"a loop of links", [](const std::string& at) { ASSERT_EQ(symlink(at.c_str(), at.c_str()), 0); },
         " is a link that cannot be followed: Too many levels of symbolic links"},
        {"a FIFO", [](const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, " is not a folder"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string folder(Folder().utf8_str());
        test.make(folder);
        qvRecoveryFile copy(4000000005ul);
        wxString error;
        EXPECT_FALSE(copy.Write("\r\ntrigger = poweron\r\n", "/a.txt", &error));
        EXPECT_EQ(error, Folder() + test.expected);
        EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty());
        unlink(folder.c_str());
        unlink(elsewhere.c_str());
    }
}

// A process that writes a copy and holds it until told to end.
class Editor {
public:
    Editor() {
        int ready[2], end[2];
        if (pipe(ready) != 0 || pipe(end) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0) {
            close(ready[0]);
            close(end[1]);
            qvRecoveryFile copy(static_cast<unsigned long>(getpid()));
            const bool written = copy.Write("\r\ntrigger = close, 4\r\n", "/shows/running.txt");
            char byte = written ? 'y' : 'n';
            if (write(ready[1], &byte, 1) != 1)
                _exit(2);
            while (read(end[0], &byte, 1) < 0 && errno == EINTR) {
            }
            _exit(0); // killed, in effect: the copy stays
        }
        close(ready[1]);
        close(end[0]);
        m_End = end[1];
        char byte = 0;
        m_Written = read(ready[0], &byte, 1) == 1 && byte == 'y';
        close(ready[0]);
    }
    ~Editor() {
        End();
        if (m_Pid > 0)
            waitpid(m_Pid, nullptr, 0);
    }
    bool Written() const { return m_Written; }
    pid_t Pid() const { return m_Pid; }
    // Ends the process and waits until it has ended, without reaping it: a zombie keeps
    // its process id in use.
    bool End() {
        if (m_End >= 0)
            close(m_End);
        m_End = -1;
        siginfo_t info;
        return m_Pid > 0 && waitid(P_PID, static_cast<id_t>(m_Pid), &info, WEXITED | WNOWAIT) == 0;
    }

private:
    pid_t m_Pid = -1;
    int m_End = -1;
    bool m_Written = false;
};

TEST_F(RecoveryTest, ARunningEditorsCopyIsNotOfferedAnEndedOnesIsEvenWhileItsIdIsInUse) {
    Editor editor;
    ASSERT_TRUE(editor.Written());
    EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty());
    // Looking does not take the running editor's lock from it.
    EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty());

    ASSERT_TRUE(editor.End());
    ASSERT_EQ(kill(editor.Pid(), 0), 0); // a zombie: the id is still taken
    const auto leftovers = qvRecoveryFile::FindLeftovers();
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0].info.originalPath, "/shows/running.txt");
    EXPECT_EQ(ReadBytes(leftovers[0].textPath), "\r\ntrigger = close, 4\r\n");
}

// After a restart process ids start again: a copy named after a process that runs now,
// with no lock held (or none there at all, as an earlier version left it), is left over.
TEST_F(RecoveryTest, ACopyNamedAfterARunningProcessWithNoLockIsOffered) {
    Leave(1, "\r\ntrigger = poweron\r\n", "/shows/one.txt");
    {
        qvRecoveryFile(static_cast<unsigned long>(getppid()))
            .Write("\r\ntrigger = open, 2\r\n", "/shows/parent.txt");
    }
    const auto leftovers = qvRecoveryFile::FindLeftovers();
    EXPECT_EQ(leftovers.size(), 2u);
    for (const auto& leftover : leftovers)
        EXPECT_TRUE(leftover.info.originalPath == "/shows/one.txt" ||
                    leftover.info.originalPath == "/shows/parent.txt")
            << leftover.info.originalPath;
}

// FindLeftovers in a child that must finish within ten seconds: a hang is a failure.
// Answers the names of the copies found, or "hung".
std::string FindLeftoversWithin10Seconds() {
    int out[2];
    if (pipe(out) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        alarm(10);
        std::string names;
        for (const auto& leftover : qvRecoveryFile::FindLeftovers())
            names += wxFileName(leftover.textPath).GetFullName().utf8_str().data() + std::string(" ");
        if (write(out[1], names.data(), names.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(out[1]);
    std::string names;
    char buffer[256];
    ssize_t got;
    while ((got = read(out[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
        if (got > 0)
            names.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return "hung";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? names : "failed";
}

TEST_F(RecoveryTest, WhatIsNoRegularFileInTheStateFolderIsPassedOver) {
    Leave(4000000010ul, "\r\ntrigger = poweron\r\n", "/shows/fine.txt");
    const std::string folder(Folder().utf8_str());
    // An info file that is a FIFO (opening it would wait for a writer), one that is a
    // folder, and a copy whose text is a FIFO.
    std::ofstream(folder + "/recovery-123.txt") << "trigger = poweron\r\n";
    ASSERT_EQ(mkfifo((folder + "/recovery-123.info").c_str(), 0600), 0);
    std::ofstream(folder + "/recovery-124.txt") << "trigger = poweron\r\n";
    ASSERT_EQ(mkdir((folder + "/recovery-124.info").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((folder + "/recovery-125.txt").c_str(), 0600), 0);
    std::ofstream(folder + "/recovery-125.info") << "/shows/fifo.txt";
    // A lock file that is a FIFO locks nothing.
    Leave(4000000011ul, "\r\ntrigger = poweron\r\n", "/shows/fifo-lock.txt");
    ASSERT_EQ(mkfifo((folder + "/recovery-4000000011.lock").c_str(), 0600), 0);

    const std::string found = FindLeftoversWithin10Seconds();
    EXPECT_TRUE(found == "recovery-4000000010.txt recovery-4000000011.txt " ||
                found == "recovery-4000000011.txt recovery-4000000010.txt ")
        << found;
}
#endif

} // namespace
