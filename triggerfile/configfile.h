#pragma once

#include "triggerfile/largearray.h"
#include "triggerfile/readfile.h"

#include <wx/string.h>
#include <wx/textfile.h>

#include <functional>
#include <memory>
#include <string>

// Syntax a reader applies to its lines.
enum qvConfigFileType : int { CONFIG_KEY_VALUES = 0, CONFIG_TAB_SEPARATED = 1 };

// Item type codes; 2 is not used.
enum { ITEM_NONE = 0, ITEM_NUMBER = 1, ITEM_STRING = 3 };

// What the reader tells its host besides the lines. Errors are what the user must see;
// the other kinds only say what a later save would not keep as it stood.
struct qvConfigFileReport {
    enum Kind {
        Error,    // a syntax error or a refused include; text may be empty
        Include,  // an "#include" line; text is the path it names, empty when it names none
        LongLine, // a line longer than the buffer; text is empty, column the first one cut
        Comment,  // a comment that names no record; text is what it kept, empty for none
    };
    Kind kind;
    wxString file; // the path the reporting reader was built with, as shown (qvFileNameForDisplay)
    int line;      // 1-based line of that file
    int column;    // 1-based column
    wxString text;
};

using qvConfigFileReportHook = std::function<void(const qvConfigFileReport&)>;

// Reads a text file line by line into a key and up to 32 typed items, keeps the last
// comment (it names the next record) and follows "#include" lines. Key, item texts and
// comment are views into fixed buffers, valid until the next ProcessNextLine().
//
// The file's text is kept once, as its bytes with the start of each line, and a line is
// decoded only when it is taken: a trigger file can hold hundreds of thousands of lines,
// and the toolkit's own line array would hold them three times over (bytes, wide text,
// one heap string per line). Opening goes through the toolkit's Open() as ever; the
// line accessors below stand in for the toolkit's array, which stays empty.
class qvConfigFile : public wxTextFile {
public:
    static constexpr int MaxItems = 32;
    static constexpr int LineLength = 130;
    // Lengths and columns count characters. Where wchar_t is UTF-16 (Windows) a character
    // beyond U+FFFF takes two units, so the buffers hold twice the units there.
    static constexpr int UnitsPerCharacter = sizeof(wchar_t) == 2 ? 2 : 1;
    // Deeper include chains are refused: a file including itself would never end.
    static constexpr int MaxIncludeDepth = 16;
    // The work one load may spend on includes: a few small files that each include the
    // next several times would otherwise be read billions of times. Past a limit the
    // include is refused with one error and reading goes on; trigger files hold at most
    // a few MB, so neither limit is near what a real show uses.
    static constexpr int MaxIncludeFiles = 1000;
    static constexpr size_t MaxIncludedBytes = size_t(64) << 20;

    qvConfigFile(const wxString& path, qvConfigFileType type);
    ~qvConfigFile() override;

    qvConfigFile(const qvConfigFile&) = delete;
    qvConfigFile& operator=(const qvConfigFile&) = delete;

    // Opens the file given at construction, its encoding told by a byte-order mark
    // (else UTF-8, or Latin-1 when the bytes are not UTF-8). False, without a message,
    // when it is not a readable regular file. A relative path is taken from the working
    // folder as the editor takes it (absolute), so includes resolve the same way in
    // both; reports keep the path as given. NUL bytes, and what a UTF-16 or UTF-32
    // file holds that is no character, are read as U+FFFD, with an error report at the
    // first.
    bool OpenFile();
    // Reads `text` (UTF-8, as a saved file holds it) from its first line in place of a
    // file: pasted text, or what a record saves, read back. No "#include" is followed
    // (text from memory has no folder to find it in). With `quiet` nothing is reported,
    // so that reading a text back never shows a message; otherwise reports name the
    // path given at construction.
    void ReadText(const std::string& text, bool quiet = true);

    bool ProcessNextLine();

    // The current line's key, or null; an addition for diagnostics.
    const wchar_t* GetKey() const;
    int GetItemCount() const;
    int GetType(int index) const;
    int GetValue(int index) const;
    const wchar_t* GetString(int index) const;
    const wchar_t* GetLastComment() const;
    int GetStringIndex(const wchar_t* const* list, int index) const;

    void ErrorMsg(int column, const wxString& text);

    // Process-wide; the editor shows a message box, the tool prints, tests record.
    // Returns the hook it replaces. With no hook, reports go to stderr.
    static qvConfigFileReportHook SetReportHook(qvConfigFileReportHook hook);

    // The file's lines as read: line ends removed, unreadable characters as U+FFFD.
    size_t GetLineCount() const { return m_LineCount; }
    wxString GetLine(size_t index) const;

    // The reader that answers the queries now: this one or the innermost include.
    const qvConfigFile& GetCurrentReader() const;
    // The path as given (an include's: the including file's folder as given, "//", the name),
    // as it is shown: what is no text in it as U+FFFD (qvFileNameForDisplay).
    const wxString& GetFileName() const { return m_ShownName; }
    // 1-based number of the line delivered last (of this reader, not of its includes).
    int GetLineIndex() const { return m_LineIndex; }
    // 1-based line of the kept comment, 0 when there is none.
    int GetLastCommentLine() const;
    // 1-based line of this reader at which a syntax error ended the reading, 0 when it
    // read to the end.
    int GetStopLine() const { return m_StopLine; }

protected:
    bool OnOpen(const wxString& name, wxTextBufferOpenMode mode) override;
    bool OnClose() override;
    bool OnRead(const wxMBConv& conv) override;

private:
    struct Load;

    qvConfigFile(const wxString& path, const wxString& openPath, qvConfigFileType type,
                 const qvConfigFile* includer);

    // A file's identity where the system has one (device and inode); else its path.
    using Identity = qvReadFile::Identity;
    // Why an include was not opened, when it was refused rather than not found.
    enum class Refusal { None, Cycle, TooLarge };

    // How the kept bytes encode the text: a file that is not UTF-8 throughout is Latin-1.
    enum class Encoding { Utf8, Latin1 };

    struct Item {
        int type;
        int value;
        const wchar_t* text;
    };

    bool ScanKeyValues(int lineLength);
    void ScanTabSeparated(int lineLength);
    void StartInclude();
    // Reports the kept comment as one that names nothing, and forgets it.
    void DropComment();
    void KeepText(const std::string& text);
    void SplitLines();
    void ReportFirstInvalidCharacter();
    size_t DecodeLine(size_t index, wchar_t* out, size_t capacity, size_t characters, bool* cut,
                      int* firstInvalid) const;
    bool IsInIncludeChain(const Identity& identity, const wxString& path) const;
    Refusal CheckInclude(const Identity& identity, const wxString& path, unsigned long long size) const;
    void RememberFile();
    void Report(qvConfigFileReport::Kind kind, int column, const wxString& text) const;
    void Report(qvConfigFileReport::Kind kind, int line, int column, const wxString& text) const;
    const qvConfigFile* Active() const { return m_IncludeFile ? &m_IncludeFile->GetCurrentReader() : this; }

    qvLargeArray<char> m_Text; // the file's bytes, or its text re-encoded as UTF-8
    size_t m_TextBegin = 0;    // past a byte-order mark
    size_t m_TextEnd = 0;
    qvLargeArray<size_t> m_LineStarts;
    size_t m_LineCount = 0;
    Encoding m_Encoding = Encoding::Utf8;
    qvReadFile m_File; // while the toolkit's Open() reads it

    std::unique_ptr<qvConfigFile> m_IncludeFile;
    wxString m_FileName;      // as given
    wxString m_ShownName;     // m_FileName as it is shown
    wxString m_Directory;     // of m_FileName
    wxString m_OpenPath;      // what is opened: absolute, as the editor has it
    wxString m_OpenDirectory; // of m_OpenPath
    Identity m_Identity;
    int m_FileIndex = -1; // among the files this load has read, once it is open
    Refusal m_Refusal = Refusal::None;
    int m_LineIndex = 0;
    wchar_t m_Comment[LineLength * UnitsPerCharacter + 1];
    wchar_t m_Line[LineLength * UnitsPerCharacter + 1];
    const wchar_t* m_Key = nullptr;
    int m_ItemCount = 0;
    Item m_Items[MaxItems];
    qvConfigFileType m_Syntax;

    const qvConfigFile* m_Includer = nullptr;
    int m_IncludeDepth = 0;
    std::unique_ptr<Load> m_OwnLoad; // the main file's: what the load has spent
    Load* m_Load;
    int m_CommentLine = 0;
    int m_StopLine = 0;
    bool m_FromMemory = false; // ReadText(): no includes
    bool m_Quiet = false;      // ReadText() asked to report nothing
};

// Installs a report hook for its lifetime and puts the previous one back.
class qvScopedReportHook {
public:
    explicit qvScopedReportHook(qvConfigFileReportHook hook)
        : m_Previous(qvConfigFile::SetReportHook(std::move(hook))) {}
    ~qvScopedReportHook() { qvConfigFile::SetReportHook(std::move(m_Previous)); }
    qvScopedReportHook(const qvScopedReportHook&) = delete;
    qvScopedReportHook& operator=(const qvScopedReportHook&) = delete;

private:
    qvConfigFileReportHook m_Previous;
};
