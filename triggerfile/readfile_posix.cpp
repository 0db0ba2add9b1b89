// Opening a file for reading on POSIX systems; readfile_windows.cpp does it with Windows'
// own calls.
#include "triggerfile/readfile.h"

#include "triggerfile/filename.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool qvReadFile::Open(const wxString& path, const Check& check) {
    Close();
    // A name's bytes need not be text in the locale.
    const std::string bytes = qvFileNameBytes(path);
    struct stat before;
    if (bytes.empty() || stat(bytes.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    Identity looked;
    looked.known = true;
    looked.device = static_cast<unsigned long long>(before.st_dev);
    looked.inode = static_cast<unsigned long long>(before.st_ino);
    if (check && !check(looked, static_cast<unsigned long long>(before.st_size)))
        return false;
    // Without O_NONBLOCK a FIFO waits for a writer; O_NOCTTY keeps a terminal from
    // becoming the editor's.
    const int descriptor = open(bytes.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return false;
    struct stat opened;
    if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino) {
        close(descriptor);
        return false;
    }
    m_Descriptor = descriptor;
    m_Identity = looked;
    m_Size = static_cast<unsigned long long>(opened.st_size);
    return true;
}

void qvReadFile::Close() {
    if (m_Descriptor >= 0)
        close(m_Descriptor);
    m_Descriptor = -1;
    m_Identity = Identity();
    m_Size = 0;
}

std::ptrdiff_t qvReadFile::Read(void* buffer, size_t size) {
    for (;;) {
        const ssize_t got = read(m_Descriptor, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}
