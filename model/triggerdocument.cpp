#include "model/triggerdocument.h"

#include <algorithm>

#include "triggerfile/configfile.h"
#include "triggerfile/filename.h"

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace {

const wchar_t* const Keys[] = {L"trigger", L"condition", L"action", nullptr};

// The record kinds on the lines the reader never reached, told by their keys alone.
void CountUnreadRecords(const qvConfigFile& reader, qvLoadSummary& summary) {
    for (size_t index = static_cast<size_t>(reader.GetStopLine()); index < reader.GetLineCount(); ++index) {
        const wxString line = reader.GetLine(index);
        size_t start = 0;
        while (start < line.length() && line[start] == L' ')
            ++start;
        size_t end = start;
        while (end < line.length() && line[end] != L' ' && line[end] != L'=')
            ++end;
        const wxString key = line.Mid(start, end - start);
        if (key == Keys[0])
            ++summary.unreadTriggers;
        else if (key == Keys[1])
            ++summary.unreadConditions;
        else if (key == Keys[2])
            ++summary.unreadActions;
    }
}

} // namespace

bool qvLoadTriggerFile(const wxString& path, const qvLoadCallback& callback, qvLoadSummary* summary) {
    qvConfigFile reader(path, CONFIG_KEY_VALUES);
    if (!reader.OpenFile())
        return false;
    bool haveTrigger = false;
    while (reader.ProcessNextLine()) {
        switch (reader.GetStringIndex(Keys, -1)) {
        case 0:
            haveTrigger = true;
            callback(qvLoadEvent::Trigger, std::make_unique<qvTriggerObject>(&reader), reader);
            break;
        case 1:
            if (haveTrigger)
                callback(qvLoadEvent::Condition, std::make_unique<qvConditionObject>(&reader), reader);
            else
                callback(qvLoadEvent::OrphanCondition, nullptr, reader);
            break;
        case 2:
            if (haveTrigger)
                callback(qvLoadEvent::Action, std::make_unique<qvActionObject>(&reader), reader);
            else
                callback(qvLoadEvent::OrphanAction, nullptr, reader);
            break;
        default:
            callback(qvLoadEvent::OtherKey, nullptr, reader);
            break;
        }
    }
    if (summary) {
        *summary = qvLoadSummary{};
        summary->lineCount = static_cast<int>(reader.GetLineCount());
        summary->stopLine = reader.GetStopLine();
        if (summary->stopLine > 0)
            CountUnreadRecords(reader, *summary);
    }
    return true;
}

// A code point that UTF-8 cannot hold (a lone surrogate) is written as U+FFFD: the
// toolkit's converter would give nothing for the whole line. Where wchar_t is 16 bits
// (Windows) a character beyond U+FFFF is a surrogate pair. Written straight into room
// made ahead (at most three bytes per UTF-16 or UTF-32 unit below U+10000, four above).
void qvAppendUtf8(std::string& out, const wxString& text) {
    const wchar_t* chars = text.wc_str();
    const size_t length = text.length();
    const size_t start = out.size();
    out.resize(start + 4 * length);
    char* p = &out[start];
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = static_cast<uint32_t>(chars[i]);
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length) {
            const uint32_t low = static_cast<uint32_t>(chars[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            c = 0xFFFD;
        if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.resize(static_cast<size_t>(p - out.data()));
}

bool qvReadPastedText(const wxString& text, qvPastedRecords& records, wxString* error) {
    qvConfigFile reader("pasted text", CONFIG_KEY_VALUES);
    std::string utf8;
    qvAppendUtf8(utf8, text);
    reader.ReadText(utf8, false);
    wxString first;
    const qvScopedReportHook hook([&](const qvConfigFileReport& report) {
        if (report.kind != qvConfigFileReport::Error || !first.empty())
            return;
        const wxString line = report.line >= 1 && static_cast<size_t>(report.line) <= reader.GetLineCount()
                                  ? reader.GetLine(static_cast<size_t>(report.line - 1))
                                  : wxString();
        first = wxString::Format("Line %d:%d of the pasted text: %s\n%s", report.line, report.column,
                                 report.text.empty() ? wxString("syntax error") : report.text, line);
    });
    records = qvPastedRecords{};
    while (reader.ProcessNextLine()) {
        switch (reader.GetStringIndex(Keys, -1)) {
        case 0:
            records.triggers.push_back(qvTriggerEntry{});
            records.triggers.back().trigger = std::make_unique<qvTriggerObject>(&reader);
            break;
        case 1: {
            qvTriggerEntry& entry = records.triggers.empty() ? records.loose : records.triggers.back();
            entry.conditions.push_back(std::make_unique<qvConditionObject>(&reader));
            break;
        }
        case 2: {
            qvTriggerEntry& entry = records.triggers.empty() ? records.loose : records.triggers.back();
            entry.actions.push_back(std::make_unique<qvActionObject>(&reader));
            break;
        }
        default: // other keys: dropped, as a load drops them
            break;
        }
    }
    if (first.empty())
        return true;
    if (error)
        *error = first;
    records = qvPastedRecords{};
    return false;
}

void qvTriggerFileWriter::AddLine(const wxString& line) {
    const size_t start = m_Out->size();
    qvAppendUtf8(*m_Out, line);
    m_Out->append("\r\n");
    // A name line and a line end inside a name count as reading counts them.
    m_Lines += static_cast<int>(std::count(m_Out->begin() + static_cast<std::ptrdiff_t>(start), m_Out->end(), '\n'));
}

void qvTriggerFileWriter::AddTrigger(const qvTriggerObject& trigger) {
    m_Out->append("\r\n");
    ++m_Lines;
    AddLine(trigger.WriteLine());
}

void qvTriggerFileWriter::AddCondition(const qvConditionObject& condition) { AddLine(condition.WriteLine()); }

void qvTriggerFileWriter::AddAction(const qvActionObject& action) { AddLine(action.WriteLine()); }

void qvTriggerFileWriter::AddEntry(const qvTriggerEntry& entry) {
    AddTrigger(*entry.trigger);
    for (const auto& condition : entry.conditions)
        AddCondition(*condition);
    for (const auto& action : entry.actions)
        AddAction(*action);
}

void qvAppendToTriggerList(qvTriggerList& list, qvLoadEvent event, std::unique_ptr<qvObject> record) {
    switch (event) {
    case qvLoadEvent::Trigger:
        list.push_back(qvTriggerEntry{});
        list.back().trigger.reset(static_cast<qvTriggerObject*>(record.release()));
        break;
    case qvLoadEvent::Condition:
        list.back().conditions.emplace_back(static_cast<qvConditionObject*>(record.release()));
        break;
    case qvLoadEvent::Action:
        list.back().actions.emplace_back(static_cast<qvActionObject*>(record.release()));
        break;
    default:
        break;
    }
}

std::string qvComposeTriggerFile(const qvTriggerList& list) {
    qvTriggerFileWriter writer;
    for (const qvTriggerEntry& entry : list)
        writer.AddEntry(entry);
    return writer.TakeText();
}

void qvTriggerStream::Add(qvLoadEvent event, std::unique_ptr<qvObject> record) {
    if (event == qvLoadEvent::Trigger)
        Finish();
    qvAppendToTriggerList(m_Current, event, std::move(record));
}

void qvTriggerStream::Finish() {
    for (const qvTriggerEntry& entry : m_Current)
        m_Handler(entry);
    m_Current.clear();
}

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
// systems cannot flush a folder. Windows has no such call.
void FlushFolder(const std::string& folder) {
#ifndef _WIN32
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const int flushed = fsync(fd);
        (void)flushed;
        close(fd);
    }
#else
    (void)folder;
#endif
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
// system cannot reserve (the write then finds out). Windows has no such call.
int ReserveSpace(int fd, off_t size) {
#ifndef _WIN32
    const int result = posix_fallocate(fd, 0, size);
    return result == EINVAL || result == EOPNOTSUPP || result == EBADF ? 0 : result;
#else
    (void)fd;
    (void)size;
    return 0;
#endif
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

bool qvWriteFileSafely(const wxString& path, const std::string& bytes, wxString* error) {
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
    if (exists && existing.st_nlink > 1) {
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
    if (exists) {
        mode = existing.st_mode & 07777;
        // Keep the owner where we may (as root); elsewhere the file becomes ours.
        const bool ownerKept = fchown(fd, existing.st_uid, existing.st_gid) == 0;
        (void)ownerKept;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0)
        return discard("cannot set permissions");
    if (exists)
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
