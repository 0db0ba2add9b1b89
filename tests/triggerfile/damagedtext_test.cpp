/*
 * Feeds hand-built bytes to qvConfigFile and checks the lines and the errors that come out. The
 * first tests encode UTF-16 and UTF-32 unit by unit, so that lone surrogates and values past
 * U+10FFFF reach the reader, and compare the outcome with literals. The last test takes wxTextFile
 * with wxConvAuto as its reference instead and compares line by line over fixed and random inputs.
 * The input goes through a file in a temporary folder, and the object that takes the reports is
 * set up before the reader opens it.
 */
#include "testhelpers.h"
#include "triggerfile/configfile.h"

#include <wx/convauto.h>
#include <wx/log.h>

#include <random>

namespace {

// Writes each unit as it stands, with no check that surrogates come in pairs; that is how the
// tests get a lone 0xd800 into a file.
std::string Utf16(bool bigEndian, const std::u16string& text) {
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xff);
        // The braces make a string of exactly these two characters, so a zero byte is kept: 'a'
        // gives 00 61 in big-endian order.
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string Utf32(bool bigEndian, const std::u32string& text) {
    // The length of 4 is needed because the marks contain NULs: read as a plain C string, the
    // first would be empty and the second would shrink to the UTF-16 mark.
    std::string bytes = bigEndian ? std::string("\0\0\xfe\xff", 4) : std::string("\xff\xfe\0\0", 4);
    // k counts bytes in file order, so big-endian shifts by 24, 16, 8, 0 and little-endian by 0,
    // 8, 16, 24; 0x110000 in little-endian is 00 00 11 00.
    for (char32_t unit : text)
        for (int k = 0; k < 4; ++k)
            bytes += static_cast<char>(unit >> (8 * (bigEndian ? 3 - k : k)));
    return bytes;
}

// What opening gives: the lines as UTF-8 joined with "|", and the reader's errors.
struct Opened {
    bool opened;
    std::string lines;
    std::string errors;
};

// The lines are gathered even if OpenFile fails, and the errors are taken last, so a report made
// while fetching a line would count too.
Opened OpenBytes(const std::string& bytes) {
    TempDir dir;
    const ReportRecorder recorder;
    qvConfigFile file(dir.Write("trigger.txt", bytes), CONFIG_KEY_VALUES);
    Opened result{file.OpenFile(), "", ""};
    // The bar goes between lines only, so no lines at all and a single empty line both give "".
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        result.lines += (i ? "|" : "") + std::string(file.GetLine(i).utf8_str());
    result.errors = recorder.ErrorSummary();
    return result;
}

const std::string Replaced = "Unreadable characters were replaced by U+FFFD";

// Text that a byte-order mark or a NUL makes unreadable in part keeps everything that
// can be read; the rest becomes U+FFFD ("\xef\xbf\xbd" below) and the first is reported.
TEST(DamagedTextTest, KeepsWhatCanBeRead) {
    // Literals are split after a hex escape when the next letter is itself a hex digit, since the
    // escape would swallow it. Errors read line:column:text, counted from 1 in characters: the
    // stray byte after "a = 1" is at 1:6.
    struct Case {
        const char* name;
        std::string bytes;
        std::string lines;
        std::string errors;
    } cases[] = {
        {"utf-16 with an odd byte at the end", Utf16(false, u"a = 1\r\nb = 2\r\n") + "x",
         "a = 1|b = 2|\xef\xbf\xbd", "3:1:" + Replaced},
        {"utf-16 with an odd byte after a full line", Utf16(true, u"a = 1") + "x", "a = 1\xef\xbf\xbd",
         "1:6:" + Replaced},
        {"utf-16 lone high surrogate", Utf16(false, u"a = 1\nb = x\xd800y\n"), "a = 1|b = x\xef\xbf\xbdy",
         "2:6:" + Replaced},
        {"utf-16 high surrogate before a character: both kept", Utf16(true, u"x\xd800\xe000y"),
         "x\xef\xbf\xbd\xee\x80\x80y", "1:2:" + Replaced},
        {"utf-16 two lone low surrogates are two unreadable characters", Utf16(true, u"x\xdfc2\xdf63y"),
         "x\xef\xbf\xbd\xef\xbf\xbdy", "1:2:" + Replaced},
        {"utf-16 lone low surrogate, CR line ends", Utf16(true, u"a\rb\xdc00\rc"), "a|b\xef\xbf\xbd|c",
         "2:2:" + Replaced},
        {"utf-16 pair is one character", Utf16(false, u"a = \xd83c\xdfad\n"), "a = \xf0\x9f\x8e\xad", ""},
        {"utf-32 beyond unicode",
         Utf32(false, U"// a\x110000"
                      U"b\ntrigger = poweron\n"),
         "// a\xef\xbf\xbd"
         "b|trigger = poweron",
         "1:5:" + Replaced},
        {"utf-32 surrogate value", Utf32(true, U"x = \xd800\n"), "x = \xef\xbf\xbd", "1:5:" + Replaced},
        {"utf-32 cut short", Utf32(false, U"x = 1\n") + std::string("\x41\0", 2), "x = 1|\xef\xbf\xbd",
         "2:1:" + Replaced},
        {"nul bytes", std::string("a = b\0c\n// n\0\0m\n", 15),
         "a = b\xef\xbf\xbd"
         "c|// n\xef\xbf\xbd\xef\xbf\xbdm",
         "1:6:" + Replaced},
        {"utf-8 mark, then bytes that are not utf-8: latin-1", "\xef\xbb\xbf// Caf\xe9\nx = 1\n",
         "// Caf\xc3\xa9|x = 1", ""},
        {"only a mark", "\xff\xfe", "", ""},
        {"bytes that only begin a mark are text: latin-1", "\xef\xbb", "\xc3\xaf\xc2\xbb", ""},
        {"a single byte that could begin a mark", "\xff", "\xc3\xbf", ""},
        {"nul beyond the line length is replaced but never read, so not reported",
         "x = " + std::string(130, 'a') + std::string(1, '\0'),
         "x = " + std::string(130, 'a') + "\xef\xbf\xbd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened opened = OpenBytes(c.bytes);
        // Damage is no reason to refuse a file: each row must open, also the one that holds
        // nothing but a mark.
        EXPECT_TRUE(opened.opened);
        EXPECT_EQ(opened.lines, c.lines);
        EXPECT_EQ(opened.errors, c.errors);
    }
}

TEST(DamagedTextTest, ReplacedCharactersAreReadAsText) {
    TempDir dir;
    const ReportRecorder recorder;
    // The 24 bytes are 15 up to "ma", then 2, the NUL, 5 and the line feed; without the length the
    // text would end at "ma".
    qvConfigFile file(dir.Write("trigger.txt", std::string("trigger = fog, ma\0chine\n", 24)),
                      CONFIG_KEY_VALUES);
    ASSERT_TRUE(file.OpenFile());
    ASSERT_TRUE(file.ProcessNextLine());
    EXPECT_EQ(wxString(file.GetString(1)), wxString::FromUTF8("ma\xef\xbf\xbd"
                                                              "chine"));
    EXPECT_FALSE(file.ProcessNextLine());
}

#ifndef _WIN32 // wxMSW's automatic converter falls back to the ANSI code page, not Latin-1
// The reader keeps the bytes and decodes each line itself; wherever the toolkit's text
// file with its automatic converter reads a file at all, the reader must read the same
// lines (with unreadable characters replaced). Random files over the bytes that matter:
// line ends, NUL, ASCII, UTF-8 leads and continuations, byte-order marks.
TEST(DamagedTextTest, ReadsTheLinesTheToolkitReads) {
    // Single characters rather than a string literal, so sizeof gives the 22 entries with no
    // terminator added; the NUL among them is meant.
    static const char Alphabet[] = {'a',    ' ',    '\r',   '\n',   '\0',   '\x80', '\x8f', '\xa0', '\xbb',
                                    '\xbf', '\xc0', '\xc2', '\xdf', '\xe0', '\xed', '\xef', '\xf0', '\xf4',
                                    '\x90', '\xf5', '\xfe', '\xff'};
    // With a fixed seed and plain remainders the same inputs come up in each run, so the input
    // number in a failure can be found again.
    std::mt19937 random(20261215);
    std::vector<std::string> inputs = {
        "", "a", "\n", "a\r\nb\rc\n\rd\r", "caf\xc3\xa9\n", "\xed\xa0\x80", "\xf4\x90\x80\x80",
        std::string("\xe0\x80\x80", 3), "\xc0\x80", "\xf8\x88\x80\x80\x80", "\xef\xbb\xbf\xc3\xa9",
        "\xef\xbb\xbf" "abc", std::string("\xff\xfe" "a\0\r\0\n\0\x3c\xd8\xad\xdf", 12),
        std::string(300, 'x') + "\xc3\xa9\n" + std::string(200, '\xe9')};
    for (int i = 0; i < 3000; ++i) {
        std::string bytes(random() % 12, ' ');
        for (char& c : bytes)
            c = Alphabet[random() % sizeof(Alphabet)];
        inputs.push_back(bytes);
    }
    TempDir dir;
    const qvScopedReportHook quiet([](const qvConfigFileReport&) {});
    const wxLogNull noLog;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const wxString path = dir.Write(wxString::Format("%zu.txt", i), inputs[i]);
        wxTextFile toolkit;
        toolkit.Open(path, wxConvAuto());
        // The line count decides, not the result of Open; an empty input is compared even though
        // it has no lines.
        if (toolkit.GetLineCount() == 0 && !inputs[i].empty())
            continue; // the toolkit gave up on the file: the cases above say what we read
        qvConfigFile reader(path, CONFIG_KEY_VALUES);
        ASSERT_TRUE(reader.OpenFile());
        std::vector<wxString> expected;
        for (size_t n = 0; n < toolkit.GetLineCount(); ++n) {
            wxString line;
            for (wxUniChar c : toolkit.GetLine(n)) {
                const wxUniChar::value_type v = c.GetValue();
                // Brings the toolkit's text to the reader's rule: 0xd7ff and 0xe000 stay, while
                // NUL, 0xd800 to 0xdfff and values above 0x10ffff become U+FFFD.
                const bool character = v != 0 && v <= 0x10ffff && (v < 0xd800 || v > 0xdfff);
                line += character ? c : wxUniChar(0xfffd);
            }
            expected.push_back(line);
        }
        std::vector<wxString> read;
        for (size_t n = 0; n < reader.GetLineCount(); ++n)
            read.push_back(reader.GetLine(n));
        // Stops at the first difference. Inputs 0 to 13 are the fixed ones above, later numbers
        // are random.
        ASSERT_EQ(read, expected) << "input " << i;
    }
}
#endif

} // namespace
