/*
 * Checks how trigger text files are split into keys, items and comments, and which files may be
 * opened at all. A typical test writes bytes into a temporary folder, calls ProcessNextLine until
 * it returns false, and compares each delivered line, flattened to one string by Describe, with an
 * expected string. ReadText and ReadPath wrap that path for tests that need just the lines and an
 * error summary; others hold the file and a ReportRecorder themselves to look at single calls,
 * file names or report kinds. The recorder is never passed to the file, so it has to exist before
 * the reading starts. Tests that change the working directory set it back, because the whole
 * process shares it.
 */
#include "testhelpers.h"
#include "triggerfile/configfile.h"
#include "triggerfile/readfile.h"

#include <sys/stat.h>
#include <wx/convauto.h>
#include <wx/file.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// One delivered line: "key: item, item, ..." where a number item is N<value>'<text>',
// a string item S'<text>' and an empty item E. A leading [comment] shows the kept comment.
std::string Describe(const qvConfigFile& file) {
    std::string text;
    // A null comment means that none is waiting for this line; it then adds no brackets, so
    // "[...]" in an expected string also proves that a comment was kept.
    if (const wchar_t* comment = file.GetLastComment())
        text += "[" + std::string(wxString(comment).utf8_str()) + "] ";
    // The key is null in the tab separated syntax, which has none.
    text += file.GetKey() ? std::string(wxString(file.GetKey()).utf8_str()) : std::string("(no key)");
    text += ":";
    for (int i = 0; i < file.GetItemCount(); ++i) {
        // The space belongs to the first item, so a line without items ends in a bare colon, as in
        // "trigger:".
        text += i ? ", " : " ";
        const wchar_t* s = file.GetString(i);
        switch (file.GetType(i)) {
        case ITEM_NUMBER:
            // Value and text are both shown because they can differ: 1.5 gives N1'1.5'.
            text += "N" + std::to_string(file.GetValue(i)) + "'" + std::string(wxString(s).utf8_str()) + "'";
            break;
        case ITEM_STRING:
            text += "S'" + std::string(wxString(s).utf8_str()) + "'";
            break;
        default:
            // An empty item has a null text. The "?" occurs in no expected string, so an item of
            // no type that still has text fails the comparison.
            text += s ? "?" : "E";
            break;
        }
    }
    return text;
}

// What one complete reading gave, in plain values that outlive the file and the recorder.
struct ReadResult {
    bool opened = false;
    std::vector<std::string> lines; // described delivered lines
    std::string errors;             // ReportRecorder::ErrorSummary
};

// Reads to the end and hands failures back as data. A fatal ASSERT cannot be used here, since it
// needs a function that returns void; callers check `opened` themselves.
ReadResult ReadPath(const wxString& path, qvConfigFileType type = CONFIG_KEY_VALUES) {
    // Declared before the file so that reports made while opening are caught as well.
    ReportRecorder recorder;
    ReadResult result;
    qvConfigFile file(path, type);
    result.opened = file.Open(path, wxConvAuto());
    while (file.ProcessNextLine())
        result.lines.push_back(Describe(file));
    result.errors = recorder.ErrorSummary();
    return result;
}

// The folder lives until ReadPath has returned, and by then the result holds copies of everything
// it needs.
ReadResult ReadText(const std::string& bytes, qvConfigFileType type = CONFIG_KEY_VALUES) {
    TempDir dir;
    return ReadPath(dir.Write("trigger.txt", bytes), type);
}

struct LineCase {
    const char* input;
    const char* delivered; // nullptr: nothing delivered
    const char* errors;    // LINE:COLUMN:TEXT joined with |
};

TEST(ConfigFileTest, ScansKeyValueLines) {
    // A comma ends an item, even an empty one, while the end of the line ends only an item that
    // has begun: "1," is one item, "1,," is two and "," is one empty item. Digits, commas and
    // spaces before the key are skipped. An item starting with a digit is a number whose value
    // stops at 2147483647; "-3" starts with a minus and stays a string. A bad character in a
    // number is reported but the line is still delivered, whereas a syntax error delivers nothing.
    // Columns count from 1: in "key = 1.5.6" the second dot is the 10th character.
    const LineCase cases[] = {
        {"trigger = poweron", "trigger: S'poweron'", ""},
        {"trigger = close, 3", "trigger: S'close', N3'3'", ""},
        {"trigger=close,3", "trigger: S'close', N3'3'", ""},
        {"   trigger   =   close  ,  3  ", "trigger: S'close', N3'3'", ""},
        {"trigger", "trigger:", ""},
        {"trigger =", "trigger:", ""},
        {"1, 2 trigger = x", "trigger: S'x'", ""},
        {"#include", "#include:", ""}, // no item: ignored, nothing delivered
        {"1,,2", nullptr, ""},
        {"key = 1,,2", "key: N1'1', E, N2'2'", ""},
        {"key = 1,", "key: N1'1'", ""},
        {"key = 1,,", "key: N1'1', E", ""},
        {"key = ,", "key: E", ""},
        {"key = a b  , c  ", "key: S'a b', S'c'", ""},
        {"key = \"  quoted, \"  , x", "key: S'  quoted, ', S'x'", ""},
        {"key = \"open to the end", "key: S'open to the end'", ""},
        {"key = 1.5, -3", "key: N1'1.5', S'-3'", ""},
        {"key = 1.5.6", "key: N1'1.5.6'", "1:10:"},
        {"key = 12ab", "key: N12'12ab'", "1:9:|1:10:"},
        {"key = a/b//c", "key: S'a/b//c'", ""},
        {"key = 7 // late comment", nullptr, "1:9:"},
        {"key = \"q\" // late comment", nullptr, "1:11:"},
        {"key = \"q\"x", nullptr, "1:10:"},
        {"key = // name here", "[name here] key:", ""},
        {"key x", nullptr, "1:5:"},
        {"key1 = x", nullptr, "1:4:"},
        {"my_key = x", nullptr, "1:3:"},
        {"# note", nullptr, "1:3:"},
        {"key = 99999999999999999999", "key: N2147483647'99999999999999999999'", ""},
        {"key = 2147483647, 2147483648", "key: N2147483647'2147483647', N2147483647'2147483648'", ""},
        {"key = caf\xc3\xa9\t1", "key: S'caf\xc3\xa9\t1'", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.input);
        const ReadResult result = ReadText(c.input);
        ASSERT_TRUE(result.opened);
        // An include line without a name yields no line, so this row is checked for emptiness and
        // its table text is not compared.
        if (std::string(c.input) == "#include") {
            EXPECT_TRUE(result.lines.empty());
        } else if (c.delivered) {
            // Fatal, because the next line indexes the vector.
            ASSERT_EQ(result.lines.size(), 1u);
            EXPECT_EQ(result.lines[0], c.delivered);
        } else {
            EXPECT_TRUE(result.lines.empty());
        }
        EXPECT_EQ(result.errors, c.errors);
    }
}

// The longest text here has 127 characters, which keeps it below the 130 at which lines are cut,
// so only the item limit is at work.
TEST(ConfigFileTest, ThirtyTwoItemsAtMost) {
    std::string items = "key = 1";
    for (int i = 2; i <= 32; ++i)
        items += ", " + std::to_string(i);
    const std::string texts[] = {items, items + ",", items + ", ", items + ", 33"};
    ReadResult exact = ReadText(texts[0]);
    ASSERT_EQ(exact.lines.size(), 1u);
    EXPECT_EQ(exact.errors, "");
    ReadResult lone = ReadText(texts[1]);
    // A comma right after the 32nd item only ends that item. It begins no new one, so the line
    // stays valid.
    EXPECT_EQ(lone.lines.size(), 1u);
    EXPECT_EQ(lone.errors, "");
    // The space after the 32nd item's comma is the first character that would start a 33rd.
    const std::string column = std::to_string(texts[2].size());
    EXPECT_EQ(ReadText(texts[2]).errors, "1:" + column + ":Too many items in line");
    // One item too many drops the whole line; it is not shortened to its first 32 items.
    EXPECT_TRUE(ReadText(texts[3]).lines.empty());
}

TEST(ConfigFileTest, LinesAreCutAt130Characters) {
    const std::string name(140, 'n');
    TempDir dir;
    ReportRecorder recorder;
    // The first two lines have 146 and 143 characters, so both are cut. "next" is there to receive
    // the cut comment.
    const wxString path = dir.Write("trigger.txt", "key = " + name + "\n// " + name + "\nnext\n");
    qvConfigFile file(path, CONFIG_KEY_VALUES);
    ASSERT_TRUE(file.Open(path, wxConvAuto()));
    ASSERT_TRUE(file.ProcessNextLine());
    EXPECT_EQ(wxString(file.GetString(0)).length(), 124u); // 130 less "key = "
    // This call passes over the comment line and stops at "next", the next line with a key.
    ASSERT_TRUE(file.ProcessNextLine());
    EXPECT_EQ(wxString(file.GetLastComment()).length(), 127u); // 130 less "// "
    EXPECT_FALSE(file.ProcessNextLine());
    ASSERT_EQ(recorder.Reports().size(), 2u);
    EXPECT_EQ(recorder.Reports()[0].kind, qvConfigFileReport::LongLine);
    // The column is that of the first character cut off.
    EXPECT_EQ(recorder.Reports()[0].column, 131);
    EXPECT_EQ(recorder.Reports()[1].line, 2);
    // A long line is reported under its own kind, so it does not count as an error and does not
    // stop the reading.
    EXPECT_EQ(recorder.ErrorSummary(), "");
}

// A character beyond U+FFFF is one character on every system (two UTF-16 units where
// wchar_t is 16 bits): the line length, the comment and the columns count it once.
TEST(ConfigFileTest, CharactersBeyondU16CountOnce) {
    // Repeats the four UTF-8 bytes of one character, so `count` is a number of characters, not of
    // bytes.
    auto faces = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "\xf0\x9f\x98\x80"; // U+1F600
        return text;
    };
    const std::string face = faces(1);
    // The limits are met exactly: "key = " and 124 faces make 130 characters, as do "// N" and 126
    // faces, which leave a comment of 127. In the number case the face is column 7, the comma 8
    // and the "a" 12; counting UTF-16 units would give 13. The zero byte is reported as an error
    // and replaced by U+FFFD, and reading goes on.
    struct Case {
        const char* name;
        std::string input;
        std::string delivered;
        const char* reports; // KIND:LINE:COLUMN joined with |, E error, L long line
    } cases[] = {
        {"a line of 130 characters is whole", "key = " + faces(124), "key: S'" + faces(124) + "'", ""},
        {"the 131st character is cut", "key = " + faces(124) + "x", "key: S'" + faces(124) + "'", "L:1:131"},
        // A comment starts at its first letter or digit.
        {"a comment of 127 characters is whole", "// N" + faces(126) + "\nkey",
         "[N" + faces(126) + "] key:", ""},
        {"a longer comment is cut to 127", "// N" + faces(126) + "x\nkey",
         "[N" + faces(126) + "] key:", "L:1:131"},
        {"a number's error column", "key = " + face + ", 12a", "key: S'" + face + "', N12'12a'", "E:1:12"},
        {"a syntax error's column", "key = \"" + face + "\"x", "", "E:1:10"},
        {"the column of an unreadable character", "// N" + face + std::string(1, '\0') + "\nkey",
         "[N" + face + "\xef\xbf\xbd] key:", "E:1:6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const wxString path = dir.Write("trigger.txt", c.input);
        ReportRecorder recorder;
        qvConfigFile file(path, CONFIG_KEY_VALUES);
        ASSERT_TRUE(file.OpenFile());
        std::string delivered; // empty: an error stopped the reading
        // One call is enough even for the inputs of two lines, since the comment line is not
        // delivered by itself.
        if (file.ProcessNextLine())
            delivered = Describe(file);
        EXPECT_EQ(delivered, c.delivered);
        std::string reports;
        for (const qvConfigFileReport& report : recorder.Reports()) {
            // Only these two kinds have a letter in the expected strings.
            if (report.kind != qvConfigFileReport::Error && report.kind != qvConfigFileReport::LongLine)
                continue;
            reports += (reports.empty() ? "" : "|") +
                       std::string(report.kind == qvConfigFileReport::Error ? "E" : "L") + ":" +
                       std::to_string(report.line) + ":" + std::to_string(report.column);
        }
        EXPECT_EQ(reports, c.reports);
    }
}

TEST(ConfigFileTest, CommentsNameTheNextKeyedLine) {
    // The last comment before a keyed line wins, a blank line does not clear it, and it is used up
    // once delivered, so b has none. The text starts at the first letter or digit and keeps its
    // trailing spaces; "// ---" has neither and leaves c without a comment. The two slashes need
    // not be adjacent: in "/ slash only/ 9 lives" the words between them are dropped.
    const ReadResult result = ReadText("// first\n"
                                       "//   -- second one  \n"
                                       "\n"
                                       "a = 1\n"
                                       "b = 2\n"
                                       "// ---\n"
                                       "c = 3\n"
                                       "/ slash only/ 9 lives\n"
                                       "d\n");
    const std::vector<std::string> expected = {"[second one  ] a: N1'1'", "b: N2'2'", "c: N3'3'",
                                               "[9 lives] d:"};
    EXPECT_EQ(result.lines, expected);
}

TEST(ConfigFileTest, QueriesOutsideTheItems) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "trigger\nkey = 1,,x\n");
    qvConfigFile file(path, CONFIG_KEY_VALUES);
    ASSERT_TRUE(file.Open(path, wxConvAuto()));
    // The null pointer ends the list. Results are positions in it: "trigger" is 0, "x" is 1 and
    // "1" is 2.
    static const wchar_t* const List[] = {L"trigger", L"x", L"1", nullptr};
    ASSERT_TRUE(file.ProcessNextLine());
    EXPECT_EQ(file.GetItemCount(), 0);
    // Past the last item the text is an empty string, while an empty item inside the line has a
    // null text, as checked below for item 1.
    EXPECT_STREQ(file.GetString(0), L"");
    EXPECT_EQ(file.GetType(0), ITEM_NONE);
    EXPECT_EQ(file.GetValue(0), 0);
    // Index -1 looks up the key instead of an item.
    EXPECT_EQ(file.GetStringIndex(List, -1), 0);
    // -2 says that there is no text to look up, either past the end or at an empty item; -1 says
    // that the text is not in the list.
    EXPECT_EQ(file.GetStringIndex(List, 0), -2);
    EXPECT_EQ(file.GetLastComment(), nullptr);
    ASSERT_TRUE(file.ProcessNextLine());
    EXPECT_EQ(file.GetStringIndex(List, -1), -1);
    EXPECT_EQ(file.GetStringIndex(List, 0), 2); // a number's text is its digits
    EXPECT_EQ(file.GetStringIndex(List, 1), -2);
    EXPECT_EQ(file.GetString(1), nullptr);
    EXPECT_EQ(file.GetStringIndex(List, 2), 1);
    EXPECT_EQ(file.GetValue(2), 0);
    EXPECT_EQ(file.GetLineIndex(), 2);
}

TEST(ConfigFileTest, EmptyAndCommentOnlyFiles) {
    // Opening succeeds even for a file of no bytes. The last text holds only commas and a number,
    // which are skipped in search of a key, so it counts as empty and not as an error.
    for (const char* text : {"", "\n\n", "// only a comment\n\n// another\n", "  ,,, 12\n"}) {
        SCOPED_TRACE(text);
        const ReadResult result = ReadText(text);
        EXPECT_TRUE(result.opened);
        EXPECT_TRUE(result.lines.empty());
        EXPECT_EQ(result.errors, "");
    }
}

TEST(ConfigFileTest, ASyntaxErrorStopsReading) {
    // After the key "b" an equals sign is needed, and the "c" in column 3 is not one. The valid
    // third line is never delivered.
    const ReadResult result = ReadText("a = 1\nb c\nd = 2\n");
    EXPECT_EQ(result.lines, std::vector<std::string>{"a: N1'1'"});
    EXPECT_EQ(result.errors, "2:3:");
}

TEST(ConfigFileTest, ErrorReportsNameTheFile) {
    TempDir dir;
    const wxString path = dir.Write("trigger.txt", "a = 12x\n");
    ReportRecorder recorder;
    qvConfigFile file(path, CONFIG_KEY_VALUES);
    ASSERT_TRUE(file.Open(path, wxConvAuto()));
    // A bad character in a number leaves the line deliverable, so the call succeeds and the report
    // comes in addition.
    EXPECT_TRUE(file.ProcessNextLine());
    ASSERT_EQ(recorder.Errors().size(), 1u);
    EXPECT_EQ(recorder.Errors()[0].file, path);
    EXPECT_EQ(recorder.Errors()[0].line, 1);
    EXPECT_EQ(recorder.Errors()[0].column, 7);
}

TEST(ConfigFileTest, Encodings) {
    // Every form must give the same two lines.
    const std::vector<std::string> expected = {"[Caf\xc3\xa9] trigger: S'poweron'", "a: S'\xc3\xa9t\xc3\xa9'"};
    // There is no newline at the end, so the last line must be delivered without one.
    const std::string utf8 = "// Caf\xc3\xa9\ntrigger = poweron\na = \xc3\xa9t\xc3\xa9";
    auto utf16 = [&](bool bigEndian) {
        std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
        const wxString text = wxString::FromUTF8(utf8.c_str());
        // Each character becomes exactly one 16 bit unit and no surrogate pairs are made, so the
        // sample text has to stay within U+FFFF. For example, U+00E9 gives the bytes 00 and E9.
        for (wxUniChar c : text) {
            const unsigned v = c.GetValue();
            const char hi = static_cast<char>(v >> 8), lo = static_cast<char>(v & 0xff);
            // The braces build a string of exactly two characters, which keeps the zero high byte
            // that a C string would end at.
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf-8", utf8},
        {"utf-8 with BOM", "\xef\xbb\xbf" + utf8},
        {"utf-16 le", utf16(false)},
        {"utf-16 be", utf16(true)},
        {"latin-1", "// Caf\xe9\ntrigger = poweron\na = \xe9t\xe9"},
        {"crlf", "// Caf\xc3\xa9\r\ntrigger = poweron\r\na = \xc3\xa9t\xc3\xa9\r\n"},
        {"cr", "// Caf\xc3\xa9\rtrigger = poweron\ra = \xc3\xa9t\xc3\xa9\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = ReadText(c.bytes);
        EXPECT_TRUE(result.opened);
        EXPECT_EQ(result.lines, expected);
    }
}

#ifndef _WIN32 // Windows has no FIFOs
// Only a regular file is read: a directory has no text and a FIFO would wait for a
// writer forever.
TEST(ConfigFileTest, OnlyRegularFilesOpen) {
    TempDir dir;
    const std::string fifo(dir.Path("fifo").utf8_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nobody writes to the FIFO, so a reader that opened it in the blocking way would hang the
    // test instead of failing it.
    for (const wxString& path : {dir.Dir(), wxString::FromUTF8(fifo.c_str()), dir.Path("missing"), wxString()}) {
        SCOPED_TRACE(path.utf8_str());
        qvConfigFile file(path, CONFIG_KEY_VALUES);
        EXPECT_FALSE(file.OpenFile());
        EXPECT_EQ(file.GetLineCount(), 0u);
    }
}
#endif

// Whether a program started later would get the descriptor.
bool IsInherited(int descriptor) {
#ifdef _WIN32
    DWORD flags = 0;
    // The inherit flag belongs to the system handle behind the C runtime's descriptor, so that
    // handle is fetched first.
    return GetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)), &flags) &&
           (flags & HANDLE_FLAG_INHERIT);
#else
    // Without FD_CLOEXEC a descriptor stays open across exec, so the absence of the flag means
    // inherited.
    return (fcntl(descriptor, F_GETFD) & FD_CLOEXEC) == 0;
#endif
}

#ifdef _WIN32
constexpr bool IdentityKnown = false; // Windows' stat gives no inode
#else
// Compared with the identity that Open passes to its callback.
constexpr bool IdentityKnown = true;
#endif

// What the reader, a file's identity and the recovery copies open, as each system opens
// it: only a regular file, asked about before it is opened; its bytes as they are (no CR
// LF turned into LF, no end at Ctrl-Z); a name in any script; never inherited. A FIFO
// without a writer is refused at once, not waited on.
TEST(ReadFileTest, OnlyARegularFileOpensWithItsBytes) {
    TempDir dir;
    // Eleven bytes with each trap for a text mode reader: CR LF, Ctrl-Z (1A) with more text after
    // it, and a lone CR at the end.
    const std::string bytes = "a = 1\r\n\x1a\nb\r";
    // The toolkit names a file in UTF-16 on Windows, as the system does.
    auto write = [&dir, &bytes](const wxString& name) {
        // The local file object closes when the lambda returns, so the bytes are on disk before
        // the path is used.
        wxFile file(dir.Path(name), wxFile::write);
        EXPECT_TRUE(file.Write(bytes.data(), bytes.size()));
        return dir.Path(name);
    };
    struct Case {
        const char* what;
        wxString path;
        bool opens;
    };
    std::vector<Case> cases = {
        {"a regular file", write("plain.txt"), true},
        {"a name in Greek and Chinese", write(wxString::FromUTF8("\xce\xb4\xe4\xb8\xad.txt")), true},
        {"a folder", dir.Dir(), false},
        {"nothing", dir.Path("missing"), false},
        {"no name", wxString(), false},
    };
#ifndef _WIN32 // Windows has none of these in its file system
    ASSERT_EQ(mkfifo(dir.Path("fifo").fn_str(), 0600), 0);
    // The targets are relative and are resolved from the folder that holds the link, which is the
    // same temporary folder.
    ASSERT_EQ(symlink("plain.txt", dir.Path("to-plain").fn_str()), 0);
    ASSERT_EQ(symlink("fifo", dir.Path("to-fifo").fn_str()), 0);
    cases.push_back({"a FIFO without a writer", dir.Path("fifo"), false});
    cases.push_back({"a link to a regular file", dir.Path("to-plain"), true});
    // What counts is the type of the link's target: the link to the regular file opens and this
    // one does not.
    cases.push_back({"a link to a FIFO", dir.Path("to-fifo"), false});
    cases.push_back({"a device", "/dev/null", false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvReadFile file;
        bool asked = false;
        // Refused when asked: nothing is opened.
        EXPECT_FALSE(file.Open(c.path, [&](const qvReadFile::Identity& identity, unsigned long long size) {
            asked = true;
            EXPECT_EQ(size, bytes.size());
            EXPECT_EQ(identity.known, IdentityKnown);
            return false;
        }));
        // For anything but a regular file the refusal comes earlier, and the callback is not
        // called.
        EXPECT_EQ(asked, c.opens);
        EXPECT_FALSE(file.IsOpened());
        // The same object is used again, so a refused Open must leave it ready for another. Fatal
        // because the reads below need an open file.
        ASSERT_EQ(file.Open(c.path), c.opens);
        EXPECT_EQ(file.IsOpened(), c.opens);
        if (!c.opens)
            continue;
        EXPECT_EQ(file.GetSize(), bytes.size());
        EXPECT_FALSE(IsInherited(file.GetDescriptor()));
        std::string read;
        // Smaller than the content on purpose: the 11 bytes arrive over several reads and have to
        // join up without loss.
        char buffer[4];
        std::ptrdiff_t got;
        while ((got = file.Read(buffer, sizeof buffer)) > 0)
            read.append(buffer, static_cast<size_t>(got));
        // The loop also ends on a negative result; only zero is the end of the file.
        EXPECT_EQ(got, 0);
        EXPECT_EQ(read, bytes);
        file.Close();
        EXPECT_FALSE(file.IsOpened());
    }
}

// A caller that names the encoding gets the text its converter makes.
TEST(ConfigFileTest, ACallersConverterDecodes) {
    TempDir dir;
    qvConfigFile file(dir.Write("trigger.txt", "// Caf\xc3\xa9\ntrigger = poweron\n"), CONFIG_KEY_VALUES);
    // The file holds the UTF-8 bytes C3 A9. Read as Latin-1 they become two characters, U+00C3 and
    // U+00A9, which shows that the given converter is used and not a detected encoding.
    ASSERT_TRUE(file.Open(file.GetFileName(), wxConvISO8859_1));
    // The newline at the end of the text does not add a third, empty line.
    ASSERT_EQ(file.GetLineCount(), 2u);
    EXPECT_EQ(file.GetLine(0), wxString::FromUTF8("// Caf\xc3\x83\xc2\xa9"));
    ASSERT_TRUE(file.ProcessNextLine());
    EXPECT_EQ(wxString(file.GetLastComment()), wxString::FromUTF8("Caf\xc3\x83\xc2\xa9"));
}

TEST(ConfigFileTest, IncludesAreFollowed) {
    TempDir dir;
    wxFileName::Mkdir(dir.Path("sub"));
    dir.Write("sub/inner.txt", "// inner name\nc = 3\n");
    // The include inside "sub" names its neighbour without a folder, so names are looked up from
    // the including file's folder, not from the main file's.
    dir.Write("sub/middle.txt", "b = 2\n#include = inner.txt\nb = 22\n");
    const wxString path = dir.Write("trigger.txt", "a = 1\n#include \"sub\\middle.txt\"\n// last\n#include = 5\n#include\nz");
    // A quoted name directly after the key is a syntax error; an equals sign is needed.
    ReadResult result = ReadPath(path);
    EXPECT_EQ(result.lines, std::vector<std::string>{"a: N1'1'"});
    // "#include" takes 8 characters and a space, so the quote stands in column 10.
    EXPECT_EQ(result.errors, "2:10:");

    // A backslash in the name works as a folder separator. An include whose item is a number, or
    // which has no item, is passed over without an error.
    dir.Write("trigger.txt", "a = 1\n#include = \"sub\\middle.txt\"\n#include = 5\n#include\nz\n#include = sub/inner.txt");
    result = ReadPath(path);
    // An included file's lines stand in place of the include, and the includer then goes on: b =
    // 22 follows c = 3. The inner file may be read twice, because the second time it is not inside
    // itself.
    const std::vector<std::string> expected = {"a: N1'1'", "b: N2'2'", "[inner name] c: N3'3'", "b: N22'22'",
                                               "z:", "[inner name] c: N3'3'"};
    EXPECT_EQ(result.lines, expected);
    EXPECT_EQ(result.errors, "");
}

TEST(ConfigFileTest, IncludeErrorsAreReportedAndReadingGoesOn) {
    TempDir dir;
    dir.Write("broken.txt", "x = 1\ny z\nnever = 1\n");
    dir.Write("self.txt", "s = 1\n#include = self.txt\ns = 2\n");
    // Each include fails in its own way: a missing file, a syntax error inside the included file,
    // a file including itself, and the main file including itself. The lines a and b show that the
    // main file carries on.
    const wxString path = dir.Write("trigger.txt", "#include = missing.txt\n"
                                                   "a = 1\n"
                                                   "#include = broken.txt\n"
                                                   "#include = self.txt\n"
                                                   "#include = trigger.txt\n"
                                                   "b = 2\n");
    ReportRecorder recorder;
    qvConfigFile file(path, CONFIG_KEY_VALUES);
    ASSERT_TRUE(file.Open(path, wxConvAuto()));
    std::vector<std::string> lines;
    while (file.ProcessNextLine())
        lines.push_back(Describe(file));
    // "never" is missing because a syntax error ends the included file it is in, while s = 2 is
    // there because a refused include skips only its own line.
    const std::vector<std::string> expected = {"a: N1'1'", "x: N1'1'", "s: N1'1'", "s: N2'2'", "b: N2'2'"};
    EXPECT_EQ(lines, expected);
    const auto errors = recorder.Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0].file, path);
    // A failed include is reported at its own line in the including file, with column 1.
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_EQ(errors[0].column, 1);
    EXPECT_EQ(errors[0].text, "Unable to open include file");
    // An included file's name is its folder and name joined by two slashes, and the comparison is
    // literal.
    EXPECT_EQ(errors[1].file, dir.Dir() + "//broken.txt");
    EXPECT_EQ(errors[1].line, 2);
    EXPECT_EQ(errors[1].column, 3);
    EXPECT_EQ(errors[2].file, dir.Dir() + "//self.txt");
    EXPECT_EQ(errors[2].line, 2);
    EXPECT_EQ(errors[2].text, "Include file includes itself");
    EXPECT_EQ(errors[3].file, path);
    EXPECT_EQ(errors[3].line, 5);
    EXPECT_EQ(errors[3].text, "Include file includes itself");
}

TEST(ConfigFileTest, IncludeChainsAreBounded) {
    TempDir dir;
    // Each file includes the next. f20.txt does not exist, but the depth limit is met long before
    // it.
    for (int i = 0; i < 20; ++i)
        dir.Write(wxString::Format("f%d.txt", i), wxString::Format("k = %d\n#include = f%d.txt\n", i, i + 1).ToStdString());
    const ReadResult result = ReadPath(dir.Path("f0.txt"));
    EXPECT_EQ(result.lines.size(), 17u); // the main file and 16 levels of includes
    EXPECT_EQ(result.errors, "2:1:Include files nested too deeply");
}

TEST(ConfigFileTest, IncludeNextToARelativeFile) {
    TempDir dir;
    dir.Write("inc.txt", "i = 1\n");
    dir.Write("trigger.txt", "#include = inc.txt\n");
    // Kept so that the working directory can be set back for later tests.
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Dir()));
    const ReadResult result = ReadPath("trigger.txt");
    wxSetWorkingDirectory(cwd);
    EXPECT_EQ(result.lines, std::vector<std::string>{"i: N1'1'"});
}

#ifndef _WIN32 // symbolic links need a privilege on Windows, and Wine has none to give
// A relative path is made absolute as the system resolves it: "link/.." is the folder
// above the link's target, not the folder the link is in. Includes follow the file.
TEST(ConfigFileTest, ARelativePathIsResolvedAsTheSystemResolvesIt) {
    TempDir dir;
    // The flag makes "real" as well as "sub".
    wxFileName::Mkdir(dir.Path("real/sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    ASSERT_EQ(symlink("real/sub", dir.Path("link").fn_str()), 0);
    dir.Write("real/trigger.txt", "r = 1\n#include = inc.txt\n");
    dir.Write("real/inc.txt", "i = 1\n");
    // A decoy: shortening "link/../trigger.txt" as mere text would lead here and deliver "wrong".
    dir.Write("trigger.txt", "wrong = 1\n");
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Dir()));
    ReportRecorder recorder;
    std::vector<std::string> lines;
    {
        qvConfigFile file(".//link/../trigger.txt", CONFIG_KEY_VALUES);
        EXPECT_TRUE(file.OpenFile());
        // Moving away before the first line is read shows that the include, opened later, does not
        // depend on the current directory either.
        wxSetWorkingDirectory(cwd); // taken at construction
        while (file.ProcessNextLine())
            lines.push_back(Describe(file));
    }
    wxSetWorkingDirectory(cwd);
    EXPECT_EQ(lines, (std::vector<std::string>{"r: N1'1'", "i: N1'1'"}));
    EXPECT_EQ(recorder.ErrorSummary(), "");
}
#endif

TEST(ConfigFileTest, TabSeparatedSyntax) {
    // 40 fields in 80 characters: over the item limit but under the line length limit.
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "x\t";
    // Empty fields give no item, and an item starts at its first letter or digit: "-5" becomes the
    // number 5 and "// not a comment" loses its slashes. Letters inside a number are no error
    // here, unlike in the key syntax, and an empty line is delivered as a line without items.
    const ReadResult result = ReadText("abc\t12\t3x4\t\t// not a comment\n\n12a\t-5\tb c\n" + many + "\n",
                                       CONFIG_TAB_SEPARATED);
    ASSERT_EQ(result.lines.size(), 4u);
    EXPECT_EQ(result.lines[0], "(no key): S'abc', N12'12', N3'3x4', S'not a comment'");
    EXPECT_EQ(result.lines[1], "(no key):");
    EXPECT_EQ(result.lines[2], "(no key): N12'12a', N5'5', S'b c'");
    EXPECT_EQ(result.errors, "");
    // Each item adds one capital S and "(no key)" has none, so the count is the number of items.
    // The fields after the 32nd are dropped without an error.
    EXPECT_EQ(std::count(result.lines[3].begin(), result.lines[3].end(), 'S'), 32);
}

TEST(ConfigFileTest, UnknownSyntaxDeliversNothing) {
    // The cast makes a type value other than the two used above; the first ProcessNextLine then
    // already returns false.
    EXPECT_TRUE(ReadText("a = 1\n", static_cast<qvConfigFileType>(7)).lines.empty());
}

} // namespace
