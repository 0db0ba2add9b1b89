#include "model/fileidentity.h"
#include "model/triggercheck.h"
#include "model/triggerdocument.h"
#include "testhelpers.h"

#include <csignal>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace {

struct Loaded {
    bool opened;
    qvTriggerList list;
    std::vector<qvLoadEvent> events;
};

Loaded Load(const wxString& path) {
    Loaded loaded;
    loaded.opened = qvLoadTriggerFile(path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record,
                                                const qvConfigFile&) {
        loaded.events.push_back(event);
        qvAppendToTriggerList(loaded.list, event, std::move(record));
    });
    return loaded;
}

std::string Utf32Le(const std::u32string& text) {
    std::string bytes("\xff\xfe\0\0", 4);
    for (char32_t c : text)
        for (int k = 0; k < 4; ++k)
            bytes += static_cast<char>(c >> (8 * k));
    return bytes;
}

// `count` times U+1F600, a character beyond U+FFFF, in UTF-8.
std::string Faces(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "\xf0\x9f\x98\x80";
    return text;
}

std::string Format(const std::string& text) {
    TempDir dir;
    return qvComposeTriggerFile(Load(dir.Write("trigger.txt", text)).list);
}

TEST(DocumentTest, LoadingDropsWhatComesBeforeTheFirstTriggerAndOtherKeys) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "condition = open, 1\n"
                                                   "action = 1, stop\n"
                                                   "trigger = poweron\n"
                                                   "action = 2, stop\n"
                                                   "speed = 3\n"
                                                   "condition = hour, 8\n"
                                                   "action = 3, stop\n");
    const Loaded loaded = Load(path);
    ASSERT_TRUE(loaded.opened);
    const std::vector<qvLoadEvent> expected = {qvLoadEvent::OrphanCondition, qvLoadEvent::OrphanAction,
                                               qvLoadEvent::Trigger,         qvLoadEvent::Action,
                                               qvLoadEvent::OtherKey,        qvLoadEvent::Condition,
                                               qvLoadEvent::Action};
    EXPECT_EQ(loaded.events, expected);
    ASSERT_EQ(loaded.list.size(), 1u);
    EXPECT_EQ(loaded.list[0].conditions.size(), 1u);
    EXPECT_EQ(loaded.list[0].actions.size(), 2u);
    // Conditions come before actions when saved, each group in file order.
    EXPECT_EQ(qvComposeTriggerFile(loaded.list), "\r\ntrigger = poweron\r\ncondition = hour, 8\r\n"
                                                 "action = 2, stop\r\naction = 3, stop\r\n");
}

TEST(DocumentTest, ComposedText) {
    struct Case {
        const char* name;
        std::string input;
        std::string saved;
    } cases[] = {
        {"empty", "", ""},
        {"only orphans", "action = 1, stop\n", ""},
        {"bare trigger", "trigger = poweron", "\r\ntrigger = poweron\r\n"},
        {"names and blank lines",
         "// Show\n\n\ntrigger = close, 3\n// Weekdays\ncondition = weekday, mo\n\ntrigger = poweron\n",
         "\r\n// Show\r\ntrigger = close, 3\r\n// Weekdays\r\ncondition = weekday, mo\r\n\r\ntrigger = poweron\r\n"},
        {"non-ascii name", "// Caf\xc3\xa9 \xe2\x82\xac\ntrigger = poweron\n",
         "\r\n// Caf\xc3\xa9 \xe2\x82\xac\r\ntrigger = poweron\r\n"},
        {"latin-1 input is saved as utf-8", "// Caf\xe9\ntrigger = poweron\n",
         "\r\n// Caf\xc3\xa9\r\ntrigger = poweron\r\n"},
        {"stops at a syntax error", "trigger = poweron\naction = 1, stop\nbad line\naction = 2, stop\n",
         "\r\ntrigger = poweron\r\naction = 1, stop\r\n"},
        {"a nul is saved as U+FFFD, not as the end of the name",
         std::string("// Na\0me\ntrigger = poweron\n", 27),
         "\r\n// Na\xef\xbf\xbdme\r\ntrigger = poweron\r\n"},
        // A character beyond U+FFFF counts once on every system (a UTF-16 pair on Windows).
        {"a name of characters beyond U+FFFF is cut at 127 of them",
         "// N" + Faces(129) + "\ntrigger = poweron\n",
         "\r\n// N" + Faces(126) + "\r\ntrigger = poweron\r\n"},
        {"a custom trigger line of them is cut at 130 characters", "trigger = " + Faces(125) + "\n",
         "\r\ntrigger = " + Faces(120) + ",  \r\n"},
        {"a utf-32 value beyond unicode is saved as U+FFFD with its line",
         Utf32Le(U"// a\x110000\ntrigger=x\n"), "\r\n// a\xef\xbf\xbd\r\ntrigger = x,  \r\n"},
    };
    const ReportRecorder quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Format(c.input), c.saved);
        // Saving is a fixed point after one load.
        EXPECT_EQ(Format(c.saved), c.saved);
    }
}

TEST(DocumentTest, IncludedRecordsAreSavedInline) {
    TempDir dir;
    dir.Write("more.txt", "action = 2, stop\ntrigger = dmx_on, 4\n");
    const wxString path = dir.Write("trigger.txt", "trigger = poweron\n#include = more.txt\naction = 3, hold\n");
    EXPECT_EQ(qvComposeTriggerFile(Load(path).list), "\r\ntrigger = poweron\r\naction = 2, stop\r\n"
                                                     "\r\ntrigger = dmx_on, 4\r\naction = 3, hold\r\n");
}

// A comment before an "#include" line names the next record of this file when the
// include delivers no record; when it does, that record takes its own comment or none.
TEST(DocumentTest, ACommentBeforeAnIncludeNamesTheNextRecordWhenTheIncludeDeliversNone) {
    struct Case {
        const char* name;
        const char* included; // inc.txt, or nullptr for none
        const char* main;     // trigger.txt
        const char* saved;
        const char* dropped; // lines of the comment-dropped findings, FILE:LINE joined by " "
    } cases[] = {
        {"missing file", nullptr, "// Outer\n#include = inc.txt\ntrigger = poweron\n",
         "\r\n// Outer\r\ntrigger = poweron\r\n", ""},
        {"empty file", "", "// Outer\n#include = inc.txt\ntrigger = poweron\n",
         "\r\n// Outer\r\ntrigger = poweron\r\n", ""},
        {"only comments: they name nothing", "// Inner\n\n// Inner too\n",
         "// Outer\n#include = inc.txt\ntrigger = poweron\n", "\r\n// Outer\r\ntrigger = poweron\r\n",
         "inc.txt:1 inc.txt:3"},
        {"syntax error on the first keyed line", "// Inner\ntrigger x\ntrigger = close, 1\n",
         "// Outer\n#include = inc.txt\ntrigger = poweron\n", "\r\n// Outer\r\ntrigger = poweron\r\n", ""},
        {"no item", nullptr, "// Outer\n#include\ntrigger = poweron\n",
         "\r\n// Outer\r\ntrigger = poweron\r\n", ""},
        {"number item", nullptr, "// Outer\n#include = 5\ntrigger = poweron\n",
         "\r\n// Outer\r\ntrigger = poweron\r\n", ""},
        {"unquoted name with a slash: its comment is the name", nullptr,
         "// Outer\n#include = /sub/x.txt\ntrigger = poweron\n", "\r\n// x.txt\r\ntrigger = poweron\r\n",
         "trigger.txt:1"},
        {"a delivered record takes its own comment", "// Inner\ntrigger = close, 1\n",
         "// Outer\n#include = inc.txt\ntrigger = poweron\n",
         "\r\n// Inner\r\ntrigger = close, 1\r\n\r\ntrigger = poweron\r\n", "trigger.txt:1"},
        {"a delivered record without a comment has none", "trigger = close, 1\n",
         "// Outer\n#include = inc.txt\ntrigger = poweron\n",
         "\r\ntrigger = close, 1\r\n\r\ntrigger = poweron\r\n", "trigger.txt:1"},
        {"an include that delivers none after one that did", "trigger = close, 1\n",
         "// Outer\n#include = inc.txt\n// Second\n#include = none.txt\ntrigger = poweron\n",
         "\r\ntrigger = close, 1\r\n\r\n// Second\r\ntrigger = poweron\r\n", "trigger.txt:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.included)
            dir.Write("inc.txt", c.included);
        const wxString path = dir.Write("trigger.txt", c.main);
        qvFileChecker checker;
        qvTriggerList list;
        {
            qvScopedReportHook hook(
                [&checker](const qvConfigFileReport& report) { checker.OnReport(report); });
            ASSERT_TRUE(qvLoadTriggerFile(
                path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile& reader) {
                    checker.OnLoad(event, record.get(), reader);
                    qvAppendToTriggerList(list, event, std::move(record));
                }));
        }
        EXPECT_EQ(qvComposeTriggerFile(list), c.saved);
        std::string dropped;
        for (const qvFinding& finding : checker.GetFindings())
            if (finding.kind == qvFinding::DroppedComment)
                dropped += (dropped.empty() ? "" : " ") +
                           std::string(wxFileName(finding.file).GetFullName().utf8_str()) + ":" +
                           std::to_string(finding.line);
        EXPECT_EQ(dropped, c.dropped);
    }
}

TEST(DocumentTest, FilesThatCannotBeOpened) {
    TempDir dir;
    EXPECT_FALSE(Load(dir.Path("missing.txt")).opened);
    EXPECT_FALSE(Load(dir.Dir()).opened);
}

#ifndef _WIN32 // modes, links, file size limits and mounts: safesave_windows_test.cpp covers Windows' save
TEST(DocumentTest, SaveReplacesTheFileAndKeepsItsPermissions) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "old");
    ASSERT_EQ(chmod(path.fn_str(), 0640), 0);
    wxString error;
    ASSERT_TRUE(qvWriteFileSafely(path, "new\r\n", &error)) << error;
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    struct stat info;
    ASSERT_EQ(stat(path.fn_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.Entries().size(), 1u);

    const wxString fresh = dir.Path("fresh.txt");
    ASSERT_TRUE(qvWriteFileSafely(fresh, "", &error)) << error;
    EXPECT_EQ(ReadBytes(fresh), "");
}

TEST(DocumentTest, SaveThroughALinkWritesItsTarget) {
    TempDir dir;
    const wxString target = dir.Write("real.txt", "old");
    const wxString link = dir.Path("trigger.txt");
    ASSERT_EQ(symlink("real.txt", link.fn_str()), 0);
    ASSERT_TRUE(qvWriteFileSafely(link, "new"));
    EXPECT_EQ(ReadBytes(target), "new");
    struct stat info;
    ASSERT_EQ(lstat(link.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(DocumentTest, SaveThroughDanglingOrLoopingLinks) {
    TempDir dir;
    // A link to a file yet to be made: the file is made, the link stays.
    const wxString dangling = dir.Path("trigger.txt");
    ASSERT_EQ(symlink("new.txt", dangling.fn_str()), 0);
    wxString error;
    ASSERT_TRUE(qvWriteFileSafely(dangling, "new", &error)) << error;
    EXPECT_EQ(ReadBytes(dir.Path("new.txt")), "new");
    struct stat info;
    ASSERT_EQ(lstat(dangling.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    // Two links pointing at each other: refused, both kept.
    const wxString loop = dir.Path("a.txt");
    ASSERT_EQ(symlink("b.txt", loop.fn_str()), 0);
    ASSERT_EQ(symlink("a.txt", dir.Path("b.txt").fn_str()), 0);
    EXPECT_FALSE(qvWriteFileSafely(loop, "x", &error));
    EXPECT_NE(error.Find("links"), wxNOT_FOUND);
    ASSERT_EQ(lstat(loop.fn_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(dir.Entries().size(), 4u);
}

TEST(DocumentTest, FailedSavesLeaveTheOldFile) {
    TempDir dir;
    wxString error;
    // The target is a directory.
    wxFileName::Mkdir(dir.Path("folder"));
    EXPECT_FALSE(qvWriteFileSafely(dir.Path("folder"), "x", &error));
    EXPECT_FALSE(error.empty());
    // The directory does not exist.
    EXPECT_FALSE(qvWriteFileSafely(dir.Path("nowhere/trigger.txt"), "x", &error));

    // A read-only directory: root may write anyway, so only check where it matters.
    const wxString path = dir.Write("trigger.txt", "old");
    ASSERT_EQ(chmod(dir.Dir().fn_str(), 0555), 0);
    if (access(dir.Dir().fn_str(), W_OK) != 0) {
        error.clear();
        EXPECT_FALSE(qvWriteFileSafely(path, "new", &error));
        EXPECT_NE(error.Find("temporary"), wxNOT_FOUND);
        EXPECT_EQ(ReadBytes(path), "old");
    }
    ASSERT_EQ(chmod(dir.Dir().fn_str(), 0755), 0);
    const std::vector<wxString> expected = {"folder", "trigger.txt"};
    std::vector<wxString> entries = dir.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, expected);
}

TEST(DocumentTest, AWriteThatFailsHalfwayLeavesTheOldFile) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "old");
    // A file size limit makes the write fail part way, as a full disk would.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    wxString error;
    const bool saved = qvWriteFileSafely(path, std::string(100000, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(dir.Entries().size(), 1u);
}

// A disk that is really full: a small tmpfs, where the system lets us mount one.
TEST(DocumentTest, AFullDiskLeavesTheOldFile) {
    TempDir dir;
    if (mount("flarewick", dir.Dir().fn_str(), "tmpfs", 0, "size=64k") != 0) {
        std::printf("[ NOTE     ] no tmpfs can be mounted here; the file size limit test stands in\n");
        return;
    }
    const wxString path = dir.Write("trigger.txt", "old");
    wxString error;
    const bool saved = qvWriteFileSafely(path, std::string(1 << 20, 'x'), &error);
    const std::string bytes = ReadBytes(path);
    const size_t entries = dir.Entries().size();
    umount2(dir.Dir().fn_str(), MNT_DETACH);
    EXPECT_FALSE(saved);
    EXPECT_NE(error.Find("No space left on device"), wxNOT_FOUND) << error;
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(entries, 1u);
}

#endif

// A rewrite of the same size within the second of the last one: the whole seconds and
// the size are the same, the file is not.
TEST(FileIdentityTest, ASameSizeChangeWithinTheSecondIsSeen) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "trigger = close, 1\r\n");
    const qvFileIdentity identity = qvFileIdentity::Of(path);
    ASSERT_TRUE(identity.exists);
    EXPECT_FALSE(identity.ChangedOnDisk(path));
    dir.Write("trigger.txt", "trigger = close, 2\r\n");
    EXPECT_TRUE(identity.ChangedOnDisk(path));
}

TEST(FileIdentityTest, ItsTextReadsBack) {
    TempDir dir;
    qvFileIdentity identity = qvFileIdentity::Of(dir.Write("trigger.txt", "trigger = close, 1\r\n"));
    identity.modified = -86400; // a time before the epoch
    identity.changedNanoseconds = 999999999;
    identity.hash = UINT64_MAX;
    const wxString text = identity.ToText();
    EXPECT_EQ(text.Find('\n'), wxNOT_FOUND);
    qvFileIdentity read;
    ASSERT_TRUE(qvFileIdentity::FromText(text, &read)) << text;
    EXPECT_EQ(read.ToText(), text);
    EXPECT_EQ(read.exists, identity.exists);
    EXPECT_EQ(read.device, identity.device);
    EXPECT_EQ(read.inode, identity.inode);
    EXPECT_EQ(read.size, identity.size);
    EXPECT_EQ(read.modified, identity.modified);
    EXPECT_EQ(read.modifiedNanoseconds, identity.modifiedNanoseconds);
    EXPECT_EQ(read.changed, identity.changed);
    EXPECT_EQ(read.changedNanoseconds, identity.changedNanoseconds);
    EXPECT_EQ(read.hash, identity.hash);
    EXPECT_EQ(read.recent, identity.recent);
    EXPECT_TRUE(qvFileIdentity::FromText(qvFileIdentity().ToText(), &read));
    EXPECT_FALSE(read.exists);

    // What it did not write leaves the identity as it was.
    const wxString bad[] = {"",
                            "1",
                            "2 1 2 3 4 5 6 7 8 9 0",
                            "1 1 2 3 4 5 6 7 8 9",
                            "1 1 2 3 4 5 6 7 8 9 0 0",
                            "1 2 2 3 4 5 6 7 8 9 0",
                            "1 1 -2 3 4 5 6 7 8 9 0",
                            "1 1 2 3 4 5 6 7 8 18446744073709551616 0",
                            "1 1 2 3 4 5 2147483648 7 8 9 0",
                            "1 1 2 3 4 5 6 7 8 9 0 ",
                            "1  1 2 3 4 5 6 7 8 9 0",
                            "1 1 2 3 +4 5 6 7 8 9 0",
                            "1 1 2 3 4x 5 6 7 8 9 0",
                            "1 1 2 3 4 5 6 7 8 9 0\n"};
    for (const wxString& text : bad) {
        SCOPED_TRACE(text.utf8_str());
        qvFileIdentity kept = identity;
        EXPECT_FALSE(qvFileIdentity::FromText(text, &kept));
        EXPECT_EQ(kept.ToText(), identity.ToText());
    }
}

#ifndef _WIN32
// Identities taken long after the file's last write, which the editor trusts without
// reading the file: the file's place, size and times in nanoseconds tell.
class FileIdentityTimesTest : public testing::Test {
protected:
    void SetUp() override {
        m_Path = m_Dir.Write("trigger.txt", "trigger = close, 1\r\n");
        m_Identity = qvFileIdentity::Of(m_Path);
        ASSERT_TRUE(m_Identity.exists);
        m_Identity.recent = false;
    }
    // Sets the file's times back to the identity's, as `touch -d`, `cp -p` and `tar` do.
    void RestoreTimes() const {
        const struct timespec times[2] = {{m_Identity.modified, m_Identity.modifiedNanoseconds},
                                          {m_Identity.modified, m_Identity.modifiedNanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, m_Path.fn_str(), times, 0), 0);
    }

    TempDir m_Dir;
    wxString m_Path;
    qvFileIdentity m_Identity;
};

TEST_F(FileIdentityTimesTest, AnUnchangedFileIsNoChange) {
    EXPECT_FALSE(m_Identity.ChangedOnDisk(m_Path));
}

TEST_F(FileIdentityTimesTest, AChangeWithTheOldTimeSetBackIsSeen) {
    m_Dir.Write("trigger.txt", "trigger = close, 2\r\n");
    RestoreTimes();
    EXPECT_TRUE(m_Identity.ChangedOnDisk(m_Path));
}

// As `sed -i` does: a new file renamed over the old one.
TEST_F(FileIdentityTimesTest, AReplacedFileWithTheOldTimeIsSeen) {
    const wxString other = m_Dir.Write("other.txt", "trigger = close, 2\r\n");
    ASSERT_EQ(rename(other.fn_str(), m_Path.fn_str()), 0);
    RestoreTimes();
    EXPECT_TRUE(m_Identity.ChangedOnDisk(m_Path));
}

TEST_F(FileIdentityTimesTest, NewTimesOrPermissionsOnTheSameBytesAreNoChange) {
    ASSERT_EQ(chmod(m_Path.fn_str(), 0600), 0);
    EXPECT_FALSE(m_Identity.ChangedOnDisk(m_Path));
    const struct timespec later[2] = {{m_Identity.modified + 10, 0}, {m_Identity.modified + 10, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, m_Path.fn_str(), later, 0), 0);
    EXPECT_FALSE(m_Identity.ChangedOnDisk(m_Path));
}

// Where the file system's clock moves in steps, a write soon after the identity was
// taken can leave every time as it was; such an identity is checked by the bytes.
TEST_F(FileIdentityTimesTest, AnIdentityTakenSoonAfterAWriteIsCheckedByTheBytes) {
    qvFileIdentity taken = m_Identity;
    taken.hash ^= 1; // the bytes as they were before a write that kept every time
    EXPECT_FALSE(taken.ChangedOnDisk(m_Path));
    taken.recent = true;
    EXPECT_TRUE(taken.ChangedOnDisk(m_Path));
}
#endif

#ifdef __linux__
// A file replaced by one of another size has changed; it is not read to say so (an
// 8 GB file would take many seconds). The system tells of every opening and reading.
TEST_F(FileIdentityTimesTest, AFileOfAnotherSizeIsNotRead) {
    m_Identity.recent = true;
    ASSERT_EQ(truncate(m_Path.fn_str(), off_t(8) << 30), 0); // sparse: no disk space taken
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, m_Path.fn_str(), IN_OPEN | IN_ACCESS), 0);
    EXPECT_TRUE(m_Identity.ChangedOnDisk(m_Path));
    char events[4096];
    EXPECT_EQ(read(watch, events, sizeof events), -1) << "the file was opened or read";
    close(watch);
}
#endif

} // namespace

// Pasted text is read as a file holding it is: what it holds that is no character is an
// error, not a paste of something else.
TEST(PastedTextTest, ANulIsAnErrorAsInAFile) {
    qvPastedRecords records;
    wxString error;
    EXPECT_FALSE(qvReadPastedText(wxString("trigger = close, 1\r\naction = 1, st", 34) + wxUniChar(0) + "op\r\n",
                                  records, &error));
    EXPECT_TRUE(error.StartsWith("Line 2:")) << error.utf8_str();
}
