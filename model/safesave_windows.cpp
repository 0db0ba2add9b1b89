// Saving a file so that a failure at any point leaves the old one whole, with Windows'
// own calls: Windows has no rename over a file that another program may hold open, nor
// mkstemp or fsync. The new text goes to a temporary file beside the target, is flushed,
// and then takes the target's place with ReplaceFileW, which keeps the old file's
// attributes and access rights, or MoveFileExW for a new file, both writing through.
#include "model/savequestion.h"
#include "model/triggerdocument.h"

#include "triggerfile/filename.h"

#include <wx/log.h>

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

wxString SystemError(const wxString& what, DWORD code) {
    return what + ": " + wxSysErrorMsgStr(code);
}

// What another program holding the file open shows up as.
bool IsInUse(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
           code == ERROR_USER_MAPPED_FILE || code == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// A name beside `target` that no file has yet: the target's name and six characters.
std::wstring FreeNameBeside(const std::wstring& target, unsigned attempt) {
    static const wchar_t digits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned long long seed = GetTickCount64() * 2654435761ULL ^ GetCurrentProcessId() ^ (attempt * 40503ULL);
    std::wstring name = target + L".";
    for (int i = 0; i < 6; ++i) {
        name += digits[seed % 36];
        seed /= 36;
        seed += attempt * 7919ULL;
    }
    return name;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

// The user's local application data, where the copies for the user alone go, is the
// user's alone already: `access` asks nothing more here.
bool qvWriteFileSafely(const wxString& path, const std::string& bytes, wxString* error, qvFileAccess) {
    auto fail = [error](const wxString& text) {
        if (error)
            *error = text;
        return false;
    };
    const std::wstring target = path.ToStdWstring(); // wchar_t is UTF-16 here, as the system's names
    const wxString shown = qvFileNameForDisplay(path);

    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
        return fail(shown + " is not a regular file");
    // Replacing would take the attribute away; the user set it to keep the file as it is.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
        return fail("cannot replace " + shown + ": the file is read-only");

    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = FreeNameBeside(target, attempt);
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return fail(SystemError("cannot create a temporary file beside " + shown, GetLastError()));

    const bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
    const DWORD writeError = GetLastError();
    if (!CloseHandle(file) || !written) {
        const DWORD code = written ? GetLastError() : writeError;
        DeleteFileW(temp.c_str());
        return fail(SystemError("cannot write", code));
    }

    if (!exists) {
        if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
            const DWORD code = GetLastError();
            DeleteFileW(temp.c_str());
            return fail(SystemError("cannot replace " + shown, code));
        }
        return true;
    }

    // With a backup name, a replacement that fails halfway leaves every file under a name
    // of its own: the old text is never only in the temporary file's place.
    std::wstring backup;
    for (unsigned attempt = 100; attempt < 200; ++attempt) {
        backup = FreeNameBeside(target, attempt);
        if (GetFileAttributesW(backup.c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
    }
    // ReplaceFileW is to keep the old file's attributes (hidden, archive); Wine's does not.
    SetFileAttributesW(temp.c_str(), attributes);
    if (ReplaceFileW(target.c_str(), temp.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        DeleteFileW(backup.c_str());
        return true;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) // the old file went to the backup name
        MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    DeleteFileW(temp.c_str());
    if (IsInUse(code))
        return fail("cannot replace " + shown + ": another program has it open");
    return fail(SystemError("cannot replace " + shown, code));
}

// A save refuses a read-only file with its reason, and a replaced file keeps no owner of
// its own on Windows: nothing to ask first.
qvReplaceFacts qvReplaceFactsOf(const wxString&) { return qvReplaceFacts(); }
