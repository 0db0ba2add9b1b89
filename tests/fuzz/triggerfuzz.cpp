// Feeds arbitrary bytes through the trigger file reader and the three records, and checks
// that saving is stable: the text saved from what was loaded, loaded and saved again, is
// the same text. The input is written as trigger.txt beside a fixed set of include
// targets, so an input can "#include = inc.txt" and the other files below.
#include "fuzzhelpers.h"

#include "model/triggerdocument.h"
#include "triggerfile/configfile.h"

#include <wx/convauto.h>
#include <wx/log.h>
#include <wx/textfile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#endif

namespace {

using qvFuzz::Fail;
using qvFuzz::IsUtf8;
using qvFuzz::Utf8;

// The few file-system calls of the workspace where Windows differs: no mkdtemp, a mkdir
// without modes, and links that need a privilege Wine does not give (without the link
// the includes through loop/ are files that do not exist: reported, not followed).
#ifdef _WIN32
std::string TempBase() {
    return std::getenv("TEMP") ? std::getenv("TEMP") : ".";
}
bool MakeUniqueDir(std::string& name) {
    return _mktemp(&name[0]) && _mkdir(name.c_str()) == 0;
}
void MakeDir(const std::string& path) {
    _mkdir(path.c_str());
}
bool LinkToFolder(const std::string&, const std::string&) {
    return true;
}
#else
std::string TempBase() {
    return std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
}
bool MakeUniqueDir(std::string& name) {
    return mkdtemp(&name[0]) != nullptr;
}
void MakeDir(const std::string& path) {
    mkdir(path.c_str(), 0755);
}
bool LinkToFolder(const std::string& target, const std::string& link) {
    return symlink(target.c_str(), link.c_str()) == 0;
}
#endif

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write", path);
}

std::string Utf16Le(const std::string& ascii) {
    std::string bytes = "\xff\xfe";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// What an input may include: records, errors, cycles, other encodings, a directory, a
// chain deeper than the reader follows, and bombs past the load's include limits.
std::vector<std::pair<std::string, std::string>> IncludeTargets() {
    std::vector<std::pair<std::string, std::string>> files = {
        {"inc.txt", "// Included\ntrigger = dmx_on, 5\ncondition = hour, 8, 9\naction = 2, hold\n"},
        {"records.txt", "condition = weekday, su, sa\naction = loop, 3\n"},
        {"bad.txt", "trigger = poweron\nbad line\naction = 1, stop\n"},
        {"numbers.txt", "trigger = close, 99999999999999999999\naction = 12ab, load, 1.5\n"},
        {"self.txt", "trigger = open, 2\n#include = self.txt\naction = 1, stop\n"},
        {"ping.txt", "#include = pong.txt\naction = 3, stop\n"},
        {"pong.txt", "condition = dmx_on, 1\n#include = ping.txt\n"},
        {"utf16.txt", Utf16Le("// Caf\xe9\r\ntrigger = close, 9\r\naction = 1, start, 2\r\n")},
        {"latin1.txt", "// Caf\xe9\ntrigger = midi_program, 3\n"},
        {"empty.txt", ""},
        {"folder/inner.txt", "#include = ../inc.txt\ncondition = dmx_off, 3\n"},
    };
    const int chain = qvConfigFile::MaxIncludeDepth + 4;
    for (int i = 0; i < chain; ++i) {
        std::string text = "action = " + std::to_string(i) + ", stop\n";
        if (i + 1 < chain)
            text += "#include = chain" + std::to_string(i + 1) + ".txt\n";
        files.emplace_back("chain" + std::to_string(i) + ".txt", text);
    }
    // Five levels of four includes each cross the 1,000 includes of one load.
    for (int i = 0; i <= 5; ++i) {
        std::string text = "action = " + std::to_string(i) + ", loop\n";
        for (int k = 0; i < 5 && k < 4; ++k)
            text += "#include = bomb" + std::to_string(i + 1) + ".txt\n";
        files.emplace_back("bomb" + std::to_string(i) + ".txt", text);
    }
    // Reached again through the folder link loop/ (made beside them): a cycle all the same.
    files.emplace_back("loop.txt",
                       "condition = hour, 1, 2\n#include = loop/loop.txt\n#include = loop/loop.txt\n");
    // Five quarters of the included text one load may read.
    const size_t quarter = qvConfigFile::MaxIncludedBytes / 4;
    files.emplace_back("big.txt", "action = 7, hold\n//" + std::string(quarter - 20, 'x') + "\n");
    std::string bigBomb;
    for (int k = 0; k < 5; ++k)
        bigBomb += "#include = big.txt\n";
    files.emplace_back("bigbomb.txt", bigBomb + "action = 8, stop\n");
    return files;
}

class Workspace {
public:
    Workspace() {
        std::string name = TempBase() + "/trigger-fuzz-XXXXXX";
        if (!MakeUniqueDir(name))
            Fail("cannot make a work directory", name);
        m_Dir = name;
        MakeDir(m_Dir + "/folder");
        MakeDir(m_Dir + "/out");
        if (!LinkToFolder(".", m_Dir + "/loop"))
            Fail("cannot make a link", m_Dir + "/loop");
        for (const auto& file : IncludeTargets())
            WriteFile(m_Dir + "/" + file.first, file.second);
    }
    ~Workspace() {
        for (const auto& file : IncludeTargets())
            unlink((m_Dir + "/" + file.first).c_str());
        unlink(Input().c_str());
        unlink(Saved().c_str());
        unlink((m_Dir + "/loop").c_str());
        rmdir((m_Dir + "/folder").c_str());
        rmdir((m_Dir + "/out").c_str());
        rmdir(m_Dir.c_str());
    }
    std::string Input() const { return m_Dir + "/trigger.txt"; }
    std::string Saved() const { return m_Dir + "/out/saved.txt"; }

private:
    std::string m_Dir;
};

Workspace& Setup() {
    qvFuzz::InitialiseToolkit();
    static Workspace workspace;
    return workspace;
}

const wchar_t* const Keys[] = {L"trigger", L"condition", L"action", L"#include", nullptr};

// Every query a record constructor may make, with the answers the reader promises.
void ExerciseReader(const qvConfigFile& reader) {
    const int count = reader.GetItemCount();
    FUZZ_CHECK(count >= 0 && count <= qvConfigFile::MaxItems, std::to_string(count));
    for (int i = 0; i <= qvConfigFile::MaxItems + 1; ++i) {
        const int type = reader.GetType(i);
        const int value = reader.GetValue(i);
        const wchar_t* text = reader.GetString(i);
        const int index = reader.GetStringIndex(Keys, i);
        FUZZ_CHECK(type == ITEM_NONE || type == ITEM_NUMBER || type == ITEM_STRING, std::to_string(type));
        if (i >= count) {
            FUZZ_CHECK(type == ITEM_NONE && value == 0 && text && !*text && index == -2, std::to_string(i));
            continue;
        }
        if (type == ITEM_NONE)
            FUZZ_CHECK(!text && index == -2, std::to_string(i));
        if (type == ITEM_NUMBER)
            FUZZ_CHECK(text && *text >= L'0' && *text <= L'9' && value >= 0, std::to_string(i));
        if (type == ITEM_STRING)
            FUZZ_CHECK(text && value == 0 && index >= -1, std::to_string(i));
    }
    const int key = reader.GetStringIndex(Keys, -1);
    FUZZ_CHECK(key >= -2 && key <= 3, std::to_string(key));
    if (const wchar_t* comment = reader.GetLastComment())
        FUZZ_CHECK(*comment, "empty comment");
}

// A record's texts: the title is never empty, a copy writes the same, and the saved line
// holds nothing that UTF-8 cannot carry.
template <typename Record> void ExerciseRecord(const qvObject& object) {
    const Record& record = static_cast<const Record&>(object);
    const wxString line = record.WriteLine();
    FUZZ_CHECK(!record.GetTitle().empty(), Utf8(line));
    FUZZ_CHECK(!record.GetName().empty(), Utf8(line));
    record.GetDefaultName();
    const Record copy(&record);
    FUZZ_CHECK(copy.WriteLine() == line && copy.GetTitle() == record.GetTitle(), Utf8(line));
    FUZZ_CHECK(wxString::FromUTF8(line.utf8_str()) == line, Utf8(line));
    const int lineEnd = line.Find("\r\n");
    const wxString record_line = lineEnd == wxNOT_FOUND ? line : line.Mid(lineEnd + 2);
    FUZZ_CHECK(record_line.find_first_of("\r\n") == wxString::npos, Utf8(line));
}

struct Loaded {
    bool opened = false;
    qvTriggerList list;
    int errors = 0;
    int longLines = 0;
};

Loaded Load(const std::string& path) {
    Loaded loaded;
    const qvScopedReportHook hook([&loaded](const qvConfigFileReport& report) {
        FUZZ_CHECK(!report.file.empty() && report.line >= 1 && report.column >= 1 &&
                       report.column <= qvConfigFile::LineLength + 1,
                   Utf8(report.file) + ":" + std::to_string(report.line) + ":" +
                       std::to_string(report.column));
        if (report.kind == qvConfigFileReport::Error)
            ++loaded.errors;
        if (report.kind == qvConfigFileReport::LongLine)
            ++loaded.longLines;
    });
    loaded.opened = qvLoadTriggerFile(wxString::FromUTF8(path), [&loaded](qvLoadEvent event,
                                                                          std::unique_ptr<qvObject> record,
                                                                          const qvConfigFile& reader) {
        ExerciseReader(reader);
        FUZZ_CHECK((record != nullptr) == (event == qvLoadEvent::Trigger || event == qvLoadEvent::Condition ||
                                           event == qvLoadEvent::Action),
                   "record and event disagree");
        if (event == qvLoadEvent::Trigger)
            ExerciseRecord<qvTriggerObject>(*record);
        else if (event == qvLoadEvent::Condition)
            ExerciseRecord<qvConditionObject>(*record);
        else if (event == qvLoadEvent::Action)
            ExerciseRecord<qvActionObject>(*record);
        qvAppendToTriggerList(loaded.list, event, std::move(record));
    });
    return loaded;
}

// The tab-separated syntax delivers every line of the file.
void ReadTabSeparated(const std::string& path) {
    const qvScopedReportHook quiet([](const qvConfigFileReport&) {});
    qvConfigFile reader(wxString::FromUTF8(path), CONFIG_TAB_SEPARATED);
    if (!reader.OpenFile())
        return;
    size_t lines = 0;
    while (reader.ProcessNextLine()) {
        ExerciseReader(reader);
        ++lines;
    }
    FUZZ_CHECK(lines == reader.GetLineCount(), std::to_string(lines));
}

// The reader decodes lines itself; wherever the toolkit's own text file reads a file
// without a UTF-16 or UTF-32 mark, it must give the same lines, unreadable characters
// replaced. (Those two forms are decoded by rules of our own: each unpaired surrogate is
// one unreadable character, where the toolkit joins two into one value beyond Unicode,
// and a file the toolkit gives up on is read as far as it goes.)
void ReadsAsTheToolkit(const std::string& path, const uint8_t* data, size_t size) {
#ifdef _WIN32 // wxMSW falls back to the ANSI code page and keeps UTF-16 halves: no reference there
    (void)path;
    (void)data;
    (void)size;
    return;
#endif
    if (size >= 2 && ((data[0] == 0xff && data[1] == 0xfe) || (data[0] == 0xfe && data[1] == 0xff) ||
                      (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0xfe && data[3] == 0xff)))
        return;
    const qvScopedReportHook quiet([](const qvConfigFileReport&) {});
    const wxLogNull noLog;
    wxTextFile toolkit;
    toolkit.Open(wxString::FromUTF8(path), wxConvAuto());
    if (toolkit.GetLineCount() == 0 && size > 0)
        return; // the toolkit gave up on the file: what we read then is our own rule
    qvConfigFile reader(wxString::FromUTF8(path), CONFIG_KEY_VALUES);
    FUZZ_CHECK(reader.OpenFile(), "a regular file must open");
    FUZZ_CHECK(reader.GetLineCount() == toolkit.GetLineCount(), std::to_string(reader.GetLineCount()));
    for (size_t n = 0; n < toolkit.GetLineCount(); ++n) {
        wxString expected;
        for (wxUniChar c : toolkit.GetLine(n)) {
            const wxUniChar::value_type v = c.GetValue();
            expected += v != 0 && v <= 0x10ffff && (v < 0xd800 || v > 0xdfff) ? c : wxUniChar(0xfffd);
        }
        FUZZ_CHECK(reader.GetLine(n) == expected, "line " + std::to_string(n + 1));
    }
}

// Texts are saved without quotes or escapes: one reads back unchanged only when it
// starts like no number, comment, quoted text or blank, holds no comma and ends in no
// blank. Saved lines are read back cut to the reader's line length.
bool ReadsBackAsWritten(const wxString& text) {
    if (text.empty())
        return true;
    const wxUniChar first = text[0];
    if ((first >= '0' && first <= '9') || first == '/' || first == '"' || first == ' ' || text.Last() == ' ')
        return false;
    return text.Find(',') == wxNOT_FOUND;
}

bool SavesFaithfully(const qvTriggerList& list, const std::string& saved) {
    for (const qvTriggerEntry& entry : list)
        if (entry.trigger->m_Type == TRIGGER_CUSTOM &&
            (!ReadsBackAsWritten(entry.trigger->m_CustomTrigger) ||
             !ReadsBackAsWritten(entry.trigger->m_CustomParameters)))
            return false;
    const wxString text = wxString::FromUTF8(saved.data(), saved.size());
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find("\r\n", start);
        if (end == wxString::npos)
            end = text.length();
        if (end - start > static_cast<size_t>(qvConfigFile::LineLength))
            return false;
        start = end + 2;
    }
    return true;
}

size_t RecordCount(const qvTriggerList& list) {
    size_t count = 0;
    for (const qvTriggerEntry& entry : list)
        count += 1 + entry.conditions.size() + entry.actions.size();
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Workspace& workspace = Setup();
    WriteFile(workspace.Input(), std::string(reinterpret_cast<const char*>(data), size));

    const Loaded first = Load(workspace.Input());
    FUZZ_CHECK(first.opened, "a regular file must open");
    ReadTabSeparated(workspace.Input());
    ReadsAsTheToolkit(workspace.Input(), data, size);

    const std::string saved = qvComposeTriggerFile(first.list);
    FUZZ_CHECK(IsUtf8(saved), saved);
    WriteFile(workspace.Saved(), saved);
    const Loaded second = Load(workspace.Saved());
    FUZZ_CHECK(second.opened, "the saved file must open");
    const std::string again = qvComposeTriggerFile(second.list);

    if (SavesFaithfully(first.list, saved)) {
        FUZZ_CHECK(second.errors == 0 && second.longLines == 0, saved);
        FUZZ_CHECK(RecordCount(second.list) == RecordCount(first.list), saved);
        FUZZ_CHECK(again == saved, "saved once:\n" + saved + "\nsaved twice:\n" + again);
    } else {
        // What the format cannot carry is lost by saving, a little more each time when a
        // cut line grows again by its separators, and then the text settles.
        std::string previous = again;
        bool settled = false;
        for (int save = 0; save < 4 && !settled; ++save) {
            WriteFile(workspace.Saved(), previous);
            const std::string next = qvComposeTriggerFile(Load(workspace.Saved()).list);
            settled = next == previous;
            previous = next;
        }
        FUZZ_CHECK(settled, "saved twice:\n" + again + "\nlast saved:\n" + previous);
    }
    unlink(workspace.Saved().c_str());
    return 0;
}
