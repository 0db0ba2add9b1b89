#include "app/flarewick.h"
#include "app/flarewickapp.h"
#include "guihelpers.h"
#include "model/triggerdocument.h"
#include "testhelpers.h"
#include "tree/triggertreectrl.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Sample[] = "// Morning\n"
                      "trigger = close, 1\n"
                      "condition = weekday, mo\n"
                      "action = 1, load, 1\n"
                      "trigger = clock, \"7h30:0\"\n"
                      "action = 2, stop\n";

// Makes a directory read-only for this process while it lives. Permissions do not stop
// root, so as root the directory is bind-mounted read-only over itself when the system
// allows it. Ok() says whether writing there really fails now.
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(const wxString& dir) : m_Dir(dir.fn_str()) {
        chmod(m_Dir.c_str(), 0555);
        if (access(m_Dir.c_str(), W_OK) == 0 &&
            mount(m_Dir.c_str(), m_Dir.c_str(), nullptr, MS_BIND, nullptr) == 0) {
            m_Mounted = true;
            mount(nullptr, m_Dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
        }
        const std::string probe = m_Dir + "/probe";
        const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
        m_Ok = fd < 0;
        if (fd >= 0) {
            close(fd);
            unlink(probe.c_str());
        }
    }
    ~ReadOnlyDirectory() {
        if (m_Mounted)
            umount2(m_Dir.c_str(), MNT_DETACH);
        chmod(m_Dir.c_str(), 0755);
    }
    bool Ok() const { return m_Ok; }

private:
    std::string m_Dir;
    bool m_Mounted = false;
    bool m_Ok = false;
};

// A file size limit makes writing fail part way, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_Handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Previous);
        rlimit small = m_Previous;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_Previous);
        std::signal(SIGXFSZ, m_Handler);
    }

private:
    rlimit m_Previous;
    void (*m_Handler)(int);
};

std::vector<wxString> Sorted(std::vector<wxString> names) {
    std::sort(names.begin(), names.end());
    return names;
}

class EditorSaveTest : public testing::Test {
protected:
    void SetUp() override {
        m_Frame = qvShowMainWindow(wxArrayString());
        m_Frame->OpenFile(m_Source.Write("trigger.txt", Sample));
        Pump();
        qvTriggerList list;
        qvLoadTriggerFile(m_Frame->GetCurrentPath(),
                          [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
                              qvAppendToTriggerList(list, event, std::move(record));
                          });
        m_Saved = qvComposeTriggerFile(list);
    }
    void TearDown() override {
        m_Frame->Destroy();
        Pump();
    }

    TempDir m_Source;
    TempDir m_Dir;
    qvFlarewick* m_Frame = nullptr;
    std::string m_Saved; // what a successful save writes
};

TEST_F(EditorSaveTest, AFailedSaveIsReportedAndChangesNothingOnDisk) {
    struct Case {
        const char* name;
        wxString path;
        std::function<bool(const std::function<void()>&)> failing; // runs the save; false: cannot fail here
    };
    const wxString old = m_Dir.Write("trigger.txt", "old bytes\r\n");
    const Case cases[] = {
        {"the directory does not exist", m_Dir.Path("nowhere/trigger.txt"),
         [](const std::function<void()>& save) {
             save();
             return true;
         }},
        {"the disk is full", old,
         [](const std::function<void()>& save) {
             const FileSizeLimit limit(16);
             save();
             return true;
         }},
        {"the directory is read-only", old,
         [this](const std::function<void()>& save) {
             const ReadOnlyDirectory readOnly(m_Dir.Dir());
             if (!readOnly.Ok())
                 return false;
             save();
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<wxString> before = Sorted(m_Dir.Entries());
        MessageBoxRecorder boxes;
        if (!c.failing([&] { m_Frame->SaveFile(c.path); })) {
            std::printf("[ NOTE     ] %s: cannot be made to fail for this user here\n", c.name);
            continue;
        }
        ASSERT_EQ(boxes.m_Boxes.size(), 1u);
        EXPECT_EQ(boxes.m_Boxes[0].first, "Unable to save trigger file");
        const wxString prefix = "The trigger file could not be saved:\n" + c.path + "\n\n";
        EXPECT_TRUE(boxes.m_Boxes[0].second.StartsWith(prefix)) << boxes.m_Boxes[0].second.utf8_str();
        EXPECT_GT(boxes.m_Boxes[0].second.length(), prefix.length()); // and why
        EXPECT_EQ(ReadBytes(old), "old bytes\r\n");
        EXPECT_EQ(Sorted(m_Dir.Entries()), before); // no temporary file left
    }
}

TEST_F(EditorSaveTest, SavingOverAFileKeepsItsPermissions) {
    for (const mode_t mode : {0600, 0640, 0664, 0444}) {
        SCOPED_TRACE(mode);
        // A file of its own each time: the window takes the same file, rewritten behind
        // its back, for one changed on disk and asks.
        const wxString path = m_Dir.Write(wxString::Format("trigger-%o.txt", mode), "old");
        ASSERT_EQ(chmod(path.fn_str(), mode), 0);
        // The file is replaced, as the toolkit's text file replaces it: a read-only one too,
        // once the user has agreed.
        if (mode & 0222)
            m_Frame->SaveFile(path);
        else
            wxTEST_DIALOG(
                m_Frame->SaveFile(path),
                ExpectQuestion(
                    wxString::Format(L"\u201ctrigger-%o\u201d is read-only. Replace it anyway?", mode),
                    wxID_YES));
        EXPECT_EQ(ReadBytes(path), m_Saved);
        struct stat info;
        ASSERT_EQ(stat(path.fn_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(m_Dir.Entries().size(), 1u);
        ASSERT_EQ(unlink(path.fn_str()), 0);
    }
}

TEST_F(EditorSaveTest, SavingThroughALinkWritesItsTargetAndKeepsTheLink) {
    wxFileName::Mkdir(m_Dir.Path("shows"));
    const wxString target = m_Dir.Write("shows/real.txt", "old");
    ASSERT_EQ(chmod(target.fn_str(), 0640), 0);
    const wxString link = m_Dir.Path("trigger.txt");
    ASSERT_EQ(symlink("shows/real.txt", link.fn_str()), 0);
    const wxString second = m_Dir.Path("again.txt");
    ASSERT_EQ(symlink("trigger.txt", second.fn_str()), 0); // a link to a link

    for (const wxString& path : {link, second}) {
        SCOPED_TRACE(path.utf8_str());
        ASSERT_EQ(wxRemoveFile(target) && !m_Dir.Write("shows/real.txt", "old").empty(), true);
        ASSERT_EQ(chmod(target.fn_str(), 0640), 0);
        m_Frame->SaveFile(path);
        EXPECT_EQ(ReadBytes(target), m_Saved);
        struct stat info;
        ASSERT_EQ(lstat(link.fn_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        ASSERT_EQ(lstat(second.fn_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        ASSERT_EQ(stat(target.fn_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        // The temporary file was made beside the target, and is gone.
        EXPECT_EQ(Sorted(m_Dir.Entries()), Sorted({"again.txt", "shows", "trigger.txt"}));
        wxDir shows(m_Dir.Path("shows"));
        wxString name;
        ASSERT_TRUE(shows.GetFirst(&name));
        EXPECT_EQ(name, "real.txt");
        EXPECT_FALSE(shows.GetNext(&name));
    }
}

// A link to a file that does not exist yet: the file is made where the link points.
TEST_F(EditorSaveTest, SavingThroughADanglingLinkMakesItsTarget) {
    wxFileName::Mkdir(m_Dir.Path("shows"));
    const wxString link = m_Dir.Path("trigger.txt");
    ASSERT_EQ(symlink("shows/new.txt", link.fn_str()), 0);
    MessageBoxRecorder boxes;
    m_Frame->SaveFile(link);
    EXPECT_TRUE(boxes.m_Boxes.empty());
    EXPECT_EQ(ReadBytes(m_Dir.Path("shows/new.txt")), m_Saved);
    struct stat info;
    ASSERT_EQ(lstat(link.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

} // namespace
