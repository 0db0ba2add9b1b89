// Saving a file so that a failure at any point leaves the old one whole, on POSIX
// systems; safesave_windows.cpp does it with Windows' own calls.
#include "model/savequestion.h"
#include "model/triggerdocument.h"

#include "triggerfile/filename.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace {

wxString SystemError(const wxString& what, int error) {
    return what + ": " + wxString::FromUTF8(std::strerror(error));
}

wxString Shown(const std::string& path) {
    return qvFileNameForDisplay(qvFileNameFromBytes(path.c_str()));
}

// Saving through a symbolic link writes the file it points to and keeps the link, also
// when that file does not exist yet (then it is made). False for a loop of links.
bool ResolveLinks(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) { // the kernel's own limit
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        std::string next(PATH_MAX, '\0');
        const ssize_t length = readlink(target.c_str(), &next[0], next.size());
        if (length <= 0)
            return true;
        next.resize(static_cast<size_t>(length));
        const size_t slash = target.rfind('/');
        if (next[0] != '/' && slash != std::string::npos)
            next = target.substr(0, slash + 1) + next;
        target = next;
    }
    return false;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : path.substr(0, slash);
}

// The temporary file's name: beside the target, the target's name cut to 32 bytes and
// six random characters. A name of up to 255 bytes still leaves room for them.
std::string TemporaryTemplate(const std::string& target) {
    const size_t slash = target.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t length = target.size() - start;
    if (length > 32) {
        length = 32;
        while (length > 0 && (static_cast<unsigned char>(target[start + length]) & 0xc0) == 0x80)
            --length; // not within a UTF-8 character
    }
    return target.substr(0, start + length) + ".XXXXXX";
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// A rename is only durable once its folder is flushed: before, a power cut can bring the
// old file back. Best effort: the file is already replaced when this runs, and some file
// systems cannot flush a folder.
void FlushFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const int flushed = fsync(fd);
        (void)flushed;
        close(fd);
    }
}

// The replaced file's extended attributes (tags, access lists, security labels) go to
// the new one. Best effort: an attribute this user or file system cannot set is no reason
// to refuse a save. Only Linux has these calls in this form.
void CopyExtendedAttributes(const std::string& from, int to) {
#ifdef __linux__
    std::vector<char> names(1024);
    ssize_t length;
    while ((length = listxattr(from.c_str(), names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    std::vector<char> value(1024);
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(&names[at])) + 1) {
        const char* name = &names[at];
        ssize_t size;
        while ((size = getxattr(from.c_str(), name, value.data(), value.size())) < 0 && errno == ERANGE)
            value.resize(value.size() * 4);
        if (size >= 0) {
            const int copied = fsetxattr(to, name, value.data(), static_cast<size_t>(size), 0);
            (void)copied;
        }
    }
#else
    (void)from;
    (void)to;
#endif
}

// Room for `size` bytes in the file before its text is overwritten, so that a full disk
// stops the save while the old text is whole. 0, or the error; 0 as well where the file
// system cannot reserve (the write then finds out).
int ReserveSpace(int fd, off_t size) {
    const int result = posix_fallocate(fd, 0, size);
    return result == EINVAL || result == EOPNOTSUPP || result == EBADF ? 0 : result;
}

// A file with more than one name (hard links) is rewritten in place, so that every name
// keeps showing the same text. The new text is first kept whole in `temp`; it is removed
// only once the target holds it, and named in the error when the target may not.
bool RewriteInPlace(const std::string& target, off_t oldSize, const std::string& bytes,
                    const std::string& temp, const std::function<bool(const wxString&)>& fail) {
    const wxString shown = Shown(target);
    // Read access too where we have it: reserving room without the file system's help
    // reads the file.
    int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const int saved = errno;
        unlink(temp.c_str());
        return fail(SystemError("cannot write " + shown, saved));
    }
    const off_t newSize = static_cast<off_t>(bytes.size());
    if (newSize > oldSize) {
        if (const int saved = ReserveSpace(fd, newSize)) {
            const int restored = ftruncate(fd, oldSize); // reserving may have made it longer
            (void)restored;
            close(fd);
            unlink(temp.c_str());
            return fail(SystemError("cannot write " + shown, saved));
        }
    }
    // From here on the target may hold part of the new text: the temporary file stays.
    const bool written = WriteAll(fd, bytes) && ftruncate(fd, newSize) == 0 && fsync(fd) == 0;
    const int saved = errno;
    if (close(fd) != 0 || !written)
        return fail(SystemError("cannot write " + shown, written ? errno : saved) + "; the new text is in " +
                    Shown(temp));
    unlink(temp.c_str());
    return true;
}

} // namespace

bool qvWriteFileSafely(const wxString& path, const std::string& bytes, wxString* error, qvFileAccess access) {
    auto fail = [error](const wxString& text) {
        if (error)
            *error = text;
        return false;
    };
    std::string target;
    if (!ResolveLinks(qvFileNameBytes(path), target))
        return fail(SystemError("cannot follow the links to " + qvFileNameForDisplay(path), ELOOP));

    struct stat existing;
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        return fail(Shown(target) + " is not a regular file");

    std::string temp = TemporaryTemplate(target);
    const int fd = mkstemp(&temp[0]);
    if (fd < 0)
        return fail(SystemError("cannot create a temporary file beside " + Shown(target), errno));

    auto discard = [&](const wxString& what) {
        const int saved = errno;
        close(fd);
        unlink(temp.c_str());
        return fail(SystemError(what, saved));
    };
    if (!WriteAll(fd, bytes))
        return discard("cannot write");
    // A file for the user alone takes the name's place even where other names share it:
    // rewritten in place, they would show the text to whoever reads them.
    const bool userOnly = access == qvFileAccess::UserOnly;
    if (exists && existing.st_nlink > 1 && !userOnly) {
        if (fsync(fd) != 0)
            return discard("cannot write");
        if (close(fd) != 0) {
            const int saved = errno;
            unlink(temp.c_str());
            return fail(SystemError("cannot write", saved));
        }
        FlushFolder(FolderOf(target)); // the new text survives whatever happens next
        return RewriteInPlace(target, existing.st_size, bytes, temp, fail);
    }
    mode_t mode;
    if (userOnly) {
        mode = 0600; // and the file is ours, as mkstemp made it
    } else if (exists) {
        mode = existing.st_mode & 07777;
        // Keep the owner where we may (as root); elsewhere the file becomes ours.
        // Where the owner cannot be kept, the group still may be (one of ours).
        if (fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            const int groupKept = fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
            (void)groupKept;
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0)
        return discard("cannot set permissions");
    if (exists && !userOnly) // an access list among them could let others read it
        CopyExtendedAttributes(target, fd);
    if (fsync(fd) != 0)
        return discard("cannot write");
    if (close(fd) != 0) {
        const int saved = errno;
        unlink(temp.c_str());
        return fail(SystemError("cannot write", saved));
    }
    if (rename(temp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        unlink(temp.c_str());
        return fail(SystemError("cannot replace " + Shown(target), saved));
    }
    FlushFolder(FolderOf(target));
    return true;
}

qvReplaceFacts qvReplaceFactsOf(const wxString& path) {
    qvReplaceFacts facts;
    std::string target;
    struct stat info;
    if (!ResolveLinks(qvFileNameBytes(path), target) || stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return facts;
    facts.exists = true;
    const uid_t user = geteuid();
    facts.ownUser = info.st_uid == user;
    facts.mayChown = user == 0;
    // The bit for who we are. Root is stopped by none, but a file without any was made
    // read-only by someone, so root is asked as well.
    const mode_t bit = user == 0 ? 0222 : facts.ownUser ? S_IWUSR : info.st_gid == getegid() ? S_IWGRP : S_IWOTH;
    facts.ownerWritable = (info.st_mode & bit) != 0;
    facts.writable = access(target.c_str(), W_OK) == 0;
    facts.linked = info.st_nlink > 1;
    return facts;
}
