#include "app/flarewick.h"
#include "app/flarewickapp.h"
#include "badfiles.h"
#include "guihelpers.h"
#include "tree/triggertreectrl.h"

#include <wx/modalhook.h>

namespace {

// Answers every message box with OK and keeps what it said; any other dialog fails.
class BoxRecorder : public wxModalDialogHook {
public:
    BoxRecorder() { Register(); }
    ~BoxRecorder() override { Unregister(); }

    // "caption | message" per box.
    std::vector<std::string> m_Boxes;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (!box) {
            ADD_FAILURE() << "unexpected dialog " << dialog->GetTitle().utf8_str();
            return wxID_CANCEL;
        }
        EXPECT_EQ(box->GetMessageDialogStyle() & (wxOK | wxCANCEL | wxYES_NO), wxOK);
        m_Boxes.push_back(std::string(box->GetTitle().utf8_str()) + " | " +
                          std::string(box->GetMessage().utf8_str()));
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

std::string TreeText(wxTreeCtrl* tree, wxTreeItemId parent, int depth) {
    std::string text;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        text += std::string(depth * 2, ' ') + std::string(tree->GetItemText(child).utf8_str()) + "\n";
        text += TreeText(tree, child, depth + 1);
    }
    return text;
}

TEST(BadFilesTest, TheEditorSaysWhatIsWrongAndShowsWhatCouldBeRead) {
    TempDir dir;
    qvFlarewick* frame = qvShowMainWindow(wxArrayString());
    Pump();
    qvTriggerTreeCtrl* tree = frame->GetTree();
    for (const BadFile& file : MakeBadFiles(dir)) {
        SCOPED_TRACE(file.name);
        // Something from the file before is replaced in every case.
        frame->OpenFile(dir.Write("previous.txt", "trigger = dmx_on, 1\n"));
        ASSERT_EQ(tree->GetCount(), 3u);

        std::vector<std::string> expected;
        if (!file.opens)
            expected.push_back("Message | Unable to find trigger file");
        for (const BadFileReport& report : file.reports)
            expected.push_back(std::string(wxString::Format("Config File Error on Line %d:%d\n%s",
                                                            report.line, report.column, report.text)
                                               .utf8_str()) +
                               " | " + std::string(report.file.utf8_str()));
        BoxRecorder boxes;
        frame->OpenFile(file.path);
        Pump();
        EXPECT_EQ(boxes.m_Boxes, expected);
        EXPECT_EQ(TreeText(tree, tree->GetRootItem(), 0), file.tree);
        EXPECT_EQ(frame->GetCurrentPath(), file.path);
    }
    frame->Destroy();
    Pump();
}

} // namespace
