#include "model/recoveryfile.h"

#include "triggerfile/filename.h"
#include "triggerfile/readfile.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

wxString WithExtension(const wxString& textPath, const wxString& extension) {
    wxFileName name(textPath);
    name.SetExt(extension);
    return name.GetFullPath();
}

// The lock, and what is taken for a regular file, with each system's own calls: only a
// regular file is opened (opening a FIFO waits for a writer, opening a device can act on it).
#ifdef _WIN32
bool IsRegularFile(const wxString& path) {
    const DWORD attributes = GetFileAttributesW(path.wc_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT));
}

// Another process has the lock file open without sharing it: its editor runs.
bool IsLockHeld(const wxString& path) {
    const HANDLE file =
        CreateFileW(path.wc_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}
#else
bool IsRegularFile(const wxString& path) {
    struct stat info;
    const std::string bytes = qvFileNameBytes(path);
    return !bytes.empty() && stat(bytes.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A lock that cannot be taken at once is held: by the editor that runs, or for an
// instant by another editor looking at it as this one does. A shared lock, so that two
// editors looking at the same time do not take each other for the owner.
bool IsLockHeld(const wxString& path) {
    qvReadFile file; // closing it lets go of a lock taken here
    return file.Open(path) && flock(file.GetDescriptor(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Why the state folder cannot be made, when something stands in its place: the system
// says only that something does. Empty when the folder could be made after all.
wxString FolderFailure(const wxString& folder) {
    const std::string path = qvFileNameBytes(folder);
    const wxString shown = qvFileNameForDisplay(folder);
    if (mkdir(path.c_str(), 0700) == 0)
        return wxString();
    if (errno != EEXIST)
        return "cannot create " + shown + ": " + wxString::FromUTF8(std::strerror(errno));
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (stat(path.c_str(), &info) == 0)
            return S_ISDIR(info.st_mode) ? "cannot create " + shown
                                         : wxString::Format(_("%s is a link to a file, not a folder"), shown);
        const int reason = errno;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), &target[0], target.size());
        target.resize(length > 0 ? static_cast<size_t>(length) : 0);
        if (reason == ENOENT || reason == ENOTDIR)
            return wxString::Format(_("%s is a link to nothing (%s)"), shown,
                                    qvFileNameForDisplay(qvFileNameFromBytes(target.c_str())));
        return wxString::Format(_("%s is a link that cannot be followed: %s"), shown,
                                wxString::FromUTF8(std::strerror(reason)));
    }
    if (S_ISREG(info.st_mode))
        return wxString::Format(_("%s is a file, not a folder"), shown);
    return S_ISDIR(info.st_mode) ? "cannot create " + shown
                                 : wxString::Format(_("%s is not a folder"), shown);
}
#endif

// Only what IsRegularFile() takes for a regular file, as everywhere in the folder.
bool ReadRegularFile(const wxString& path, std::string& bytes) {
    qvReadFile file;
    if (!IsRegularFile(path) || !file.Open(path))
        return false;
    bytes.clear();
    char buffer[65536];
    std::ptrdiff_t got;
    while ((got = file.Read(buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    return got == 0;
}

// Values are one line each: the characters that end a line or part one are written as
// %XX, and so is the % itself.
std::string Escaped(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::string out;
    out.reserve(utf8.length());
    for (size_t i = 0; i < utf8.length(); ++i) {
        const char c = utf8.data()[i];
        if (c == '%' || c == '\n' || c == '\r' || c == '\t') {
            static const char digits[] = "0123456789ABCDEF";
            out += '%';
            out += digits[(static_cast<unsigned char>(c) >> 4) & 0xf];
            out += digits[static_cast<unsigned char>(c) & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// An escape that is not one stays as it is; bytes that are no UTF-8 give an empty text.
wxString Unescaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return wxString::FromUTF8(out.data(), out.size());
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// A whole decimal number from 0 to INT_MAX; false, leaving `value`, for anything else.
bool ReadCount(const std::string& text, int& value) {
    if (text.empty() || text.size() > 10)
        return false;
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    if (number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

void ReadFlag(const std::string& text, bool& value) {
    if (text == "0" || text == "1")
        value = text == "1";
}

// The second line of an info file that holds more than a path.
const char InfoMark[] = "flarewick-recovery=2";

// The word of a finding's kind in the info file: its rule, "error" for an error.
std::string KindWord(qvFinding::Kind kind) {
    return kind == qvFinding::Error ? std::string("error") : std::string(qvFindingRule(kind).utf8_str());
}

bool KindOfWord(const std::string& word, qvFinding::Kind& kind) {
    // The kinds of the load and of the records' own problems; any other word is refused.
    for (int k = qvFinding::Error; k <= qvFinding::Conflict; ++k)
        if (KindWord(static_cast<qvFinding::Kind>(k)) == word) {
            kind = static_cast<qvFinding::Kind>(k);
            return true;
        }
    return false;
}

// "KIND<tab>LINE<tab>COLUMN<tab>FILE<tab>TEXT"; false for anything else.
bool ReadFinding(const std::string& value, qvFinding& finding) {
    const std::vector<std::string> fields = Split(value, '\t');
    if (fields.size() != 5 || !KindOfWord(fields[0], finding.kind) || !ReadCount(fields[1], finding.line) ||
        !ReadCount(fields[2], finding.column))
        return false;
    finding.file = Unescaped(fields[3]);
    finding.text = Unescaped(fields[4]);
    return true;
}

// 16 hex digits that no other run draws: the system's random source, mixed with the clock
// and a count, since a random source may be missing or (on old MinGW) give the same
// numbers in every run.
wxString RandomToken() {
    static std::atomic<uint64_t> count{0};
    uint64_t value = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) *
                         0x9E3779B97F4A7C15ull +
                     ++count;
    try {
        std::random_device device;
        value ^= (static_cast<uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
    }
    // A final mix, so that close clocks and counts still give unlike names (splitmix64).
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    value ^= value >> 31;
    return wxString::Format("%08lx%08lx", static_cast<unsigned long>(value >> 32),
                            static_cast<unsigned long>(value & 0xffffffffu));
}

} // namespace

wxString qvRecoveryFile::GetFolder() {
#ifdef __WINDOWS__
    // Windows has no state folder; the user's local application data is its place.
    return wxStandardPaths::Get().GetUserLocalDataDir();
#else
    // The toolkit names no folder for state that should outlive a restart: the XDG one.
    wxString state;
    if (!wxGetEnv("XDG_STATE_HOME", &state) || !wxFileName(state).IsAbsolute())
        state = wxFileName::GetHomeDir() + "/.local/state";
    return state + "/flarewick";
#endif
}

qvRecoveryFile::qvRecoveryFile(unsigned long processId) {
    const wxString folder = GetFolder() + wxFileName::GetPathSeparator();
    // A name that is there already is drawn again; with 64 random bits it never is, short
    // of a broken random source, and then the count and the clock still differ.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_TextPath = folder + wxString::Format("recovery-%lu-%s.txt", processId, RandomToken());
        m_InfoPath = WithExtension(m_TextPath, "info");
        m_LockPath = WithExtension(m_TextPath, "lock");
        wxLogNull quiet;
        if (!wxFileName::Exists(m_TextPath) && !wxFileName::Exists(m_InfoPath) &&
            !wxFileName::Exists(m_LockPath))
            break;
    }
}

qvRecoveryFile::~qvRecoveryFile() {
    Unlock();
}

std::string qvRecoveryFile::ComposeInfo(const qvRecoveryInfo& info) {
    std::string text = Escaped(info.originalPath);
    text += '\n';
    text += InfoMark;
    text += '\n';
    auto add = [&text](const char* key, const std::string& value) {
        text += key;
        text += '=';
        text += value;
        text += '\n';
    };
    add("ask-before-save", info.askBeforeSave ? "1" : "0");
    add("open-failed", info.openFailed ? "1" : "0");
    add("line-count", std::to_string(info.summary.lineCount));
    add("stop-line", std::to_string(info.summary.stopLine));
    add("unread-triggers", std::to_string(info.summary.unreadTriggers));
    add("unread-conditions", std::to_string(info.summary.unreadConditions));
    add("unread-actions", std::to_string(info.summary.unreadActions));
    add("base-identity", Escaped(info.baseIdentity));
    for (const qvFinding& finding : info.findings)
        add("finding", KindWord(finding.kind) + '\t' + std::to_string(std::max(finding.line, 0)) + '\t' +
                           std::to_string(std::max(finding.column, 0)) + '\t' + Escaped(finding.file) + '\t' +
                           Escaped(finding.text));
    return text;
}

qvRecoveryInfo qvRecoveryFile::ParseInfo(const std::string& bytes) {
    qvRecoveryInfo info;
    const std::vector<std::string> lines = Split(bytes, '\n');
    if (lines.size() < 2 || lines[1] != InfoMark) { // only a path, as earlier versions wrote
        info.originalPath = wxString::FromUTF8(bytes.data(), bytes.size());
        return info;
    }
    info.originalPath = Unescaped(lines[0]);
    for (size_t i = 2; i < lines.size(); ++i) {
        const size_t equals = lines[i].find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = lines[i].substr(0, equals);
        const std::string value = lines[i].substr(equals + 1);
        if (key == "ask-before-save")
            ReadFlag(value, info.askBeforeSave);
        else if (key == "open-failed")
            ReadFlag(value, info.openFailed);
        else if (key == "line-count")
            ReadCount(value, info.summary.lineCount);
        else if (key == "stop-line")
            ReadCount(value, info.summary.stopLine);
        else if (key == "unread-triggers")
            ReadCount(value, info.summary.unreadTriggers);
        else if (key == "unread-conditions")
            ReadCount(value, info.summary.unreadConditions);
        else if (key == "unread-actions")
            ReadCount(value, info.summary.unreadActions);
        else if (key == "base-identity")
            info.baseIdentity = Unescaped(value);
        else if (key == "finding") {
            qvFinding finding{qvFinding::Error, wxString(), 0, 0, wxString()};
            if (ReadFinding(value, finding))
                info.findings.push_back(finding);
        }
    }
    return info;
}

bool qvRecoveryFile::Lock(wxString* error) {
#ifdef _WIN32
    if (m_Lock)
        return true;
    HANDLE file = INVALID_HANDLE_VALUE;
    // Another editor may have it open for an instant to look at it.
    for (int attempt = 0; attempt < 20 && file == INVALID_HANDLE_VALUE; ++attempt) {
        file = CreateFileW(m_LockPath.wc_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        if (file == INVALID_HANDLE_VALUE)
            Sleep(5);
    }
    if (file == INVALID_HANDLE_VALUE) {
        if (error)
            *error = "cannot lock " + m_LockPath + ": " + wxSysErrorMsgStr(GetLastError());
        return false;
    }
    m_Lock = file;
    return true;
#else
    if (m_Lock >= 0)
        return true;
    const std::string path = qvFileNameBytes(m_LockPath);
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (error)
            *error = "cannot lock " + m_LockPath + ": it is not a regular file";
        return false;
    }
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    int failure = descriptor < 0 ? errno : 0;
    if (descriptor >= 0) {
        // Another editor may hold it for an instant to look at it.
        for (int attempt = 0; attempt < 20; ++attempt) {
            failure = flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
            if (failure != EWOULDBLOCK && failure != EINTR)
                break;
            usleep(5000);
        }
    }
    if (failure != 0) {
        if (descriptor >= 0)
            close(descriptor);
        if (error)
            *error = "cannot lock " + m_LockPath + ": " +
                     (failure == EWOULDBLOCK ? wxString("another process holds it")
                                             : wxString::FromUTF8(std::strerror(failure)));
        return false;
    }
    m_Lock = descriptor;
    return true;
#endif
}

void qvRecoveryFile::Unlock() {
#ifdef _WIN32
    if (m_Lock)
        CloseHandle(static_cast<HANDLE>(m_Lock));
    m_Lock = nullptr;
#else
    if (m_Lock >= 0)
        close(m_Lock);
    m_Lock = -1;
#endif
}

bool qvRecoveryFile::Write(const std::string& text, const wxString& originalPath, wxString* error) {
    qvRecoveryInfo info;
    info.originalPath = originalPath;
    return Write(text, info, error);
}

bool qvRecoveryFile::Write(const std::string& text, const qvRecoveryInfo& info, wxString* error) {
    {
        wxLogNull quiet; // the reason goes to `error`, not to a message box
        if (!wxFileName::Mkdir(GetFolder(), 0700, wxPATH_MKDIR_FULL)) {
#ifdef _WIN32
            const wxString failure = "cannot create " + GetFolder();
#else
            // The toolkit keeps the system's reason to itself: asked again.
            const wxString failure = FolderFailure(GetFolder());
#endif
            if (!failure.empty()) {
                if (error)
                    *error = failure;
                return false;
            }
        }
    }
    // The lock before the files: a copy is never there unclaimed while its editor runs.
    // Then the text: an info file names a copy that is there. The info is written again
    // only when it changes; the copy's own time says when it was made.
    if (!Lock(error))
        return false;
    const std::string composed = ComposeInfo(info);
    if (!qvWriteFileSafely(m_TextPath, text, error, qvFileAccess::UserOnly))
        return false;
    if (m_InfoWritten && composed == m_Info && IsRegularFile(m_InfoPath))
        return true;
    if (!qvWriteFileSafely(m_InfoPath, composed, error, qvFileAccess::UserOnly))
        return false;
    m_Info = composed;
    m_InfoWritten = true;
    return true;
}

void qvRecoveryFile::Remove() {
    wxLogNull quiet;
    m_InfoWritten = false;
    if (wxFileExists(m_InfoPath))
        wxRemoveFile(m_InfoPath);
    if (wxFileExists(m_TextPath))
        wxRemoveFile(m_TextPath);
        // Windows removes no file that is open: the lock goes first there.
#ifdef _WIN32
    Unlock();
    if (wxFileExists(m_LockPath))
        wxRemoveFile(m_LockPath);
#else
    if (m_Lock >= 0 || IsRegularFile(m_LockPath))
        unlink(qvFileNameBytes(m_LockPath).c_str());
    Unlock();
#endif
}

std::vector<qvRecoveryFile::Leftover> qvRecoveryFile::FindLeftovers(const qvRecoveryFile* own) {
    std::vector<Leftover> found;
    wxLogNull quiet;
    wxDir folder(GetFolder());
    if (!wxDirExists(GetFolder()) || !folder.IsOpened())
        return found;
    wxString name;
    for (bool more = folder.GetFirst(&name, "recovery-*.info", wxDIR_FILES); more;
         more = folder.GetNext(&name)) {
        Leftover leftover;
        leftover.infoPath = GetFolder() + wxFileName::GetPathSeparator() + name;
        // The name says nothing of whose it is (another run may have had the same id):
        // only this run's own copy is known without its lock.
        if (own && leftover.infoPath == own->m_InfoPath)
            continue;
        leftover.textPath = WithExtension(leftover.infoPath, "txt");
        if (IsLockHeld(WithExtension(leftover.infoPath, "lock")))
            continue; // another editor's, still at work
        std::string info;
        if (!IsRegularFile(leftover.textPath) || !ReadRegularFile(leftover.infoPath, info))
            continue;
        leftover.info = ParseInfo(info);
        leftover.saved = wxFileName(leftover.textPath).GetModificationTime();
        found.push_back(leftover);
    }
    std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) {
        return a.saved.IsValid() && b.saved.IsValid() ? a.saved > b.saved : a.infoPath < b.infoPath;
    });
    return found;
}

void qvRecoveryFile::Discard(const Leftover& leftover) {
    wxLogNull quiet;
    wxRemoveFile(leftover.infoPath);
    wxRemoveFile(leftover.textPath);
    const wxString lock = WithExtension(leftover.infoPath, "lock");
    if (IsRegularFile(lock))
        wxRemoveFile(lock);
}
