#include "testhelpers.h"
#include "triggerfile/configfile.h"

namespace {

std::string Utf16(bool bigEndian, const std::u16string& text) {
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xff);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string Utf32(bool bigEndian, const std::u32string& text) {
    std::string bytes = bigEndian ? std::string("\0\0\xfe\xff", 4) : std::string("\xff\xfe\0\0", 4);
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

Opened OpenBytes(const std::string& bytes) {
    TempDir dir;
    const ReportRecorder recorder;
    qvConfigFile file(dir.Write("trigger.txt", bytes), CONFIG_KEY_VALUES);
    Opened result{file.OpenFile(), "", ""};
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        result.lines += (i ? "|" : "") + std::string(file.GetLine(i).utf8_str());
    result.errors = recorder.ErrorSummary();
    return result;
}

const std::string Replaced = "Unreadable characters were replaced by U+FFFD";

// Text that a byte-order mark or a NUL makes unreadable in part keeps everything that
// can be read; the rest becomes U+FFFD ("\xef\xbf\xbd" below) and the first is reported.
TEST(DamagedTextTest, KeepsWhatCanBeRead) {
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
        {"nul beyond the line length is replaced but never read, so not reported",
         "x = " + std::string(130, 'a') + std::string(1, '\0'),
         "x = " + std::string(130, 'a') + "\xef\xbf\xbd", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Opened opened = OpenBytes(c.bytes);
        EXPECT_TRUE(opened.opened);
        EXPECT_EQ(opened.lines, c.lines);
        EXPECT_EQ(opened.errors, c.errors);
    }
}

TEST(DamagedTextTest, ReplacedCharactersAreReadAsText) {
    TempDir dir;
    const ReportRecorder recorder;
    qvConfigFile file(dir.Write("trigger.txt", std::string("trigger = fog, ma\0chine\n", 24)),
                      CONFIG_KEY_VALUES);
    ASSERT_TRUE(file.OpenFile());
    ASSERT_TRUE(file.ProcessNextLine());
    EXPECT_EQ(wxString(file.GetString(1)), wxString::FromUTF8("ma\xef\xbf\xbd"
                                                              "chine"));
    EXPECT_FALSE(file.ProcessNextLine());
}

} // namespace
