#include "app/commands.h"
#include "app/flarewick.h"
#include "app/flarewickapp.h"
#include "app/heap.h"
#include "guihelpers.h"
#include "testhelpers.h"
#include "tree/triggertreectrl.h"

#include <wx/button.h>
#include <wx/menu.h>

#include <fstream>
#ifndef _WIN32
#include <malloc.h>
#endif
#include <memory>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The two styles are compared with those of the dialogs the window opens: opening must insist on
// an existing file, saving must ask before overwriting one.
const long OpenStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
const long SaveStyle = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        m_Frame = qvShowMainWindow(wxArrayString());
        Pump();
    }
    void TearDown() override {
        // Null when the test has already closed the window; destroying it here again would be a
        // second destruction.
        if (m_Frame)
            m_Frame->Destroy();
        // Destroy only schedules a top-level window for deletion, so events have to run before it
        // is really gone and the next test starts.
        Pump();
    }

    // Sends the menu event straight to the frame. The handler runs before this returns, so a
    // dialog it opens falls within the wxTEST_DIALOG around the call. No menu is clicked, so a
    // greyed item would not hold the command back.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_Frame);
        m_Frame->ProcessWindowEvent(event);
    }

    // Counts the direct children of the hidden root only; with true, the items below each trigger
    // would be counted too.
    size_t Triggers() { return m_Frame->GetTree()->GetChildrenCount(m_Frame->GetTree()->GetRootItem(), false); }

    TempDir m_Dir;
    // wxWidgets owns the frame. A test that closes it must reset this pointer, or TearDown touches
    // it again.
    qvFlarewick* m_Frame = nullptr;
};

TEST_F(MainWindowTest, WindowAndLayout) {
    // Under a window manager the frame takes its size only once it is mapped, and the
    // panel is laid out after that: wait for both.
    const wxLongLong start = wxGetLocalTimeMillis();
    // A button still near the top (y below 100) has not been laid out yet. The wait ends after
    // five seconds at the latest and leaves it to the checks below to report what is wrong.
    while ((m_Frame->GetSize() != wxSize(580, 580) || m_Frame->FindWindow(6004)->GetPosition().y < 100) &&
           wxGetLocalTimeMillis() - start < 5000) {
        Pump();
        wxMilliSleep(5);
    }
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane");
    EXPECT_EQ(wxTheApp->GetVendorName(), "Norvane");
    EXPECT_EQ(m_Frame->GetMinSize(), wxSize(580, 580));
    EXPECT_EQ(m_Frame->GetSize(), wxSize(580, 580));
    EXPECT_TRUE(m_Frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(m_Frame->HasFlag(wxSUNKEN_BORDER));
    EXPECT_TRUE(m_Frame->GetIcon().IsOk());
    EXPECT_EQ(m_Frame->GetIcon().GetWidth(), 32);

    qvTriggerTreeCtrl* tree = m_Frame->GetTree();
    EXPECT_EQ(tree->GetId(), 6000);
    EXPECT_TRUE(tree->HasFlag(wxTR_HIDE_ROOT));
    EXPECT_TRUE(tree->HasFlag(wxTR_HAS_BUTTONS));
    EXPECT_TRUE(tree->HasFlag(wxTR_LINES_AT_ROOT));

    struct Button {
        int id;
        const char* label;
        // The least width in pixels, not the exact one, as the first three buttons share the spare
        // room of the row.
        int width;
    } buttons[] = {{6001, "Add trigger", 110}, {6002, "-", 110}, {6003, "-", 140}, {6004, "Up", 55}, {6005, "Down", 55}};
    // Starting at 0 also demands that the first button stands clear of the panel's left edge.
    int left = 0;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.label);
        auto* button = wxDynamicCast(m_Frame->FindWindow(b.id), wxButton);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->GetLabel(), b.label); // the labels of the first selection
        EXPECT_GE(button->GetSize().GetWidth(), b.width);
        EXPECT_GT(button->GetPosition().x, left); // left to right
        left = button->GetPosition().x;
        // The row sits below the tree.
        EXPECT_GT(button->GetPosition().y, tree->GetPosition().y + tree->GetSize().GetHeight());
    }
    // Up and Down keep their width; the extra goes to the first three.
    EXPECT_EQ(m_Frame->FindWindow(6004)->GetSize().GetWidth(), 55);
}

TEST_F(MainWindowTest, Menus) {
    wxMenuBar* bar = m_Frame->GetMenuBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&Check");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");
    struct Item {
        int menu;
        int id;
        const char* label;
        const char* accel;
        const char* help;
    } items[] = {
        {0, 5002, "&New", "Ctrl+N", "Create new trigger file"},
        {0, 5000, "&Open", "Ctrl+O", "Open trigger file"},
        {0, 5003, "&Save", "Ctrl+S", "Save trigger file"},
        {0, 5004, "&Save As...", "Ctrl+Shift+S", "Save file as..."},
        {0, 5006, "E&xit", "Ctrl+E", "Quit this program"},
        {3, 5014, "&About", "F1", "Show about dialog"},
        {2, ID_CHECK_PROBLEMS, "&Problems", "F8", "Show or hide the problems of the file"},
        {2, ID_CHECK_SCHEDULE, "&Schedule...", "F6", "When the clock triggers fire, day by day"},
        {2, ID_CHECK_SIMULATE, "Simulate &Event...", "F9",
         "Which triggers an event starts, at a moment and with the inputs given"},
        {1, wxID_UNDO, "&Undo", "Ctrl+Z", "Undo the last change"},
        {1, wxID_REDO, "&Redo", "Ctrl+Y", "Redo the change undone last"},
        {1, 6003, "Remove", "Delete", "Remove the selected record"},
        {1, 6004, "Move &Up", "Alt+Up", "Move the selected record up among its siblings"},
        {1, 6005, "Move &Down", "Alt+Down", "Move the selected record down among its siblings"},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.label);
        wxMenuItem* menuItem = bar->GetMenu(item.menu)->FindItem(item.id);
        ASSERT_TRUE(menuItem);
        EXPECT_EQ(menuItem->GetItemLabelText(), wxMenuItem::GetLabelText(item.label));
        EXPECT_EQ(menuItem->GetItemLabel().BeforeFirst('\t'), item.label);
        std::unique_ptr<wxAcceleratorEntry> accel(menuItem->GetAccel());
        ASSERT_TRUE(accel);
        EXPECT_EQ(accel->ToString(), item.accel);
        EXPECT_EQ(menuItem->GetHelp(), item.help);
    }
    wxMenu* file = bar->GetMenu(0);
    // The items in their order, Open Recent added after Open, the show plan's before Exit.
    const int order[] = {wxID_NEW,         wxID_OPEN,           -1,           wxID_SAVE,
                         wxID_SAVEAS,      wxID_SEPARATOR,      wxID_PRINT,   wxID_PREVIEW,
                         ID_EXPORT_PLAN,   ID_EXPORT_CHECKLIST, wxID_SEPARATOR, wxID_EXIT};
    ASSERT_EQ(file->GetMenuItemCount(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i) {
        if (order[i] != -1) {
            EXPECT_EQ(file->FindItemByPosition(i)->GetId(), order[i]) << i;
        }
    }
    EXPECT_EQ(file->FindItemByPosition(2)->GetItemLabelText(), "Open Recent");
    EXPECT_TRUE(file->FindItemByPosition(2)->IsSubMenu());
    // Redo also answers to Ctrl+Shift+Z; nothing to undo or redo greys both.
    wxMenu* edit = bar->GetMenu(1);
    ASSERT_EQ(edit->FindItem(wxID_REDO)->GetExtraAccels().size(), 1u);
    EXPECT_EQ(edit->FindItem(wxID_REDO)->GetExtraAccels()[0].ToString(), "Ctrl+Shift+Z");
    EXPECT_FALSE(edit->IsEnabled(wxID_UNDO));
    EXPECT_FALSE(edit->IsEnabled(wxID_REDO));
    EXPECT_TRUE(edit->FindItemByPosition(2)->IsSeparator());

    // Every command of the table is in its menu once, under its label, with an action.
    std::set<int> ids;
    for (const qvCommandRow& row : qvCommands()) {
        SCOPED_TRACE(row.label);
        EXPECT_TRUE(ids.insert(row.id).second);
        EXPECT_TRUE(row.action);
        wxMenuItem* menuItem = bar->GetMenu(static_cast<size_t>(row.menu))->FindItem(row.id);
        ASSERT_TRUE(menuItem);
        if (!row.labelFor) { // the others follow the selection
            EXPECT_EQ(menuItem->GetItemLabel().BeforeFirst('\t'), row.label);
        }
        EXPECT_EQ(menuItem->GetKind(), row.kind);
    }
}

TEST_F(MainWindowTest, AboutInfo) {
    const wxAboutDialogInfo info = qvFlarewick::GetAboutInfo();
    EXPECT_EQ(info.GetName(), "Flarewick");
    EXPECT_EQ(info.GetVersion(), wxString("1.0 (") + __DATE__ + ")");
    EXPECT_TRUE(info.GetCopyright().Contains("Norvane"));
    // The year the program was built in, as the version's date says it.
    EXPECT_TRUE(info.GetCopyright().StartsWith(wxString("(C) ") + wxString(__DATE__).Right(4) + " ")) << info.GetCopyright();
    EXPECT_TRUE(info.GetCopyright().Contains("@"));
}

TEST_F(MainWindowTest, OpenSaveAndNewFollowThePath) {
    const wxString path = m_Dir.Write("trigger.txt", "trigger = poweron\naction = 1, stop\n");
    // A cancelled dialog changes nothing.
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileDialog("Load file", "", OpenStyle, ""));
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane");
    EXPECT_EQ(Triggers(), 0u);

    // The second argument is the path the dialog must propose, the last the path it answers with;
    // an empty answer cancels.
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileDialog("Load file", "", OpenStyle, path));
    EXPECT_EQ(m_Frame->GetCurrentPath(), path);
    // The title shows the file name without folder and extension: trigger.txt gives "trigger".
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane - trigger");
    EXPECT_EQ(Triggers(), 1u);

    // Save with a path writes at once, without a dialog.
    Command(wxID_SAVE);
    // The text is written anew from the tree, not copied: the lines read ended in LF, those saved
    // end in CR LF, and a blank line comes before the trigger.
    EXPECT_EQ(ReadBytes(path), "\r\ntrigger = poweron\r\naction = 1, stop\r\n");

    const wxString other = m_Dir.Path("other.txt");
    wxTEST_DIALOG(Command(wxID_SAVEAS), ExpectFileDialog("Save file as", path, SaveStyle, ""));
    EXPECT_EQ(m_Frame->GetCurrentPath(), path);
    wxTEST_DIALOG(Command(wxID_OPEN), ExpectFileDialog("Load file", path, OpenStyle, ""));
    wxTEST_DIALOG(Command(wxID_SAVEAS), ExpectFileDialog("Save file as", path, SaveStyle, other));
    EXPECT_EQ(m_Frame->GetCurrentPath(), other);
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane - other");
    EXPECT_EQ(ReadBytes(other), ReadBytes(path));

    // Nothing was edited since the last save, so New must go ahead without a question; a dialog
    // here would be an unexpected one.
    Command(wxID_NEW);
    EXPECT_EQ(m_Frame->GetCurrentPath(), "");
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane");
    EXPECT_EQ(Triggers(), 0u);
    EXPECT_EQ(m_Frame->GetTree()->GetItemType(m_Frame->GetTree()->GetRootItem()), 0);

    // After New, Save asks for a name and proposes trigger.txt.
    const wxString fresh = m_Dir.Path("fresh.txt");
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog("Save file", "trigger.txt", SaveStyle, ""));
    EXPECT_FALSE(wxFileExists(fresh));
    wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog("Save file", "trigger.txt", SaveStyle, fresh));
    // A tree without triggers is saved as an existing file of zero bytes.
    EXPECT_EQ(ReadBytes(fresh), "");
    EXPECT_EQ(m_Frame->GetCurrentPath(), fresh);
}

TEST_F(MainWindowTest, FailuresAreShownAndThePathStillFollows) {
    const wxString missing = m_Dir.Path("trigger.txt");
    // The path is taken over although the file could not be read, so title and path name what was
    // asked for.
    wxTEST_DIALOG(m_Frame->OpenFile(missing), ExpectMessage("Unable to find trigger file\nNo such file.", "Message"));
    EXPECT_EQ(m_Frame->GetCurrentPath(), missing);
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane - trigger");

    // The file was never read, so Save asks where, starting at its path.
    const wxString old = m_Dir.Write("trigger.txt", "old");
#ifndef _WIN32 // a folder's mode does not stop writing on Windows
    // The file itself stays writable, but nothing can be created or renamed in its folder. The
    // save must then report the failure and leave the old content whole.
    ASSERT_EQ(chmod(m_Dir.Dir().fn_str(), 0555), 0);
    if (access(m_Dir.Dir().fn_str(), W_OK) != 0) { // root writes anyway
        wxTEST_DIALOG(Command(wxID_SAVE), ExpectFileDialog("Save file as", missing, SaveStyle, old),
                      wxExpectModal<wxMessageDialog>(wxID_OK));
        EXPECT_EQ(ReadBytes(old), "old");
    }
    // The folder made below needs the write permission back.
    chmod(m_Dir.Dir().fn_str(), 0755);
#endif
    const wxString folder = m_Dir.Path("folder.txt");
    wxFileName::Mkdir(folder);
    // A folder cannot be written as a file, not even by root, so this failure is tested on every
    // platform.
    wxTEST_DIALOG(m_Frame->SaveFile(folder), wxExpectModal<wxMessageDialog>(wxID_OK));
    EXPECT_EQ(m_Frame->GetCurrentPath(), folder);
    EXPECT_EQ(m_Frame->GetTitle(), "Flarewick by Norvane - folder");
}

TEST_F(MainWindowTest, ExitClosesTheWindowWithoutAsking) {
    Command(wxID_EXIT);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(m_Frame));
    // The frame is already scheduled for destruction, so TearDown must leave it alone.
    m_Frame = nullptr;
}

TEST(StartUpTest, AFileArgumentIsOpened) {
    TempDir dir;
    dir.Write("trigger.txt", "trigger = close, 5\n");
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir.Dir()));
    wxArrayString args;
    args.push_back("trigger.txt");
    qvFlarewick* frame = qvShowMainWindow(args);
    // The old directory is back before the file is opened, which happens only after painting. The
    // relative argument must therefore have been resolved while the window was being shown.
    wxSetWorkingDirectory(cwd);
    for (const wxLongLong start = wxGetLocalTimeMillis();
         !frame->IsStarted() && wxGetLocalTimeMillis() - start < 5000;)
        Pump(); // the file opens once the window has been painted
    EXPECT_EQ(frame->GetCurrentPath(), dir.Path("trigger.txt"));
    EXPECT_EQ(frame->GetTitle(), "Flarewick by Norvane - trigger");
    qvTriggerTreeCtrl* tree = frame->GetTree();
    wxTreeItemIdValue cookie;
    EXPECT_EQ(tree->GetItemText(tree->GetFirstChild(tree->GetRootItem(), cookie)), "Contact 5 close");
    frame->Destroy();
    Pump();
}


// The editor's main prepares the heap for large files: the heap then asks for huge
// pages, and the C library still allocates and frees as ever.
#ifndef _WIN32 // the heap is prepared only where the C library is glibc
TEST(HeapTest, PreparedHeapAsksForHugePagesAndStillAllocates) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator owns the heap";
#else
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this kernel has no transparent huge pages to ask for";
    // As at the editor's start: tests before this one in the process may have left free
    // room at the heap's top, and then preparing it would not grow it.
    malloc_trim(0);
    qvPrepareHeap();
    std::vector<std::unique_ptr<char[]>> blocks;
    // About 60 MB in blocks small enough to come from the growing heap; very large blocks would
    // get mappings of their own and say nothing about it.
    for (int i = 0; i < 20000; ++i) {
        blocks.emplace_back(new char[3000]);
        // Writing the last byte makes the program really use the block up to its end.
        blocks.back()[2999] = 1;
    }
    blocks.clear();
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inHeap = false;
    bool advised = false;
    while (std::getline(maps, line)) {
        // A line with permissions starts a new mapping, and the lines after it describe that
        // mapping. The flag therefore has to be remembered from a header ending in "[heap]" until
        // its VmFlags line, where "hg" means huge pages were asked for.
        if (line.find(" rw-p ") != std::string::npos || line.find(" r--p ") != std::string::npos ||
            line.find(" r-xp ") != std::string::npos || line.find(" ---p ") != std::string::npos)
            inHeap = line.find("[heap]") != std::string::npos;
        else if (inHeap && line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos)
            advised = true;
    }
    EXPECT_TRUE(advised);
#endif
}
#endif

} // namespace
