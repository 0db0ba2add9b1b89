// The document's session: each transition sets everything of the document at once, so
// nothing of the one before stays behind (its bar, its questions, its copy).
#include "model/documentsession.h"
#include "testhelpers.h"

#include <memory>

#include <wx/filename.h>
#include <wx/utils.h>

namespace {

class SessionTest : public testing::Test {
protected:
    void SetUp() override {
        m_HadState = wxGetEnv("XDG_STATE_HOME", &m_OldState);
        wxSetEnv("XDG_STATE_HOME", m_State.Dir());
        // Made here: a copy's place is taken from the environment when it is made.
        m_Session = std::make_unique<qvDocumentSession>(4242);
        m_Session->SetHistoryDirty([this] { return m_Dirty; });
        m_Session->EnableRecovery(true);
    }
    void TearDown() override {
        if (m_HadState)
            wxSetEnv("XDG_STATE_HOME", m_OldState);
        else
            wxUnsetEnv("XDG_STATE_HOME");
    }
    // Reads `path` into the session as the editor's tree does; false when it cannot be read.
    bool Open(const wxString& path) {
        return m_Session->Load(path, [](qvLoadEvent, std::unique_ptr<qvObject>, int) {});
    }
    std::vector<qvSaveQuestion::Kind> Questions(const wxString& path) const {
        std::vector<qvSaveQuestion::Kind> kinds;
        for (const qvSaveQuestion& question : m_Session->GetSaveQuestions(path))
            kinds.push_back(question.kind);
        return kinds;
    }
    // Nothing of a document before: no file, no findings, no questions, no copy.
    void ExpectFresh(const wxString& path) {
        EXPECT_EQ(m_Session->GetPath(), path);
        EXPECT_EQ(m_Session->GetFindingsSummary(), "");
        EXPECT_EQ(m_Session->GetFindingsText(), "");
        EXPECT_FALSE(m_Session->IsRecovered());
        EXPECT_FALSE(m_Session->IsLoadStopped());
        EXPECT_FALSE(m_Session->IsAskingBeforeSave());
        EXPECT_FALSE(m_Session->IsModified());
        EXPECT_FALSE(m_Session->IsChangedOnDisk());
        EXPECT_EQ(m_Session->GetRecoveryFailure(), "");
        EXPECT_FALSE(wxFileName::FileExists(m_Session->GetRecoveryFile().GetTextPath()));
    }

    TempDir m_Dir;
    TempDir m_State;
    wxString m_OldState;
    bool m_HadState = false;
    bool m_Dirty = false;
    std::unique_ptr<qvDocumentSession> m_Session;
};

const char Lossy[] = "speed = 3\ntrigger = poweron\naction = 1, stop\n";
const char Stopped[] = "trigger = poweron\naction = 1, stop\ntri%gger = poweron\ntrigger = poweron\n";

TEST_F(SessionTest, EachTransitionLeavesNothingOfTheDocumentBefore) {
    const wxString lossy = m_Dir.Write("lossy.txt", Lossy);
    ASSERT_TRUE(Open(lossy));
    EXPECT_EQ(m_Session->GetFindingsSummary(), "Saving will change this file: 1 line is dropped.");
    EXPECT_TRUE(m_Session->IsAskingBeforeSave());
    EXPECT_EQ(Questions(lossy), std::vector<qvSaveQuestion::Kind>{qvSaveQuestion::DropsLines});
    EXPECT_TRUE(Questions(m_Dir.Path("other.txt")).empty()); // another file loses nothing
    EXPECT_EQ(m_Session->GetLoadedRecords().size(), 2u);
    EXPECT_EQ(m_Session->GetLoadedRecords()[0].line, 2);
    EXPECT_EQ(m_Session->GetLoadedRecords()[0].findingsBefore, 1u);

    // An edit leaves a copy; New takes everything away, the copy too.
    m_Dirty = true;
    m_Session->Edited();
    EXPECT_TRUE(m_Session->WantsRecoveryTimer());
    EXPECT_TRUE(m_Session->IsRecoveryDue());
    ASSERT_TRUE(m_Session->WriteRecovery("trigger = poweron\r\n"));
    EXPECT_TRUE(wxFileName::FileExists(m_Session->GetRecoveryFile().GetTextPath()));
    const uint64_t version = m_Session->GetPlacesVersion();
    m_Dirty = false;
    m_Session->New();
    ExpectFresh("");
    EXPECT_TRUE(m_Session->GetLoadedRecords().empty());
    EXPECT_NE(m_Session->GetPlacesVersion(), version);
    EXPECT_EQ(m_Session->GetName(), "Untitled");

    // Recover, one transition: the records of the copy, without load places, and the
    // guards of the file come back with it; modified with no history. The copy is never
    // the document's file.
    const wxString stopped = m_Dir.Write("trigger.txt", Stopped);
    ASSERT_TRUE(Open(stopped));
    EXPECT_TRUE(m_Session->IsLoadStopped());
    const qvRecoveryInfo info = m_Session->GetRecoveryInfo();
    m_Session->New();
    const wxString copy = m_Dir.Write("copy.txt", "\r\ntrigger = poweron\r\naction = 1, stop\r\n");
    std::vector<int> places;
    ASSERT_TRUE(m_Session->Recover(copy, info, [&](qvLoadEvent, std::unique_ptr<qvObject> record, int place) {
        if (record)
            places.push_back(place);
    }));
    EXPECT_EQ(places, (std::vector<int>{-1, -1}));
    EXPECT_EQ(m_Session->GetLoadedPath(), stopped);
    EXPECT_TRUE(m_Session->IsModified());
    EXPECT_TRUE(m_Session->IsRecovered());
    EXPECT_TRUE(m_Session->IsLoadStopped());
    EXPECT_EQ(m_Session->GetPath(), stopped);
    EXPECT_EQ(m_Session->GetName(), "trigger");
    EXPECT_TRUE(m_Session->GetLoadedRecords().empty()); // the records came from the copy
    EXPECT_EQ(m_Session->GetFindingsSummary(),
              "Only lines 1-2 of this file could be read: saving will drop the rest, 2 lines.");
    EXPECT_EQ(Questions(stopped), std::vector<qvSaveQuestion::Kind>{qvSaveQuestion::LoadStopped});

    // Saved: the file is what was written; each record stands at its saved line.
    m_Session->Saved(stopped, {2, 3});
    ExpectFresh(stopped);
    EXPECT_EQ(m_Session->GetLoadedPath(), stopped);
    ASSERT_EQ(m_Session->GetLoadedRecords().size(), 2u);
    EXPECT_EQ(m_Session->GetLoadedRecords()[1].line, 3);

    // A copy that cannot be read leaves a new document, not one of the copy.
    const auto none = [](qvLoadEvent, std::unique_ptr<qvObject>, int) {};
    EXPECT_FALSE(m_Session->Recover(m_Dir.Path("gone.txt"), info, none));
    ExpectFresh("");
    EXPECT_FALSE(m_Session->IsModified());

    // A file that cannot be read: Save must not write over it, so it has no loaded path.
    const wxString missing = m_Dir.Path("missing.txt");
    EXPECT_FALSE(Open(missing));
    EXPECT_TRUE(m_Session->IsOpenFailed());
    EXPECT_EQ(m_Session->GetPath(), missing);
    EXPECT_EQ(m_Session->GetLoadedPath(), "");
    EXPECT_TRUE(m_Session->GetRecoveryInfo().openFailed);
}

TEST_F(SessionTest, AFileChangedOnDiskIsAskedAboutUntilTheNextReadOrWrite) {
    const wxString path = m_Dir.Write("trigger.txt", "trigger = poweron\r\naction = 1, stop\r\n");
    ASSERT_TRUE(Open(path));
    EXPECT_TRUE(Questions(path).empty());
    m_Dir.Write("trigger.txt", "trigger = poweron\r\naction = 2, stop\r\n\r\n");
    EXPECT_TRUE(m_Session->IsChangedOnDisk());
    EXPECT_EQ(Questions(path), std::vector<qvSaveQuestion::Kind>{qvSaveQuestion::ChangedOnDisk});
    // A recovery copy keeps the file as it was read: the change is still seen after Recover.
    const qvRecoveryInfo info = m_Session->GetRecoveryInfo();
    m_Session->New();
    m_Session->Recovered(info);
    EXPECT_TRUE(m_Session->IsChangedOnDisk());
    m_Session->Saved(path, {});
    EXPECT_FALSE(m_Session->IsChangedOnDisk());
    EXPECT_TRUE(Questions(path).empty());
}

TEST_F(SessionTest, ACopyThatCannotBeWrittenIsSaidUntilOneIsOrTheDocumentChanges) {
    const wxString blocker = m_State.Write("flarewick", "a file where the folder goes");
    m_Dirty = true;
    m_Session->Edited();
    EXPECT_FALSE(m_Session->WriteRecovery("trigger = poweron\r\n"));
    EXPECT_NE(m_Session->GetRecoveryFailure(), "");
    EXPECT_TRUE(m_Session->IsRecoveryDue());
    wxRemoveFile(blocker);
    EXPECT_TRUE(m_Session->WriteRecovery("trigger = poweron\r\n"));
    EXPECT_EQ(m_Session->GetRecoveryFailure(), "");
    EXPECT_FALSE(m_Session->IsRecoveryDue());
    // Back at the saved state (undo to it): the copy goes.
    m_Dirty = false;
    m_Session->Edited();
    EXPECT_FALSE(m_Session->WantsRecoveryTimer());
    EXPECT_FALSE(wxFileName::FileExists(m_Session->GetRecoveryFile().GetTextPath()));
}

} // namespace
