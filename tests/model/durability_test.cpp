// A save is durable once it is reported, and a failed one says where the new text is.
// Flushes are only seen at the boundary to the system, so this test binary stands in for
// fsync and rename (the save links against these definitions), records them, and makes
// one fail on demand, before doing the real thing.
#include "model/triggerdocument.h"
#include "testhelpers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool recording = false;
std::vector<std::string> calls;
std::string failingFile; // fsync of this file fails, as a disk error would make it

std::string PathOf(int fd) {
    std::string path(4096, '\0');
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), &path[0], path.size());
    path.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return path;
}

} // namespace

int fsync(int fd) {
    if (recording)
        calls.push_back("fsync " + PathOf(fd));
    if (!failingFile.empty() && PathOf(fd) == failingFile) {
        errno = EIO;
        return -1;
    }
    return static_cast<int>(syscall(SYS_fsync, fd));
}

int rename(const char* from, const char* to) noexcept {
    if (recording)
        calls.push_back(std::string("rename to ") + to);
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// After the rename the folder is flushed: until then a power cut can bring the old file
// back although the save was reported done.
TEST(DurabilityTest, TheFolderIsFlushedAfterTheRename) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "old");
    const std::string target(path.utf8_str());
    const std::string folder(dir.Dir().utf8_str());
    calls.clear();
    recording = true;
    wxString error;
    const bool saved = qvWriteFileSafely(path, "new", &error);
    recording = false;
    ASSERT_TRUE(saved) << error;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("fsync " + target + ".", 0), 0u) << calls[0]; // the temporary file
    EXPECT_EQ(calls[1], "rename to " + target);
    EXPECT_EQ(calls[2], "fsync " + folder);
}

// A file with hard links is rewritten in place; when that fails part way, the new text
// is still whole in the temporary file, and the error says where.
TEST(DurabilityTest, ARewriteThatFailsNamesTheFileWithTheNewText) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "old");
    ASSERT_EQ(link(path.fn_str(), dir.Path("hl.txt").fn_str()), 0);
    failingFile = std::string(path.utf8_str());
    wxString error;
    const bool saved = qvWriteFileSafely(path, "new text", &error);
    failingFile.clear();
    EXPECT_FALSE(saved);
    std::vector<wxString> entries = dir.Entries();
    ASSERT_EQ(entries.size(), 3u);
    std::sort(entries.begin(), entries.end());
    const wxString temp = dir.Path(entries[2]);
    EXPECT_TRUE(entries[2].StartsWith("trigger.txt.")) << entries[2];
    EXPECT_EQ(ReadBytes(temp), "new text");
    EXPECT_EQ(error, "cannot write " + path + ": " + wxString::FromUTF8(std::strerror(EIO)) +
                         "; the new text is in " + temp);
}

} // namespace
