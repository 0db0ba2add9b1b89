#include "triggerfile/configfile.h"

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <climits>
#include <cstdio>
#include <cwchar>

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
    const qvConfigFileReport report{kind, m_FileName, m_LineIndex, column, text};
    if (ReportHook()) {
        ReportHook()(report);
    } else if (kind == qvConfigFileReport::Error) {
        std::fprintf(stderr, "%s:%d:%d: %s\n", static_cast<const char*>(m_FileName.utf8_str()), m_LineIndex,
                     column, text.empty() ? "syntax error" : static_cast<const char*>(text.utf8_str()));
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
    return Open(m_FileName, wxConvAuto());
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
