// What a save does beyond replacing the text: other names of the file, its extended
// attributes, names near the length limit and names that are no text.
#include "model/triggerdocument.h"
#include "testhelpers.h"
#include "triggerfile/filename.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

namespace {

ino_t Inode(const wxString& path) {
    struct stat info;
    return stat(path.fn_str(), &info) == 0 ? info.st_ino : 0;
}

// A file with a second name (ln trigger.txt backup/hl.txt) is rewritten in place: both
// names show the new text, longer or shorter than the old, and nothing else is left.
TEST(SaveFileTest, HardLinksKeepShowingTheSameText) {
    for (const std::string& text : {std::string(100000, 'n'), std::string("new\r\n"), std::string()}) {
        SCOPED_TRACE(text.size());
        TempDir dir;
        const wxString path = dir.Write("trigger.txt", std::string(5000, 'o'));
        ASSERT_EQ(chmod(path.fn_str(), 0640), 0);
        wxFileName::Mkdir(dir.Path("backup"));
        const wxString link = dir.Path("backup/hl.txt");
        ASSERT_EQ(::link(path.fn_str(), link.fn_str()), 0);
        const ino_t inode = Inode(path);
        wxString error;
        ASSERT_TRUE(qvWriteFileSafely(path, text, &error)) << error;
        EXPECT_EQ(ReadBytes(path), text);
        EXPECT_EQ(ReadBytes(link), text);
        EXPECT_EQ(Inode(path), inode);
        struct stat info;
        ASSERT_EQ(stat(path.fn_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(info.st_nlink, 2u);
        const std::vector<wxString> expected = {"backup", "trigger.txt"};
        std::vector<wxString> entries = dir.Entries();
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, expected);
    }
}

// The new text is kept in a temporary file before the linked file is touched; when the
// disk has no room for the linked file to grow, the save fails before it is touched.
TEST(SaveFileTest, ALinkedFileThatCannotGrowIsLeftWhole) {
    TempDir dir;
    if (mount("flarewick", dir.Dir().fn_str(), "tmpfs", 0, "size=64k") != 0) {
        std::printf("[ NOTE     ] no tmpfs can be mounted here; this case is not run\n");
        return;
    }
    const wxString path = dir.Write("trigger.txt", "old");
    const bool linked = ::link(path.fn_str(), dir.Path("hl.txt").fn_str()) == 0;
    wxString error;
    // Room for the temporary copy (40 KB of 64), none for the file to grow as much again.
    const bool saved = qvWriteFileSafely(path, std::string(40 << 10, 'x'), &error);
    const std::string bytes = ReadBytes(path);
    const std::string linkBytes = ReadBytes(dir.Path("hl.txt"));
    const size_t entries = dir.Entries().size();
    umount2(dir.Dir().fn_str(), MNT_DETACH);
    ASSERT_TRUE(linked);
    EXPECT_FALSE(saved);
    EXPECT_NE(error.Find("No space left on device"), wxNOT_FOUND) << error;
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(linkBytes, "old");
    EXPECT_EQ(entries, 2u);
}

// A file replaced by rename gets the old one's extended attributes.
TEST(SaveFileTest, ExtendedAttributesAreKept) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "old");
    if (setxattr(path.fn_str(), "user.flarewick.show", "evening", 7, 0) != 0) {
        std::printf("[ NOTE     ] this file system keeps no user attributes; this case is not run\n");
        return;
    }
    ASSERT_EQ(setxattr(path.fn_str(), "user.flarewick.empty", "", 0, 0), 0);
    const ino_t inode = Inode(path);
    wxString error;
    ASSERT_TRUE(qvWriteFileSafely(path, "new", &error)) << error;
    EXPECT_NE(Inode(path), inode); // really replaced
    char value[32] = {};
    EXPECT_EQ(getxattr(path.fn_str(), "user.flarewick.show", value, sizeof value), 7);
    EXPECT_STREQ(value, "evening");
    EXPECT_EQ(getxattr(path.fn_str(), "user.flarewick.empty", value, sizeof value), 0);
}

// Names of up to 255 bytes save (the temporary name must not be longer still), also when
// the name is cut inside a UTF-8 character for the temporary name.
TEST(SaveFileTest, NamesUpToTheLengthLimitSave) {
    const std::string e = "\xc3\xa9";
    for (const std::string& name :
         {std::string(249, 'n'), std::string(251, 'n') + ".txt",
          std::string(31, 'n') + e + std::string(100, 'n'), std::string(127, 'e') + e + e}) {
        SCOPED_TRACE(name.size());
        TempDir dir;
        const wxString path = dir.Write(wxString::FromUTF8(name.c_str()), "old");
        ASSERT_EQ(ReadBytes(path), "old");
        wxString error;
        ASSERT_TRUE(qvWriteFileSafely(path, "new", &error)) << error;
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(dir.Entries().size(), 1u);
    }
}

// A name that is no UTF-8 is saved under its own bytes, not under a re-encoded name.
TEST(SaveFileTest, ANameThatIsNoTextSavesUnderItsBytes) {
    TempDir dir;
    const std::string bytes = std::string(dir.Dir().utf8_str()) + "/caf\xe9.txt";
    const wxString path = qvFileNameFromBytes(bytes.c_str());
    wxString error;
    ASSERT_TRUE(qvWriteFileSafely(path, "new", &error)) << error;
    struct stat info;
    EXPECT_EQ(stat(bytes.c_str(), &info), 0);
    EXPECT_EQ(dir.Entries().size(), 1u);
    std::FILE* file = std::fopen(bytes.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 3u);
    std::fclose(file);
    EXPECT_STREQ(text, "new");
    unlink(bytes.c_str()); // the toolkit could not name it to remove it
}

// A save leaves the permissions as they were (a new file: as the umask allows); a write
// for the user alone gives 0600 whatever the file was, and lets no other name of the file
// show the new text.
TEST(SaveFileTest, AWriteForTheUserAloneIsReadableByTheUserAlone) {
    struct Case {
        const char* what;
        qvFileAccess access;
        int existing; // the file's mode before; -1 for no file
        mode_t mask;
        bool linked;
        mode_t expected;
    };
    const std::vector<Case> cases = {
        {"a new file saved", qvFileAccess::AsSaved, -1, 022, false, 0644},
        {"a new file saved under a strict umask", qvFileAccess::AsSaved, -1, 077, false, 0600},
        {"a file saved over", qvFileAccess::AsSaved, 0664, 022, false, 0664},
        {"a linked file saved over", qvFileAccess::AsSaved, 0664, 022, true, 0664},
        {"a new file for the user alone", qvFileAccess::UserOnly, -1, 022, false, 0600},
        {"a new file for the user alone under no umask", qvFileAccess::UserOnly, -1, 0, false, 0600},
        {"a file for the user alone written over", qvFileAccess::UserOnly, 0644, 022, false, 0600},
        {"a linked file for the user alone written over", qvFileAccess::UserOnly, 0644, 022, true, 0600},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TempDir dir;
        const wxString path = dir.Path("copy.txt");
        const wxString link = dir.Path("other-name.txt");
        if (test.existing >= 0) {
            dir.Write("copy.txt", "old");
            ASSERT_EQ(chmod(path.fn_str(), static_cast<mode_t>(test.existing)), 0);
            if (test.linked) {
                ASSERT_EQ(::link(path.fn_str(), link.fn_str()), 0);
            }
        }
        const mode_t old = umask(test.mask);
        wxString error;
        const bool written = qvWriteFileSafely(path, "new", &error, test.access);
        umask(old);
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(ReadBytes(path), "new");
        struct stat info;
        ASSERT_EQ(stat(path.fn_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, test.expected);
        if (test.linked) {
            EXPECT_EQ(ReadBytes(link), test.access == qvFileAccess::UserOnly ? "old" : "new");
        }
    }
}

} // namespace
