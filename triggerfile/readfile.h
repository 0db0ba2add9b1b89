#pragma once

#include <wx/string.h>

#include <cstddef>
#include <functional>

// A regular file open for reading, closed when this goes: the reader's files, the bytes a
// file's identity is hashed from, the recovery copies. readfile_posix.cpp and
// readfile_windows.cpp open it with each system's own calls.
class qvReadFile {
public:
    // Device and inode name a file whatever path, link or hard link reaches it; not known
    // where the system gives no such numbers.
    struct Identity {
        bool known = false;
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    // Asked with what the name was found to be, before the file is opened; false leaves it
    // unopened.
    using Check = std::function<bool(const Identity& identity, unsigned long long size)>;

    qvReadFile() = default;
    ~qvReadFile() { Close(); }
    qvReadFile(const qvReadFile&) = delete;
    qvReadFile& operator=(const qvReadFile&) = delete;

    // False, with nothing open, when `path` names no regular file. The type is looked at
    // before the file is opened (opening a FIFO would connect a writer waiting on it,
    // opening a device can act on the device), the file is opened without waiting on a
    // FIFO put in its place since and never to be inherited by a program started later,
    // and it is looked at again: it must still be a regular file, and the one looked at.
    bool Open(const wxString& path, const Check& check = Check());
    bool IsOpened() const { return m_Descriptor >= 0; }
    void Close();

    // Up to `size` bytes into `buffer`: how many, 0 at the end, -1 when it cannot be read.
    std::ptrdiff_t Read(void* buffer, size_t size);

    // The system's descriptor, for what else is asked of the file (a lock); -1 when closed.
    int GetDescriptor() const { return m_Descriptor; }
    const Identity& GetIdentity() const { return m_Identity; }
    // In bytes, as the opened file was.
    unsigned long long GetSize() const { return m_Size; }

private:
    int m_Descriptor = -1;
    Identity m_Identity;
    unsigned long long m_Size = 0;
};
