#include "triggerfile/configfile.h"

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>

namespace {

qvConfigFileReportHook& ReportHook() {
    static qvConfigFileReportHook hook;
    return hook;
}

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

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

// A NUL would end every text it is in (texts are C strings into the line buffer); the
// others are no characters and could not be saved as UTF-8.
bool IsTextCharacter(wxUniChar::value_type c) {
    return c != 0 && c <= 0x10ffff && (c < 0xd800 || c > 0xdfff);
}

// Text whose byte-order mark promises a Unicode form that the bytes then break: the
// toolkit's converter gives up on the whole file, we keep every character that can be
// read. What cannot be read stays an invalid character here, to be replaced and
// reported with the others. False when there is no such mark.
bool DecodeDamaged(const std::string& bytes, wxString& text) {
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
    } else if (starts("\xef\xbb\xbf", 3)) {
        // As without a mark: bytes that are not UTF-8 are read as Latin-1.
        text = wxString(bytes.data() + 3, wxConvISO8859_1, bytes.size() - 3);
        return true;
    } else {
        return false;
    }
    auto read = [&](size_t at) {
        wxUniChar::value_type value = 0;
        for (size_t k = 0; k < unit; ++k)
            value |= static_cast<wxUniChar::value_type>(byte(at + k)) << (8 * (bigEndian ? unit - 1 - k : k));
        return value;
    };
    size_t at = unit;
    for (; at + unit <= bytes.size(); at += unit) {
        const wxUniChar::value_type c = read(at);
        if (unit == 2 && c >= 0xd800 && c <= 0xdbff && at + 2 * unit <= bytes.size()) {
            const wxUniChar::value_type low = read(at + unit);
            if (low >= 0xdc00 && low <= 0xdfff) {
                text += wxUniChar(0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00));
                at += unit;
                continue;
            }
        }
        text += wxUniChar(c);
    }
    if (at < bytes.size()) // a last character cut short
        text += wxUniChar(0xd800);
    return true;
}

} // namespace

qvConfigFile::qvConfigFile(const wxString& path, qvConfigFileType type) : qvConfigFile(path, type, nullptr) {}

qvConfigFile::qvConfigFile(const wxString& path, qvConfigFileType type, const qvConfigFile* includer)
    : m_FileName(path), m_Directory(wxFileName(path).GetPath(wxPATH_GET_VOLUME)), m_Syntax(type),
      m_Includer(includer), m_IncludeDepth(includer ? includer->m_IncludeDepth + 1 : 0) {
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
    const qvConfigFileReport report{kind, m_FileName, line, column, text};
    if (ReportHook()) {
        ReportHook()(report);
    } else if (kind == qvConfigFileReport::Error) {
        std::fprintf(stderr, "%s:%d:%d: %s\n", static_cast<const char*>(m_FileName.utf8_str()), line, column,
                     text.empty() ? "syntax error" : static_cast<const char*>(text.utf8_str()));
    }
}

void qvConfigFile::ErrorMsg(int column, const wxString& text) { Report(qvConfigFileReport::Error, column, text); }

const qvConfigFile& qvConfigFile::GetCurrentReader() const {
    return m_IncludeFile ? m_IncludeFile->GetCurrentReader() : *this;
}

int qvConfigFile::GetLastCommentLine() const {
    const qvConfigFile* reader = Active();
    return reader->m_Comment[0] ? reader->m_CommentLine : 0;
}

const wchar_t* qvConfigFile::GetKey() const { return m_IncludeFile ? m_IncludeFile->GetKey() : m_Key; }

int qvConfigFile::GetItemCount() const { return m_IncludeFile ? m_IncludeFile->GetItemCount() : m_ItemCount; }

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
        if (std::wcscmp(list[i], text) == 0)
            return i;
    return -1;
}

bool qvConfigFile::OpenFile() {
    // A directory or device would make the text file try to read an endless length.
    if (!wxFileName::FileExists(m_FileName))
        return false;
    wxLogNull quiet; // callers report failure in their own words
    if (!Open(m_FileName, wxConvAuto()))
        return false;
    // No line from a file with bytes: the converter refused them all.
    if (GetLineCount() == 0)
        ReadDamagedFile();
    ReplaceInvalidCharacters();
    return true;
}

void qvConfigFile::ReadDamagedFile() {
    std::ifstream in(static_cast<const char*>(m_FileName.fn_str()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    wxString text;
    if (!DecodeDamaged(bytes, text))
        return;
    // Lines end at CR LF, LF or CR, as the text file splits them.
    size_t start = 0;
    for (size_t i = 0; i < text.length(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        AddLine(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.length())
        AddLine(text.substr(start));
}

// NUL bytes, and values that a UTF-16 or UTF-32 file can hold but that are no characters
// (lone surrogates, values beyond U+10FFFF), become U+FFFD; the first is reported. Kept,
// a NUL would silently cut the text it is in and the others would take their whole line
// with them when saved.
void qvConfigFile::ReplaceInvalidCharacters() {
    int line = 0;
    int column = 0;
    for (size_t i = 0; i < GetLineCount(); ++i) {
        wxString& text = GetLine(i);
        for (size_t j = 0; j < text.length(); ++j) {
            if (IsTextCharacter(text[j].GetValue()))
                continue;
            text[j] = wxUniChar(0xfffd);
            // What lies beyond the line length is cut unread: nothing to tell.
            if (line == 0 && j < static_cast<size_t>(LineLength)) {
                line = static_cast<int>(i) + 1;
                column = static_cast<int>(j) + 1;
            }
        }
    }
    if (line > 0)
        Report(qvConfigFileReport::Error, line, column, "Unreadable characters were replaced by U+FFFD");
}

bool qvConfigFile::ProcessNextLine() {
    m_Comment[0] = 0;
    m_CommentLine = 0;
    const int lineCount = static_cast<int>(GetLineCount());
    while (m_IncludeFile || m_LineIndex < lineCount) {
        if (m_IncludeFile) {
            if (m_IncludeFile->ProcessNextLine())
                return true;
            m_IncludeFile.reset();
            continue;
        }

        m_Key = nullptr;
        m_ItemCount = 0;
        const wxString& source = GetLine(m_LineIndex++);
        const int length = static_cast<int>(std::min<size_t>(source.length(), LineLength));
        if (source.length() > static_cast<size_t>(LineLength))
            Report(qvConfigFileReport::LongLine, LineLength + 1, wxString());
        const wchar_t* chars = source.wc_str();
        std::wmemcpy(m_Line, chars, length);
        m_Line[length] = 0;
        for (Item& item : m_Items)
            item = Item{ITEM_NONE, 0, nullptr};

        if (m_Syntax == CONFIG_TAB_SEPARATED) {
            ScanTabSeparated(length);
            return true;
        }
        if (m_Syntax != CONFIG_KEY_VALUES)
            continue;
        if (!ScanKeyValues(length))
            return false;
        if (!m_Key)
            continue;
        if (std::wcscmp(m_Key, L"#include") != 0)
            return true;
        StartInclude();
    }
    return false;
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

    for (int i = 0; i < length; ++i) {
        const wchar_t c = m_Line[i];
        const int column = i + 1;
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

bool qvConfigFile::IsInIncludeChain(const wxString& path) const {
    const wxString wanted = NormalisedPath(path);
    for (const qvConfigFile* reader = this; reader; reader = reader->m_Includer)
        if (NormalisedPath(reader->m_FileName) == wanted)
            return true;
    return false;
}

void qvConfigFile::StartInclude() {
    if (m_ItemCount < 1 || m_Items[0].type != ITEM_STRING) {
        Report(qvConfigFileReport::Include, 1, wxString());
        return;
    }
    wxString name(m_Items[0].text);
    name.Replace("\\", "/");
    // With no directory the path would start at the file system's root; the file
    // names a neighbour, so keep it relative to where the including file was found.
    const wxString path = m_Directory.empty() ? name : m_Directory + "//" + name;
    Report(qvConfigFileReport::Include, 1, path);

    if (m_IncludeDepth >= MaxIncludeDepth) {
        ErrorMsg(1, "Include files nested too deeply");
        return;
    }
    if (IsInIncludeChain(path)) {
        ErrorMsg(1, "Include file includes itself");
        return;
    }
    auto include = std::unique_ptr<qvConfigFile>(new qvConfigFile(path, CONFIG_KEY_VALUES, this));
    if (!include->OpenFile())
        ErrorMsg(1, "Unable to open include file");
    m_IncludeFile = std::move(include);
}
