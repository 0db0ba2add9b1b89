// Opening a file for reading with Windows' C library: it has flags of its own against
// inheritance (and without the binary one would turn CR LF into LF), no FIFOs, names in
// UTF-16, and a stat that gives no inode, so that no identity is known here.
#include "triggerfile/readfile.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace {

bool IsRegular(const struct _stat64& info) {
    return (info.st_mode & _S_IFMT) == _S_IFREG;
}

} // namespace

bool qvReadFile::Open(const wxString& path, const Check& check) {
    Close();
    const wchar_t* const name = path.wc_str(); // wchar_t is UTF-16 here, as the system's names
    struct _stat64 before;
    if (path.empty() || _wstat64(name, &before) != 0 || !IsRegular(before))
        return false;
    if (check && !check(Identity(), static_cast<unsigned long long>(before.st_size)))
        return false;
    const int descriptor = _wopen(name, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0)
        return false;
    struct _stat64 opened;
    if (_fstat64(descriptor, &opened) != 0 || !IsRegular(opened)) {
        _close(descriptor);
        return false;
    }
    m_Descriptor = descriptor;
    m_Size = static_cast<unsigned long long>(opened.st_size);
    return true;
}

void qvReadFile::Close() {
    if (m_Descriptor >= 0)
        _close(m_Descriptor);
    m_Descriptor = -1;
    m_Identity = Identity();
    m_Size = 0;
}

std::ptrdiff_t qvReadFile::Read(void* buffer, size_t size) {
    return _read(m_Descriptor, buffer, static_cast<unsigned>(std::min<size_t>(size, INT_MAX)));
}
