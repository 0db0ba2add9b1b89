#include "triggerfile/configfile.h"

#include "triggerfile/filename.h"

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

qvConfigFileReportHook& ReportHook() {
    static qvConfigFileReportHook hook;
    return hook;
}

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}
bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}
// The second half of a character beyond U+FFFF where wchar_t is UTF-16: no column of
// its own. (A lone surrogate never reaches a line: it is read as U+FFFD.)
bool IsSecondUnit(wchar_t c) {
    return sizeof(wchar_t) == 2 && c >= 0xdc00 && c <= 0xdfff;
}

// value * 10 + digit, saturating at INT_MAX: a file may hold any number of digits.
int AddDigit(int value, wchar_t digit) {
    const int d = digit - L'0';
    if (value > (INT_MAX - d) / 10)
        return INT_MAX;
    return value * 10 + d;
}

void TrimTrailingSpaces(wchar_t* begin, wchar_t* end) {
    while (end > begin && end[-1] == L' ')
        *--end = 0;
}

wxString NormalisedPath(const wxString& path) {
    wxFileName name(path);
    name.MakeAbsolute();
    return name.GetFullPath();
}

wxString DirectoryOf(const wxString& path) {
    return wxFileName(path).GetPath(wxPATH_GET_VOLUME);
}

// A NUL would end every text it is in (texts are C strings into the line buffer); the
// others are no characters and could not be saved as UTF-8.
bool IsTextCharacter(char32_t c) {
    return c != 0 && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
}

// Length of a UTF-8 sequence by its first byte, 0 when none starts so: exactly what the
// toolkit's strict UTF-8 converter accepts, so that a file reads as it always has. That
// converter checks nothing else, so a sequence may still decode to no character (an
// encoded surrogate, a value beyond U+10FFFF, an overlong zero); those are replaced.
int Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xc2)
        return 0;
    if (lead < 0xe0)
        return 2;
    if (lead < 0xf0)
        return 3;
    return lead < 0xf5 ? 4 : 0;
}

char32_t DecodeUtf8(const unsigned char* p, int length) {
    static const unsigned char LeadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    char32_t value = p[0] & LeadBits[length];
    for (int k = 1; k < length; ++k)
        value = (value << 6) | (p[k] & 0x3f);
    return value;
}

// Appends a value the way DecodeUtf8 reads it back, also a value that is no character:
// it must survive until it is replaced and reported with the others. Values beyond what
// four bytes hold all stand for the same unreadable character.
void AppendRawUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    if (c > 0x13ffff)
        c = 0x110000;
    if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    }
    out += static_cast<char>(0x80 | (c & 0x3f));
}

// Text whose byte-order mark says UTF-16 or UTF-32, decoded into `text` as far as the
// bytes go: where the toolkit's converter gives up on a whole file for one broken
// character, we keep every character that can be read. False when there is no such mark.
bool DecodeUnicode(std::string_view bytes, std::string& text) {
    auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    auto starts = [&bytes](const char* bom, size_t length) {
        return bytes.compare(0, length, bom, length) == 0;
    };
    size_t unit;
    bool bigEndian;
    if (starts("\xff\xfe\0\0", 4) || starts("\0\0\xfe\xff", 4)) {
        unit = 4;
        bigEndian = bytes[0] == 0;
    } else if (starts("\xff\xfe", 2) || starts("\xfe\xff", 2)) {
        unit = 2;
        bigEndian = byte(0) == 0xfe;
    } else {
        return false;
    }
    auto read = [&](size_t at) {
        char32_t value = 0;
        for (size_t k = 0; k < unit; ++k)
            value |= static_cast<char32_t>(byte(at + k)) << (8 * (bigEndian ? unit - 1 - k : k));
        return value;
    };
    text.clear();
    text.reserve(bytes.size() / unit);
    size_t at = unit;
    for (; at + unit <= bytes.size(); at += unit) {
        const char32_t c = read(at);
        if (unit == 2 && c >= 0xd800 && c <= 0xdbff && at + 2 * unit <= bytes.size()) {
            const char32_t low = read(at + unit);
            if (low >= 0xdc00 && low <= 0xdfff) {
                AppendRawUtf8(text, 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00));
                at += unit;
                continue;
            }
        }
        AppendRawUtf8(text, c);
    }
    if (at < bytes.size()) // a last character cut short
        AppendRawUtf8(text, 0xd800);
    return true;
}

// A string's characters as raw UTF-8. wchar_t is UTF-16 on Windows: a pair of
// surrogates there is one character.
void AppendRawUtf8(std::string& out, const wxString& text) {
    const std::wstring units = text.ToStdWstring();
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = static_cast<char32_t>(units[i]);
        if (sizeof(wchar_t) == 2 && c >= 0xd800 && c <= 0xdbff && i + 1 < units.size() &&
            units[i + 1] >= 0xdc00 && units[i + 1] <= 0xdfff) {
            c = 0x10000 + ((c - 0xd800) << 10) + (static_cast<char32_t>(units[i + 1]) - 0xdc00);
            ++i;
        }
        AppendRawUtf8(out, c);
    }
}

// One character into `out`, false when there is no room for it. wchar_t is UTF-16 on
// Windows: a character beyond the first 65,536 takes two units there.
bool PutCharacter(wchar_t* out, size_t& count, size_t capacity, char32_t value) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (value >= 0x10000) {
            if (count + 2 > capacity)
                return false;
            out[count++] = static_cast<wchar_t>(0xd800 + ((value - 0x10000) >> 10));
            out[count++] = static_cast<wchar_t>(0xdc00 + ((value - 0x10000) & 0x3ff));
            return true;
        }
    }
    out[count++] = static_cast<wchar_t>(value);
    return true;
}

// Reads to the end, or stops with `tooLarge` past `limit` bytes.
bool ReadAll(qvReadFile& file, qvLargeArray<char>& bytes, size_t& size, size_t limit, bool& tooLarge) {
    const size_t expected = static_cast<size_t>(std::min<unsigned long long>(file.GetSize(), SIZE_MAX));
    bytes.Allocate(std::min(expected, limit) + 1); // one more: a file that grew is noticed at once
    size = 0;
    tooLarge = false;
    for (;;) {
        if (size > limit) {
            tooLarge = true;
            return false;
        }
        if (size == bytes.capacity())
            bytes.Grow(bytes.capacity() * 2, size);
        const std::ptrdiff_t got = file.Read(bytes.data() + size, bytes.capacity() - size);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        size += static_cast<size_t>(got);
    }
}

} // namespace

// What one load has spent on includes, and what its included files reported: a file
// read many times over reports each thing once.
struct qvConfigFile::Load {
    int includes = 0; // #include lines followed, whether the file opened or not
    size_t includedBytes = 0;
    bool tooManyReported = false;
    bool tooLargeReported = false;
    std::vector<std::pair<Identity, wxString>> files;            // read so far: identity, open path
    std::set<std::tuple<int, int, int, int, wxString>> reported; // file, kind, line, column, text
};

qvConfigFile::qvConfigFile(const wxString& path, qvConfigFileType type)
    : qvConfigFile(path, qvAbsoluteFileName(path), type, nullptr) {}

qvConfigFile::qvConfigFile(const wxString& path, const wxString& openPath, qvConfigFileType type,
                           const qvConfigFile* includer)
    : m_FileName(path), m_ShownName(qvFileNameForDisplay(path)), m_Directory(DirectoryOf(path)),
      m_OpenPath(openPath), m_OpenDirectory(DirectoryOf(openPath)), m_Syntax(type), m_Includer(includer),
      m_IncludeDepth(includer ? includer->m_IncludeDepth + 1 : 0), m_OwnLoad(includer ? nullptr : new Load),
      m_Load(includer ? includer->m_Load : m_OwnLoad.get()) {
    m_Comment[0] = 0;
    m_Line[0] = 0;
    for (Item& item : m_Items)
        item = Item{ITEM_NONE, 0, nullptr};
}

qvConfigFile::~qvConfigFile() = default;

qvConfigFileReportHook qvConfigFile::SetReportHook(qvConfigFileReportHook hook) {
    qvConfigFileReportHook previous = std::move(ReportHook());
    ReportHook() = std::move(hook);
    return previous;
}

void qvConfigFile::Report(qvConfigFileReport::Kind kind, int column, const wxString& text) const {
    Report(kind, m_LineIndex, column, text);
}

void qvConfigFile::Report(qvConfigFileReport::Kind kind, int line, int column, const wxString& text) const {
    if (m_Quiet)
        return;
    if (m_Includer && !m_Load->reported.emplace(m_FileIndex, kind, line, column, text).second)
        return;
    const qvConfigFileReport report{kind, m_ShownName, line, column,
                                    kind == qvConfigFileReport::Include ? qvFileNameForDisplay(text) : text};
    if (ReportHook()) {
        ReportHook()(report);
    } else if (kind == qvConfigFileReport::Error) {
        std::fprintf(stderr, "%s:%d:%d: %s\n", static_cast<const char*>(report.file.utf8_str()), line, column,
                     text.empty() ? "syntax error" : static_cast<const char*>(text.utf8_str()));
    }
}

void qvConfigFile::ErrorMsg(int column, const wxString& text) {
    Report(qvConfigFileReport::Error, column, text);
}

const qvConfigFile& qvConfigFile::GetCurrentReader() const {
    return m_IncludeFile ? m_IncludeFile->GetCurrentReader() : *this;
}

int qvConfigFile::GetLastCommentLine() const {
    const qvConfigFile* reader = Active();
    return reader->m_Comment[0] ? reader->m_CommentLine : 0;
}

const wchar_t* qvConfigFile::GetKey() const {
    return m_IncludeFile ? m_IncludeFile->GetKey() : m_Key;
}

int qvConfigFile::GetItemCount() const {
    return m_IncludeFile ? m_IncludeFile->GetItemCount() : m_ItemCount;
}

int qvConfigFile::GetType(int index) const {
    if (m_IncludeFile)
        return m_IncludeFile->GetType(index);
    return index >= 0 && index < m_ItemCount ? m_Items[index].type : ITEM_NONE;
}

int qvConfigFile::GetValue(int index) const {
    if (m_IncludeFile)
        return m_IncludeFile->GetValue(index);
    return index >= 0 && index < m_ItemCount ? m_Items[index].value : 0;
}

const wchar_t* qvConfigFile::GetString(int index) const {
    if (m_IncludeFile)
        return m_IncludeFile->GetString(index);
    return index >= 0 && index < m_ItemCount ? m_Items[index].text : L"";
}

const wchar_t* qvConfigFile::GetLastComment() const {
    if (m_IncludeFile)
        return m_IncludeFile->GetLastComment();
    return m_Comment[0] ? m_Comment : nullptr;
}

int qvConfigFile::GetStringIndex(const wchar_t* const* list, int index) const {
    if (m_IncludeFile)
        return m_IncludeFile->GetStringIndex(list, index);
    const wchar_t* text = nullptr;
    if (index == -1)
        text = m_Key;
    else if (index >= 0 && index < m_ItemCount)
        text = m_Items[index].text;
    if (!text)
        return -2;
    for (int i = 0; list[i]; ++i)
        if (list[i][0] == text[0] && std::wcscmp(list[i], text) == 0) // most differ at once
            return i;
    return -1;
}

bool qvConfigFile::OpenFile() {
    if (m_FileName.empty()) // the toolkit insists on a name
        return false;
    wxLogNull quiet; // callers report failure in their own words
    return Open(m_OpenPath, wxConvAuto());
}

// Only a regular file has an end to read up to. An include is refused by what its name
// is found to be, before it is opened.
bool qvConfigFile::OnOpen(const wxString& name, wxTextBufferOpenMode mode) {
    if (mode != ReadAccess)
        return wxTextFile::OnOpen(name, mode);
    m_Refusal = Refusal::None;
    const auto check = [this, &name](const Identity& identity, unsigned long long size) {
        if (m_Includer)
            m_Refusal = CheckInclude(identity, name, size);
        return m_Refusal == Refusal::None;
    };
    if (!m_File.Open(name, check))
        return false;
    m_Identity = m_File.GetIdentity();
    return true;
}

bool qvConfigFile::OnClose() {
    m_File.Close();
    return wxTextFile::OnClose();
}

// The encoding as the automatic converter tells it: a byte-order mark selects UTF-8,
// UTF-16 or UTF-32; without one the text is UTF-8, or Latin-1 when its bytes are not.
// NUL bytes, and what the file holds that is no character, read as U+FFFD; the first
// is reported.
bool qvConfigFile::OnRead(const wxMBConv& conv) {
    if (!m_File.IsOpened())
        return false;
    try {
        size_t size = 0;
        bool tooLarge = false;
        // Included text counts against the load's limit; the main file is read whole.
        const size_t limit = m_Includer ? MaxIncludedBytes - m_Load->includedBytes : SIZE_MAX;
        if (!ReadAll(m_File, m_Text, size, limit, tooLarge)) {
            if (tooLarge)
                m_Refusal = Refusal::TooLarge;
            m_Text.Allocate(0);
            return false;
        }
        if (m_Includer)
            m_Load->includedBytes += size;
        RememberFile();
        m_TextBegin = 0;
        m_TextEnd = size;
        const std::string_view bytes(m_Text.data(), size);
        std::string text;
        if (!dynamic_cast<const wxConvAuto*>(&conv)) {
            // The caller chose the encoding: its converter decodes the text.
            AppendRawUtf8(text, wxString(bytes.data(), conv, bytes.size()));
            KeepText(text);
        } else if (DecodeUnicode(bytes, text)) {
            KeepText(text);
        } else if (bytes.substr(0, 3) == "\xef\xbb\xbf") {
            m_TextBegin = 3;
        }
        SplitLines();
    } catch (const std::bad_alloc&) {
        // Larger than this machine can hold: it cannot be opened.
        m_Text.Allocate(0);
        m_TextBegin = m_TextEnd = m_LineCount = 0;
        return false;
    }
    return true;
}

void qvConfigFile::ReadText(const std::string& text, bool quiet) {
    m_FromMemory = true;
    m_Quiet = quiet;
    m_IncludeFile.reset();
    m_Encoding = Encoding::Utf8;
    KeepText(text);
    SplitLines();
    m_LineIndex = 0;
    m_StopLine = 0;
    m_Comment[0] = 0;
    m_CommentLine = 0;
    m_Key = nullptr;
    for (int i = 0; i < m_ItemCount; ++i)
        m_Items[i] = Item{ITEM_NONE, 0, nullptr};
    m_ItemCount = 0;
}

void qvConfigFile::KeepText(const std::string& text) {
    m_Text.Allocate(text.size());
    if (!text.empty()) // an empty array has no storage to copy to
        std::memcpy(m_Text.data(), text.data(), text.size());
    m_TextBegin = 0;
    m_TextEnd = text.size();
}

// Splits the text into lines as the toolkit's text file does (a line ends at CR LF, LF
// or CR) and settles its encoding: one pass over the bytes.
void qvConfigFile::SplitLines() {
    m_LineCount = 0;
    if (m_TextBegin == m_TextEnd) // no text, no lines (and maybe no storage)
        return;
    const auto* const data = reinterpret_cast<const unsigned char*>(m_Text.data());
    const size_t size = m_TextEnd;
    size_t i = m_TextBegin;
    // As many lines as LF bytes, plus one; a file that ends its lines with CR alone
    // makes the array grow.
    size_t lineFeeds = 0;
    for (const char* p = m_Text.data() + i;
         (p = static_cast<const char*>(std::memchr(p, '\n', size - (p - m_Text.data())))) != nullptr; ++p)
        ++lineFeeds;
    m_LineStarts.Allocate(lineFeeds + 1);
    if (i < size)
        m_LineStarts[m_LineCount++] = i;
    bool utf8 = true;
    bool nul = false;
    bool noCharacter = false; // a UTF-8 sequence that decodes to no character
    while (i < size) {
        // Eight bytes at a time while they are ASCII above CR, which have nothing to tell.
        for (uint64_t word; size - i >= 8; i += 8) {
            std::memcpy(&word, data + i, 8);
            if (((word - 0x0e0e0e0e0e0e0e0eULL) | word) & 0x8080808080808080ULL)
                break;
        }
        if (i == size)
            break;
        const unsigned char c = data[i];
        if (c < 0x80) {
            ++i;
            if (c == '\n' || c == '\r') {
                if (c == '\r' && i < size && data[i] == '\n')
                    ++i;
                if (i < size) {
                    if (m_LineCount == m_LineStarts.capacity())
                        m_LineStarts.Grow(m_LineCount * 2, m_LineCount);
                    m_LineStarts[m_LineCount++] = i;
                }
            } else if (c == 0) {
                nul = true;
            }
            continue;
        }
        if (utf8) {
            const int length = Utf8SequenceLength(c);
            bool whole = length > 0 && size - i >= static_cast<size_t>(length);
            for (int k = 1; whole && k < length; ++k)
                whole = (data[i + k] & 0xc0) == 0x80;
            if (whole) {
                noCharacter = noCharacter || !IsTextCharacter(DecodeUtf8(data + i, length));
                i += static_cast<size_t>(length);
                continue;
            }
            utf8 = false;
        }
        ++i;
    }
    m_Encoding = utf8 ? Encoding::Utf8 : Encoding::Latin1;
    if (nul || (utf8 && noCharacter))
        ReportFirstInvalidCharacter();
}

// Reported once, at the first unreadable character of the characters that are read:
// what lies beyond a line's length is cut unread.
void qvConfigFile::ReportFirstInvalidCharacter() {
    wchar_t line[LineLength * UnitsPerCharacter];
    for (size_t i = 0; i < m_LineCount; ++i) {
        int column = 0;
        DecodeLine(i, line, std::size(line), LineLength, nullptr, &column);
        if (column > 0) {
            Report(qvConfigFileReport::Error, static_cast<int>(i) + 1, column,
                   "Unreadable characters were replaced by U+FFFD");
            return;
        }
    }
}

// Decodes at most `characters` characters of a line into `out`, which has room for
// `capacity` units; returns the units written. Kept, a NUL would cut the text it is in
// and the other unreadable characters would take their line with them when saved: they
// all become U+FFFD. `cut` tells whether characters were left over, `firstInvalid`
// (when 0 before) gets the column of the first replaced one.
size_t qvConfigFile::DecodeLine(size_t index, wchar_t* out, size_t capacity, size_t characters, bool* cut,
                                int* firstInvalid) const {
    const auto* const data = reinterpret_cast<const unsigned char*>(m_Text.data());
    const unsigned char* p = data + m_LineStarts[index];
    const unsigned char* const end = data + m_TextEnd;
    size_t count = 0;
    // Printable ASCII first, without the checks below: it is nearly all of a usual file.
    for (const size_t plain = std::min({capacity, characters, static_cast<size_t>(end - p)}); count < plain;
         ++count) {
        const unsigned char c = p[count];
        if (c < 0x0e || c >= 0x80)
            break;
        out[count] = static_cast<wchar_t>(c);
    }
    p += count;
    size_t taken = count; // characters, where a unit may be half of one
    while (p < end && taken < characters) {
        const unsigned char c = *p;
        if (c == '\n' || c == '\r')
            break;
        char32_t value = c;
        int length = 1;
        if (c >= 0x80 && m_Encoding == Encoding::Utf8) {
            length = Utf8SequenceLength(c);
            value = DecodeUtf8(p, length);
        }
        if (!IsTextCharacter(value)) {
            value = 0xfffd;
            if (firstInvalid && *firstInvalid == 0)
                *firstInvalid = static_cast<int>(taken) + 1;
        }
        if (!PutCharacter(out, count, capacity, value))
            break;
        ++taken;
        p += length;
    }
    if (cut)
        *cut = p < end && *p != '\n' && *p != '\r';
    return count;
}

wxString qvConfigFile::GetLine(size_t index) const {
    // A line has no more characters, nor UTF-16 units, than bytes.
    const size_t next = index + 1 < m_LineCount ? m_LineStarts[index + 1] : m_TextEnd;
    std::wstring text(next - m_LineStarts[index], L'\0');
    text.resize(DecodeLine(index, &text[0], text.size(), text.size(), nullptr, nullptr));
    return wxString(text);
}

bool qvConfigFile::ProcessNextLine() {
    m_Comment[0] = 0;
    m_CommentLine = 0;
    const int lineCount = static_cast<int>(GetLineCount());
    while (m_IncludeFile || m_LineIndex < lineCount) {
        if (m_IncludeFile) {
            if (m_IncludeFile->ProcessNextLine()) {
                DropComment(); // the included record takes its own comment, or none
                return true;
            }
            m_IncludeFile.reset();
            continue;
        }

        m_Key = nullptr;
        // All 32 items start reset; only those of the last line can have been written
        // (a scan writes no slot at or beyond its item count).
        for (int i = 0; i < m_ItemCount; ++i)
            m_Items[i] = Item{ITEM_NONE, 0, nullptr};
        m_ItemCount = 0;
        bool cut = false;
        const int length =
            static_cast<int>(DecodeLine(static_cast<size_t>(m_LineIndex++), m_Line,
                                        LineLength * UnitsPerCharacter, LineLength, &cut, nullptr));
        if (cut)
            Report(qvConfigFileReport::LongLine, LineLength + 1, wxString());
        m_Line[length] = 0;

        if (m_Syntax == CONFIG_TAB_SEPARATED) {
            ScanTabSeparated(length);
            return true;
        }
        if (m_Syntax != CONFIG_KEY_VALUES)
            continue;
        if (!ScanKeyValues(length)) {
            m_StopLine = m_LineIndex;
            return false;
        }
        if (!m_Key)
            continue;
        if (m_Key[0] != L'#' || std::wcscmp(m_Key, L"#include") != 0) // keys are letters but for this one
            return true;
        // The kept comment stays: it names the next record of this file when the include
        // delivers none (a missing or empty file, a number, the name's slash starting a comment).
        StartInclude();
    }
    DropComment();
    return false;
}

void qvConfigFile::DropComment() {
    if (!m_Comment[0])
        return;
    Report(qvConfigFileReport::Comment, m_CommentLine, 1, m_Comment);
    m_Comment[0] = 0;
    m_CommentLine = 0;
}

bool qvConfigFile::ScanKeyValues(int length) {
    enum State {
        BeforeKey,
        InKey,
        AfterKey,
        ExpectItem,
        AfterItem,
        InNumber,
        InFraction,
        InUnquoted,
        InQuoted,
        CommentSlash,
        CommentStart,
        InComment
    };
    State state = BeforeKey;
    int commentLength = 0;
    wchar_t* unquotedStart = nullptr;

    int column = 0;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = m_Line[i];
        // The rest of the character before: its first half has done what it does.
        if (IsSecondUnit(c)) {
            if (state == InComment)
                m_Comment[commentLength++] = c;
            continue;
        }
        ++column;
        switch (state) {
        case BeforeKey:
            if (IsLetter(c) || c == L'#') {
                m_Key = &m_Line[i];
                state = InKey;
            } else if (c == L'/') {
                state = CommentSlash;
            }
            break;
        case InKey:
            if (c == L' ') {
                m_Line[i] = 0;
                state = AfterKey;
            } else if (c == L'=') {
                m_Line[i] = 0;
                state = ExpectItem;
            } else if (!IsLetter(c)) {
                ErrorMsg(column, wxString());
                return false;
            }
            break;
        case AfterKey:
            if (c == L'=') {
                state = ExpectItem;
            } else if (c != L' ') {
                ErrorMsg(column, wxString());
                return false;
            }
            break;
        case ExpectItem:
            if (m_ItemCount == MaxItems) {
                ErrorMsg(column, "Too many items in line");
                return false;
            }
            if (IsDigit(c)) {
                m_Items[m_ItemCount++] = Item{ITEM_NUMBER, c - L'0', &m_Line[i]};
                state = InNumber;
            } else if (c == L'/') {
                state = CommentSlash;
            } else if (c == L'"') {
                m_Items[m_ItemCount++] = Item{ITEM_STRING, 0, &m_Line[i + 1]};
                state = InQuoted;
            } else if (c == L',') {
                ++m_ItemCount;
            } else if (c != L' ') {
                m_Items[m_ItemCount++] = Item{ITEM_STRING, 0, &m_Line[i]};
                unquotedStart = &m_Line[i];
                state = InUnquoted;
            }
            break;
        case AfterItem:
            if (c == L',') {
                state = ExpectItem;
            } else if (c != L' ') {
                ErrorMsg(column, wxString());
                return false;
            }
            break;
        case InNumber:
        case InFraction:
            if (IsDigit(c)) {
                if (state == InNumber)
                    m_Items[m_ItemCount - 1].value = AddDigit(m_Items[m_ItemCount - 1].value, c);
            } else if (c == L'.' && state == InNumber) {
                state = InFraction;
            } else if (c == L' ') {
                m_Line[i] = 0;
                state = AfterItem;
            } else if (c == L',') {
                m_Line[i] = 0;
                state = ExpectItem;
            } else {
                ErrorMsg(column, wxString());
            }
            break;
        case InUnquoted:
            if (c == L',') {
                m_Line[i] = 0;
                TrimTrailingSpaces(unquotedStart, &m_Line[i]);
                state = ExpectItem;
            }
            break;
        case InQuoted:
            if (c == L'"') {
                m_Line[i] = 0;
                state = AfterItem;
            }
            break;
        case CommentSlash:
            if (c == L'/')
                state = CommentStart;
            break;
        case CommentStart:
            if (IsLetter(c) || IsDigit(c)) {
                DropComment(); // only the last comment names the next record
                m_Comment[0] = c;
                commentLength = 1;
                m_CommentLine = m_LineIndex;
                state = InComment;
            }
            break;
        case InComment:
            m_Comment[commentLength++] = c;
            break;
        }
    }
    if (state == InUnquoted)
        TrimTrailingSpaces(unquotedStart, &m_Line[length]);
    if (state == InComment)
        m_Comment[commentLength] = 0;
    if (state == CommentStart) // a comment without a letter or digit is kept nowhere
        Report(qvConfigFileReport::Comment, 1, wxString());
    return true;
}

void qvConfigFile::ScanTabSeparated(int length) {
    enum State { Between, InText, InNumber, SpoiledNumber };
    State state = Between;
    for (int i = 0; i < length; ++i) {
        const wchar_t c = m_Line[i];
        switch (state) {
        case Between:
            // Items beyond the table are dropped: this syntax reports nothing.
            if (m_ItemCount == MaxItems)
                return;
            if (IsLetter(c)) {
                m_Items[m_ItemCount++] = Item{ITEM_STRING, 0, &m_Line[i]};
                state = InText;
            } else if (IsDigit(c)) {
                m_Items[m_ItemCount++] = Item{ITEM_NUMBER, c - L'0', &m_Line[i]};
                state = InNumber;
            }
            break;
        case InText:
        case SpoiledNumber:
            if (c == L'\t') {
                m_Line[i] = 0;
                state = Between;
            }
            break;
        case InNumber:
            if (c == L'\t') {
                m_Line[i] = 0;
                state = Between;
            } else if (IsDigit(c)) {
                m_Items[m_ItemCount - 1].value = AddDigit(m_Items[m_ItemCount - 1].value, c);
            } else {
                state = SpoiledNumber;
            }
            break;
        }
    }
}

// By identity where the system has one: a link to a folder (d -> .) or a hard link
// reaches a file under endless new paths.
bool qvConfigFile::IsInIncludeChain(const Identity& identity, const wxString& path) const {
    const wxString wanted = identity.known ? wxString() : NormalisedPath(path);
    for (const qvConfigFile* reader = m_Includer; reader; reader = reader->m_Includer) {
        if (identity.known && reader->m_Identity.known
                ? reader->m_Identity.device == identity.device && reader->m_Identity.inode == identity.inode
                : NormalisedPath(reader->m_OpenPath) == wanted)
            return true;
    }
    return false;
}

qvConfigFile::Refusal qvConfigFile::CheckInclude(const Identity& identity, const wxString& path,
                                                 unsigned long long size) const {
    if (IsInIncludeChain(identity, path))
        return Refusal::Cycle;
    if (size > MaxIncludedBytes - m_Load->includedBytes)
        return Refusal::TooLarge;
    return Refusal::None;
}

// Numbers the file among those this load has read, so that its reports are told apart
// from another file's and told alike when it is read again.
void qvConfigFile::RememberFile() {
    auto& files = m_Load->files;
    for (size_t i = 0; i < files.size(); ++i) {
        const Identity& known = files[i].first;
        if (known.known && m_Identity.known
                ? known.device == m_Identity.device && known.inode == m_Identity.inode
                : files[i].second == m_OpenPath) {
            m_FileIndex = static_cast<int>(i);
            return;
        }
    }
    m_FileIndex = static_cast<int>(files.size());
    files.emplace_back(m_Identity, m_OpenPath);
}

void qvConfigFile::StartInclude() {
    if (m_FromMemory) { // text from memory has no folder its includes could be found in
        ErrorMsg(1, "Included files are not read from pasted text");
        return;
    }
    if (m_ItemCount < 1 || m_Items[0].type != ITEM_STRING) {
        Report(qvConfigFileReport::Include, 1, wxString());
        return;
    }
    wxString name(m_Items[0].text);
    name.Replace("\\", "/");
    // With no directory the path would start at the file system's root; the file
    // names a neighbour, so keep it relative to where the including file was found.
    auto beside = [&name](const wxString& directory) {
        return directory.empty() ? name : directory + "//" + name;
    };
    const wxString path = beside(m_Directory);
    Report(qvConfigFileReport::Include, 1, path);

    if (m_IncludeDepth >= MaxIncludeDepth) {
        ErrorMsg(1, "Include files nested too deeply");
        return;
    }
    // Past a limit one error says so; later includes of the load are refused quietly.
    if (m_Load->includes >= MaxIncludeFiles) {
        if (!m_Load->tooManyReported)
            ErrorMsg(1, "Too many include files");
        m_Load->tooManyReported = true;
        return;
    }
    ++m_Load->includes;
    auto include = std::unique_ptr<qvConfigFile>(
        new qvConfigFile(path, beside(m_OpenDirectory), CONFIG_KEY_VALUES, this));
    if (include->OpenFile()) {
        m_IncludeFile = std::move(include);
        return;
    }
    switch (include->m_Refusal) {
    case Refusal::Cycle:
        ErrorMsg(1, "Include file includes itself");
        break;
    case Refusal::TooLarge:
        if (!m_Load->tooLargeReported)
            ErrorMsg(1, "Included files too large");
        m_Load->tooLargeReported = true;
        break;
    default:
        ErrorMsg(1, "Unable to open include file");
        break;
    }
}
