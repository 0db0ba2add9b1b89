// The safe save as Windows does it: the old file stays whole until the new text is, and
// what Windows refuses (a read-only file, a file another program holds, a folder) is an
// error that leaves the old bytes and no temporary file.
#include "model/triggerdocument.h"
#include "testhelpers.h"

#include <windows.h>

namespace {

struct SaveCase {
    const char* what;
    bool existing;         // the target is there before the save
    DWORD attributes;      // set on it before the save
    bool heldOpen;         // another program has it open, sharing nothing
    bool folder;           // the target is a folder
    bool saved;            // the save succeeds
    const char* errorPart; // the error says so
};

TEST(SafeSaveWindowsTest, OldBytesStayUntilTheNewTextIsWhole) {
    const SaveCase cases[] = {
        {"a new file", false, 0, false, false, true, ""},
        {"over an existing file", true, 0, false, false, true, ""},
        {"over a hidden file, which stays hidden", true, FILE_ATTRIBUTE_HIDDEN, false, false, true, ""},
        {"over a read-only file", true, FILE_ATTRIBUTE_READONLY, false, false, false, "read-only"},
        {"over a file another program has open", true, 0, true, false, false, "another program has it open"},
        {"over a folder", false, 0, false, true, false, "not a regular file"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const wxString path = dir.Path("trigger.txt");
        if (c.existing)
            dir.Write("trigger.txt", "old\r\n");
        if (c.folder) {
            ASSERT_TRUE(wxMkdir(path));
        }
        if (c.attributes) {
            ASSERT_TRUE(SetFileAttributesW(path.wc_str(), c.attributes));
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.heldOpen) {
            held = CreateFileW(path.wc_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        wxString error;
        const bool saved = qvWriteFileSafely(path, "\r\ntrigger = poweron\r\n", &error);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        EXPECT_EQ(saved, c.saved) << error;
        EXPECT_NE(error.Find(c.errorPart), wxNOT_FOUND) << error;
        if (c.saved) {
            EXPECT_EQ(ReadBytes(path), "\r\ntrigger = poweron\r\n");
            EXPECT_EQ(GetFileAttributesW(path.wc_str()) & FILE_ATTRIBUTE_HIDDEN,
                      c.attributes & FILE_ATTRIBUTE_HIDDEN);
        } else if (c.existing) {
            EXPECT_EQ(ReadBytes(path), "old\r\n");
        }
        EXPECT_EQ(dir.Entries(), std::vector<wxString>{"trigger.txt"}); // no temporary or backup file left
        if (c.attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(path.wc_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// Names in any script, and drive letters: the reader opens what the save wrote.
TEST(SafeSaveWindowsTest, NamesInAnyScriptSaveAndReadBack) {
    TempDir dir;
    for (const wxString& name : {wxString(L"\u0448\u043e\u0443.txt"), wxString(L"\u821e\u53f0.txt"),
                                 wxString(L"caf\u00e9 show.txt")}) {
        SCOPED_TRACE(name.utf8_str());
        const wxString path = dir.Path(name);
        wxString error;
        ASSERT_TRUE(qvWriteFileSafely(path, "\r\ntrigger = poweron\r\n", &error)) << error;
        qvTriggerList list;
        ASSERT_TRUE(qvLoadTriggerFile(
            path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
                qvAppendToTriggerList(list, event, std::move(record));
            }));
        EXPECT_EQ(qvComposeTriggerFile(list), "\r\ntrigger = poweron\r\n");
    }
}

// The include rule joins the including file's folder and the name with "//" and turns
// backslashes into slashes: on Windows that still names the file beside it, from a path
// with a drive letter written either way.
TEST(SafeSaveWindowsTest, IncludesAreFoundFromDriveLetterPaths) {
    TempDir dir;
    ASSERT_TRUE(wxMkdir(dir.Path("sub")));
    dir.Write("sub/cues.txt", "action = 1, stop\n");
    wxString main = dir.Write("trigger.txt", "trigger = poweron\n#include = sub\\cues.txt\n");
    ASSERT_EQ(main[1], ':');
    wxString slashes = main;
    slashes.Replace("\\", "/");
    for (const wxString& path : {main, slashes}) {
        SCOPED_TRACE(path.utf8_str());
        qvTriggerList list;
        ASSERT_TRUE(qvLoadTriggerFile(
            path, [&](qvLoadEvent event, std::unique_ptr<qvObject> record, const qvConfigFile&) {
                qvAppendToTriggerList(list, event, std::move(record));
            }));
        EXPECT_EQ(qvComposeTriggerFile(list), "\r\ntrigger = poweron\r\naction = 1, stop\r\n");
    }
}

} // namespace
