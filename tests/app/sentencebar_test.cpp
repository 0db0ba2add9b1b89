// The bar under the buttons and the tree's tooltips: what the selected trigger does in
// plain words, following the selection, edits and undo; the open file's folder.
#include "app/sentencebar.h"
#include "editorfixture.h"
#include "guihelpers.h"
#include "testhelpers.h"

#include <wx/filename.h>
#include <wx/uiaction.h>

#include <chrono>

namespace {

class SentenceBarTest : public EditorTest {
protected:
    qvSentenceBar* Bar() { return static_cast<qvSentenceBar*>(m_Frame->GetStatusBar()); }
};

const char Doors[] = "// Doors\n"
                     "trigger = close, 1\n"
                     "condition = weekday, mo, tu, we, th, fr\n"
                     "condition = hour, 9, 16\n"
                     "action = 3, start, 3\n"
                     "trigger = qm370_rv, 1\n"
                     "action = 2, restart\n";

TEST_F(SentenceBarTest, SaysWhatTheSelectionDoesAndFollowsEditsAndUndo) {
    Open(Doors);
    EXPECT_EQ(Bar()->GetFolder(), m_Dir.Dir());
    EXPECT_EQ(Bar()->GetSentence(), "");
    m_Tree->SelectItem(Trigger(0));
    const wxString doors = "When contact 1 closes, Monday to Friday from 9:00 to 16:59: start show 3 on playback 3.";
    EXPECT_EQ(Bar()->GetSentence(), doors);
    m_Tree->SelectItem(Condition(0, 1));
    EXPECT_EQ(Bar()->GetSentence(), "From 9:00 to 16:59");
    m_Tree->SelectItem(Child(Trigger(0), 1)); // "Actions": the trigger's words
    EXPECT_EQ(Bar()->GetSentence(), doors);

    // The second trigger moved up: the selection goes with it, and so do the words.
    m_Tree->SelectItem(Trigger(1));
    EXPECT_EQ(Bar()->GetSentence(), "When panel button 1 is pressed: restart playback 2.");
    Button(ID_BUTTON_UP);
    EXPECT_EQ(m_Tree->GetItemText(m_Tree->GetSelection()), "QM370RV button '1'");
    EXPECT_EQ(Bar()->GetSentence(), "When panel button 1 is pressed: restart playback 2.");
    // An edit of the selected record shows at once, and so does its undo.
    m_Tree->SelectItem(Trigger(1));
    ASSERT_EQ(Bar()->GetSentence(), doors);
    wxTEST_DIALOG(Button(ID_BUTTON_EDIT), Answer<qvTriggerWizard>(TRIGGER_POWER_ON));
    EXPECT_EQ(Bar()->GetSentence(), "At power-on, Monday to Friday from 9:00 to 16:59: start show 3 on playback 3.");
    Command(wxID_UNDO);
    EXPECT_EQ(Bar()->GetSentence(), doors);

    Command(wxID_UNDO); // back as the file was read: New asks nothing
    Command(wxID_NEW);
    EXPECT_EQ(Bar()->GetFolder(), "");
    EXPECT_EQ(Bar()->GetSentence(), "");
}

// The pointer resting on an item shows its words as the tree's tooltip (Windows' own tree
// shows them as its item's tip, which the window does not keep).
TEST_F(SentenceBarTest, AnItemsTooltipSaysWhatItDoes) {
    Open(Doors);
    EXPECT_EQ(Bar()->SentenceOf(Condition(0, 0)), "Monday to Friday");
#ifndef __WXMSW__
    m_Frame->Raise();
    Pump();
    wxRect row;
    ASSERT_TRUE(m_Tree->GetBoundingRect(Trigger(1), row, true));
    wxUIActionSimulator mouse;
    mouse.MouseMove(m_Tree->ClientToScreen(row.GetPosition() + wxPoint(5, row.GetHeight() / 2)));
    const auto start = std::chrono::steady_clock::now();
    while (m_Tree->GetToolTipText().empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        Pump();
    EXPECT_EQ(m_Tree->GetToolTipText(), "When panel button 1 is pressed: restart playback 2.");
#endif
}

} // namespace
