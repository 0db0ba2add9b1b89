#pragma once

// Files that come from other tools, old controllers and broken USB sticks, with what
// opening each must give: the same reports in the editor (message boxes) and in
// triggertool (diagnostics), and the tree of what could be read.
#include "testhelpers.h"

#include <wx/filename.h>

#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct BadFileReport {
    wxString file; // the reporting reader's path: an included file reports itself
    int line;
    int column;
    wxString text; // empty for a plain syntax error
};

struct BadFile {
    std::string name;
    wxString path;
    bool opens; // false: "Unable to find trigger file", nothing else
    std::vector<BadFileReport> reports;
    std::string tree; // as triggertool dump prints it, two spaces per level
};

inline std::string RepeatJoined(const std::string& item, const std::string& separator, int count) {
    std::string text;
    text.reserve((item.size() + separator.size()) * count);
    for (int i = 0; i < count; ++i)
        text += (i ? separator : "") + item;
    return text;
}

inline std::string PowerOnWith(const std::vector<std::string>& actions) {
    std::string tree = "Power on\n  Conditions\n  Actions\n";
    for (const std::string& action : actions)
        tree += "    " + action + "\n";
    return tree;
}

// Writes every file into `dir`; big inputs are made here, not kept in the repository.
inline std::vector<BadFile> MakeBadFiles(const TempDir& dir) {
    using namespace std::string_literals; // literals below hold NULs
    const wxString replaced = "Unreadable characters were replaced by U+FFFD";
    std::vector<BadFile> files;

    // An image: its signature, a chunk header and noise. The bytes are not UTF-8, so the
    // file is read as Latin-1; the NULs of line 3 are replaced, line 4 stops the reader.
    std::string image = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0"s;
    std::mt19937 noise(7);
    for (int i = 0; i < 4096; ++i)
        image += static_cast<char>(noise() & 0xff);
    const wxString binary = dir.Write("image.png", image);
    files.push_back({"binary file", binary, true, {{binary, 3, 1, replaced}, {binary, 4, 5, ""}}, ""});

    const wxString nul =
        dir.Write("nul-bytes.txt", "trigger = close, 2\naction = 1, st\0op\n// Na\0me\ntrigger = poweron\n"s);
    files.push_back({"NUL bytes",
                     nul,
                     true,
                     {{nul, 2, 15, replaced}},
                     "Contact 2 close\n  Conditions\n  Actions\n    Load show 1 on playback 1\n"
                     "Na\xef\xbf\xbdme (Power on)\n  Conditions\n  Actions\n"});

    // Lines are cut to 130 characters without a message.
    const wxString longLine = dir.Write("long.txt", "trigger = fog, " + std::string(1 << 20, 'x') + "\n");
    files.push_back({"a single line of 1 MB",
                     longLine,
                     true,
                     {},
                     "fog, " + std::string(115, 'x') + "\n  Conditions\n  Actions\n"});

    const wxString items = dir.Write("items.txt", "trigger = poweron\naction = 1, stop, " +
                                                      RepeatJoined("x", ", ", 100000) + "\n");
    files.push_back({"100,000 items on one line",
                     items,
                     true,
                     {{items, 2, 108, "Too many items in line"}},
                     PowerOnWith({})});

    // Not UTF-8: read as Latin-1.
    const wxString latin1 =
        dir.Write("latin1.txt", "// Caf\xe9\ntrigger = poweron\ncondition = weekday, mo, sa\xff\n");
    files.push_back({"invalid UTF-8",
                     latin1,
                     true,
                     {},
                     "Caf\xc3\xa9 (Power on)\n  Conditions\n    Day is Monday\n  Actions\n"});

    std::string utf16 = "\xff\xfe";
    for (char c : std::string("trigger = poweron\r\naction = 1, stop\r\n"))
        utf16 += std::string{c, '\0'};
    const wxString odd = dir.Write("utf16.txt", utf16 + "x");
    files.push_back({"UTF-16 byte-order mark and an odd number of bytes",
                     odd,
                     true,
                     {{odd, 3, 1, replaced}},
                     PowerOnWith({"Stop playback 1"})});

    const wxString self = dir.Write("self.txt", "trigger = poweron\n#include = self.txt\naction = 1, stop\n");
    files.push_back({"a file that includes itself",
                     self,
                     true,
                     {{self, 2, 1, "Include file includes itself"}},
                     PowerOnWith({"Stop playback 1"})});

    // The reader follows 16 levels; the 16th included file reports the 17th.
    const wxString deep = dir.Write("deep.txt", "trigger = poweron\n#include = chain1.txt\n");
    std::vector<std::string> chainActions;
    for (int i = 1; i <= 100; ++i) {
        std::string text = "action = " + std::to_string(i) + ", stop\n";
        if (i < 100)
            text += "#include = chain" + std::to_string(i + 1) + ".txt\n";
        dir.Write("chain" + std::to_string(i) + ".txt", text);
        if (i <= 16)
            chainActions.push_back("Stop playback " + std::to_string(i));
    }
    files.push_back({"an include chain 100 deep",
                     deep,
                     true,
                     {{dir.Dir() + "//chain16.txt", 2, 1, "Include files nested too deeply"}},
                     PowerOnWith(chainActions)});

    wxFileName::Mkdir(dir.Path("folder"));
    const wxString folder =
        dir.Write("folder.txt", "trigger = poweron\n#include = folder\naction = 1, stop\n");
    files.push_back({"an include that names a directory",
                     folder,
                     true,
                     {{folder, 2, 1, "Unable to open include file"}},
                     PowerOnWith({"Stop playback 1"})});

    // Root reads it anyway; then it is simply loaded.
    const wxString unreadable = dir.Write("unreadable.txt", "trigger = poweron\n");
#ifdef _WIN32
    const bool readable = true; // no mode takes reading away on Windows
#else
    chmod(unreadable.fn_str(), 0);
    const bool readable = access(unreadable.fn_str(), R_OK) == 0;
#endif
    files.push_back({"an unreadable file", unreadable, readable, {}, readable ? PowerOnWith({}) : ""});

    files.push_back({"an empty file", dir.Write("empty.txt", ""), true, {}, ""});
    return files;
}
