#include "model/fileidentity.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace {

// FNV-1a: a change to any byte changes it; no adversary is guarded against here.
uint64_t HashFile(wxFile& file, bool& ok) {
    uint64_t hash = 14695981039346656037ull;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = file.Read(buffer, sizeof buffer);
        if (got == wxInvalidOffset) {
            ok = false;
            return 0;
        }
        if (got == 0)
            break;
        for (ssize_t i = 0; i < got; ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
    }
    ok = true;
    return hash;
}

bool Stat(const wxString& path, uint64_t& size, int64_t& modified) {
    const wxFileName name(path);
    if (!name.FileExists())
        return false;
    const wxULongLong length = name.GetSize();
    if (length == wxInvalidSize)
        return false;
    size = length.GetValue();
    const wxDateTime time = name.GetModificationTime();
    modified = time.IsValid() ? time.GetValue().GetValue() / 1000 : 0;
    return true;
}

} // namespace

qvFileIdentity qvFileIdentity::Of(const wxString& path) {
    qvFileIdentity identity;
    if (!Stat(path, identity.size, identity.modified))
        return identity;
    wxLogNull quiet; // an unreadable file is told by the result, not a log box
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return identity;
    bool ok = false;
    identity.hash = HashFile(file, ok);
    identity.exists = ok;
    return identity;
}

bool qvFileIdentity::ChangedOnDisk(const wxString& path) const {
    uint64_t size = 0;
    int64_t modified = 0;
    if (!Stat(path, size, modified))
        return false;
    if (!exists)
        return true;
    if (size == this->size && modified == this->modified)
        return false;
    const qvFileIdentity now = Of(path);
    return now.exists && (now.size != this->size || now.hash != hash);
}

wxString qvDescribeOpenFailure(const wxString& path) {
    const wxFileName name(path);
    if (wxFileName::DirExists(path))
        return "It is a folder, not a file.";
    if (!wxFileName::Exists(path))
        return "No such file.";
    if (!name.FileExists())
        return "It is not a regular file.";
    if (!name.IsFileReadable())
        return "Permission denied.";
    return "It could not be read.";
}
