// A save is durable once it is reported: the system calls that flush are only seen at the
// boundary to the system, so this test binary stands in for fsync and rename (the save
// links against these definitions) and records them before doing the real thing.
#include "model/triggerdocument.h"
#include "testhelpers.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool recording = false;
std::vector<std::string> calls;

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

} // namespace
