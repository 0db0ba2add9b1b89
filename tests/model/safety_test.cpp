// What keeps a user's work: the recovery copy of unsaved edits and the identity that
// tells a file changed on disk.
#include "model/fileidentity.h"
#include "model/recoveryfile.h"
#include "testhelpers.h"

#include <wx/utils.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RecoveryFileTest : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_STATE_HOME");
        m_Old = old ? old : "";
        m_HadOld = old != nullptr;
        setenv("XDG_STATE_HOME", m_State.Dir().utf8_str(), 1);
    }
    void TearDown() override {
        if (m_HadOld)
            setenv("XDG_STATE_HOME", m_Old.c_str(), 1);
        else
            unsetenv("XDG_STATE_HOME");
    }

    // A process id that no process has: one that has ended and was waited for.
    static unsigned long EndedProcess() {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        waitpid(child, nullptr, 0);
        return static_cast<unsigned long>(child);
    }

    TempDir m_State;
    std::string m_Old;
    bool m_HadOld = false;
};

TEST_F(RecoveryFileTest, LeftOverFilesOfEndedEditorsAreFoundWithTheirPathAndTime) {
    EXPECT_EQ(qvRecoveryFile::GetFolder(), m_State.Path("flarewick"));
    EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty()); // no folder yet

    const unsigned long ended = EndedProcess();
    // The ended editor's copy: it let go of its lock when it ended.
    const wxString original = "/shows/odd\nname/trigger.txt"; // any character a path may hold
    wxString leftText;
    {
        qvRecoveryFile copy(ended);
        leftText = copy.GetTextPath();
        ASSERT_TRUE(copy.Write("\r\ntrigger = close, 1\r\n", original));
    }
    // The folder is the user's alone.
    struct stat info;
    ASSERT_EQ(stat(qvRecoveryFile::GetFolder().fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    qvRecoveryFile mine(wxGetProcessId()); // a running editor's own file is no leftover
    ASSERT_TRUE(mine.Write("\r\ntrigger = close, 2\r\n", ""));
    qvRecoveryFile running(static_cast<unsigned long>(getppid())); // nor another running one's
    ASSERT_TRUE(running.Write("\r\ntrigger = close, 3\r\n", ""));

    const auto leftovers = qvRecoveryFile::FindLeftovers(&mine);
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0].textPath, leftText);
    EXPECT_EQ(ReadBytes(leftovers[0].textPath), "\r\ntrigger = close, 1\r\n");
    EXPECT_EQ(leftovers[0].info.originalPath, original);
    ASSERT_TRUE(leftovers[0].saved.IsValid());
    EXPECT_LT(std::abs((wxDateTime::Now() - leftovers[0].saved).GetSeconds().ToLong()), 60);

    qvRecoveryFile::Discard(leftovers[0]);
    EXPECT_TRUE(qvRecoveryFile::FindLeftovers().empty());
    mine.Remove();
    running.Remove();
    EXPECT_TRUE(m_State.Entries().size() == 1u && wxDir(m_State.Path("flarewick")).IsOpened());
    EXPECT_FALSE(wxDir(m_State.Path("flarewick")).HasFiles());
}

TEST(FileIdentityTest, AChangeOnDiskIsToldByTheBytesNotTheTime) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "trigger = close, 1\r\n");
    const qvFileIdentity identity = qvFileIdentity::Of(path);
    ASSERT_TRUE(identity.exists);
    EXPECT_FALSE(identity.ChangedOnDisk(path));

    // Touched, same bytes: no change. Same size, other bytes: a change.
    const time_t later = time(nullptr) + 10;
    const struct timespec times[2] = {{later, 0}, {later, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
    EXPECT_FALSE(identity.ChangedOnDisk(path));
    dir.Write("trigger.txt", "trigger = close, 2\r\n");
    ASSERT_EQ(utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
    EXPECT_TRUE(identity.ChangedOnDisk(path));

    // A file that has gone loses nothing when written; one that appeared is a change.
    ASSERT_EQ(unlink(path.fn_str()), 0);
    EXPECT_FALSE(identity.ChangedOnDisk(path));
    EXPECT_TRUE(qvFileIdentity::Of(path).ChangedOnDisk(dir.Write("trigger.txt", "x")));
}

TEST(FileIdentityTest, AFailedOpenSaysWhy) {
    TempDir dir;
    EXPECT_EQ(qvDescribeOpenFailure(dir.Path("none.txt")), "No such file.");
    EXPECT_EQ(qvDescribeOpenFailure(dir.Dir()), "It is a folder, not a file.");
    const wxString fifo = dir.Path("fifo.txt");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    EXPECT_EQ(qvDescribeOpenFailure(fifo), "It is a named pipe (FIFO), not a file.");
    EXPECT_EQ(qvDescribeOpenFailure("/dev/null"), "It is a device, not a file.");
    const wxString locked = dir.Write("locked.txt", "trigger = close, 1\n");
    ASSERT_EQ(chmod(locked.fn_str(), 0), 0);
    if (access(locked.fn_str(), R_OK) != 0) { // root reads anyway
        EXPECT_EQ(qvDescribeOpenFailure(locked), "Permission denied.");
    }
}

} // namespace
