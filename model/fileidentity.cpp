#ifdef _WIN32
// GetFileInformationByHandleEx, for the change time, came with Vista.
#if !defined(_WIN32_WINNT) || _WIN32_WINNT < 0x0600
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#endif
#endif

#include "model/fileidentity.h"

#include "triggerfile/filename.h"
#include "triggerfile/readfile.h"

#include <wx/filename.h>

#include <charconv>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// What the system tells of a file without reading it.
struct Stamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0;
    int32_t modifiedNanoseconds = 0;
    int64_t changed = 0;
    int32_t changedNanoseconds = 0;
};

// False when `path` names no regular file. Windows' stat gives neither a file index nor
// times finer than a second: the file's handle tells both.
bool StampOf(const wxString& path, Stamp& stamp) {
#ifdef _WIN32
    // Attributes only: the bytes are not read. A folder does not open without
    // FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE file = CreateFileW(path.wc_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    const bool ok = GetFileInformationByHandle(file, &info) &&
                    GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic);
    CloseHandle(file);
    if (!ok || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Steps of 100 ns since 1601.
    auto split = [](const LARGE_INTEGER& time, int64_t& seconds, int32_t& nanoseconds) {
        seconds = time.QuadPart / 10000000 - 11644473600LL;
        nanoseconds = static_cast<int32_t>(time.QuadPart % 10000000) * 100;
    };
    split(basic.LastWriteTime, stamp.modified, stamp.modifiedNanoseconds);
    split(basic.ChangeTime, stamp.changed, stamp.changedNanoseconds);
    return true;
#else
    struct stat info;
    if (stat(qvFileNameBytes(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<uint64_t>(info.st_size);
    stamp.modified = info.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = static_cast<int32_t>(info.st_mtim.tv_nsec);
    stamp.changed = info.st_ctim.tv_sec;
    stamp.changedNanoseconds = static_cast<int32_t>(info.st_ctim.tv_nsec);
    return true;
#endif
}

// FNV-1a: a change to any byte changes it; no adversary is guarded against here.
uint64_t HashFile(qvReadFile& file, bool& ok) {
    uint64_t hash = 14695981039346656037ull;
    char buffer[64 * 1024];
    for (;;) {
        const std::ptrdiff_t got = file.Read(buffer, sizeof buffer);
        if (got < 0) {
            ok = false;
            return 0;
        }
        if (got == 0)
            break;
        for (std::ptrdiff_t i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
    }
    ok = true;
    return hash;
}

uint64_t HashOf(const wxString& path, bool& ok) {
    ok = false;
    qvReadFile file;
    if (!file.Open(path))
        return 0;
    return HashFile(file, ok);
}

// File systems keep times in steps (FAT two seconds, and Windows and older Linux
// kernels take them from a clock that moves every few milliseconds): a write within
// the step of the last one may leave the times as they were.
bool IsRecent(const Stamp& stamp) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return stamp.modified >= now - 2 || stamp.changed >= now - 2;
}

} // namespace

qvFileIdentity qvFileIdentity::Of(const wxString& path) {
    qvFileIdentity identity;
    Stamp stamp;
    // Looked at before the bytes are read: a write while they are read changes the times.
    if (!StampOf(path, stamp))
        return identity;
    identity.device = stamp.device;
    identity.inode = stamp.inode;
    identity.size = stamp.size;
    identity.modified = stamp.modified;
    identity.modifiedNanoseconds = stamp.modifiedNanoseconds;
    identity.changed = stamp.changed;
    identity.changedNanoseconds = stamp.changedNanoseconds;
    identity.hash = HashOf(path, identity.exists);
    identity.recent = IsRecent(stamp);
    return identity;
}

bool qvFileIdentity::ChangedOnDisk(const wxString& path) const {
    Stamp now;
    if (!StampOf(path, now))
        return false;
    if (!exists)
        return true;
    if (now.size != size) // without reading what may be a very large file
        return true;
    if (!recent && now.device == device && now.inode == inode && now.modified == modified &&
        now.modifiedNanoseconds == modifiedNanoseconds && now.changed == changed &&
        now.changedNanoseconds == changedNanoseconds)
        return false;
    // Replaced, written or only touched (chmod, a time set back): the bytes tell.
    bool ok = false;
    const uint64_t bytes = HashOf(path, ok);
    return ok && bytes != hash;
}

wxString qvFileIdentity::ToText() const {
    std::string text = "1";
    auto add = [&text](auto value) { text += ' ' + std::to_string(value); };
    add(exists ? 1 : 0);
    add(device);
    add(inode);
    add(size);
    add(modified);
    add(modifiedNanoseconds);
    add(changed);
    add(changedNanoseconds);
    add(hash);
    add(recent ? 1 : 0);
    return wxString::FromUTF8(text.c_str());
}

bool qvFileIdentity::FromText(const wxString& text, qvFileIdentity* identity) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i <= utf8.length(); ++i) {
        if (i == utf8.length() || utf8.data()[i] == ' ') {
            words.push_back(word);
            word.clear();
        } else {
            word += utf8.data()[i];
        }
    }
    size_t next = 1;
    // Each word a whole number of its field's type; from_chars takes no "+" nor spaces.
    auto read = [&words, &next](auto& value) {
        if (next >= words.size())
            return false;
        const std::string& w = words[next++];
        const auto result = std::from_chars(w.data(), w.data() + w.size(), value);
        return !w.empty() && result.ec == std::errc() && result.ptr == w.data() + w.size();
    };
    auto flag = [&read](bool& value) {
        int number = 0;
        if (!read(number) || (number != 0 && number != 1))
            return false;
        value = number == 1;
        return true;
    };
    qvFileIdentity parsed;
    if (words.size() != 11 || words[0] != "1" || !flag(parsed.exists) || !read(parsed.device) ||
        !read(parsed.inode) || !read(parsed.size) || !read(parsed.modified) ||
        !read(parsed.modifiedNanoseconds) || !read(parsed.changed) || !read(parsed.changedNanoseconds) ||
        !read(parsed.hash) || !flag(parsed.recent))
        return false;
    *identity = parsed;
    return true;
}

namespace {

// What stands at `path` that is neither a folder nor a regular file, said as the user
// would name it.
wxString OtherKindOfFile(const wxString& path) {
#ifndef _WIN32
    struct stat info;
    if (stat(qvFileNameBytes(path).c_str(), &info) == 0) {
        if (S_ISFIFO(info.st_mode))
            return "It is a named pipe (FIFO), not a file.";
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            return "It is a device, not a file.";
        if (S_ISSOCK(info.st_mode))
            return "It is a socket, not a file.";
    }
#else
    (void)path;
#endif
    return "It is not a regular file.";
}

} // namespace

wxString qvDescribeNotAFile(const wxString& path) {
    if (wxFileName::DirExists(path))
        return "It is a folder, not a file.";
    if (wxFileName::Exists(path) && !wxFileName::FileExists(path))
        return OtherKindOfFile(path);
    return wxString();
}

wxString qvDescribeOpenFailure(const wxString& path) {
    const wxFileName name(path);
    const wxString notAFile = qvDescribeNotAFile(path);
    if (!notAFile.empty())
        return notAFile;
    if (!wxFileName::Exists(path))
        return "No such file.";
    if (!name.IsFileReadable())
        return "Permission denied.";
    return "It could not be read.";
}
