/*
 * Opens one bad file after another in a real main window and checks what the user is left with:
 * the message boxes in their order, the tree and the current path. A good file is opened before
 * each of them, so that anything left over from it would show.
 */
#include "app/flarewick.h"
#include "app/flarewickapp.h"
#include "badfiles.h"
#include "guihelpers.h"
#include "tree/triggertreectrl.h"
#include "treehelpers.h"

namespace {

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
        // Either 0 or 1: with a file that does not open, the message about it comes first and this
        // is the index after it.
        const size_t reasonAt = expected.size(); // the reason's line varies with the case
        for (const BadFileReport& report : file.reports)
            expected.push_back(std::string(wxString::Format("Config File Error on Line %d:%d\n%s",
                                                            report.line, report.column, report.text)
                                               .utf8_str()) +
                               " | " + std::string(report.file.utf8_str()));
        MessageBoxRecorder boxes;
        frame->OpenFile(file.path);
        Pump();
        std::vector<std::string> shown;
        for (const auto& box : boxes.m_Boxes)
            shown.push_back(std::string(box.first.utf8_str()) + " | " + std::string(box.second.utf8_str()));
        // With no box shown, 1 <= 0 is false and the vector is not indexed.
        if (!file.opens && reasonAt <= shown.size()) {
            std::string& unable = shown[reasonAt - 1];
            EXPECT_NE(unable.find('\n'), std::string::npos) << "no reason given";
            unable = unable.substr(0, unable.find('\n'));
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(TreeShape(tree, tree->GetRootItem(), false), file.tree);
        // The path is the bad file's even when it could not be opened.
        EXPECT_EQ(frame->GetCurrentPath(), file.path);
    }
    // Destroy() only schedules the deletion of a top-level window; pumping events carries it out.
    frame->Destroy();
    Pump();
}

} // namespace
