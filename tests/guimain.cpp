// Test main for the GUI layers: a real application object and event loop under X.
#include "model/recoveryfile.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Registered first, so it only sees the dialogs that no test expectation took: such a
// dialog fails the test instead of waiting for a user.
class UnexpectedDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        const auto* message = wxDynamicCast(dialog, wxMessageDialog);
        ADD_FAILURE() << "unexpected modal dialog " << dialog->GetClassInfo()->GetClassName() << " \""
                      << dialog->GetTitle().utf8_str() << "\""
                      << (message ? ": " + std::string(message->GetMessage().utf8_str()) : std::string());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// A window a test destroyed leaves its recovery copy, as a crash would: it goes before the
// next test, whose window would offer it. Copies a window still holds stay.
class DiscardLeftCopies : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        for (const qvRecoveryFile::Leftover& leftover : qvRecoveryFile::FindLeftovers())
            qvRecoveryFile::Discard(leftover);
    }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // discovery needs no display

#ifndef _WIN32 // Windows names these folders after the program: see below
    // Recovery files of the tests go to a folder of their own, never the user's.
    char stateHome[] = "/tmp/flarewick-test-state-XXXXXX";
    if (mkdtemp(stateHome))
        setenv("XDG_STATE_HOME", stateHome, 1);
    char configHome[] = "/tmp/flarewick-test-config-XXXXXX"; // and the settings too
    if (mkdtemp(configHome))
        setenv("XDG_CONFIG_HOME", configHome, 1);
#endif

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fputs("GUI tests need a display: run them under xvfb-run (./test.sh does)\n", stderr);
        return 2;
    }
    wxSetAssertHandler(FailOnAssert);
#ifdef _WIN32
    // Windows keeps the settings in the registry and the recovery copies in the local
    // application data, both under the program's name: one of this run's own keeps runs
    // apart, as the folders above do elsewhere (a copy left by one is not offered to the next).
    wxTheApp->SetAppName(
        wxString::Format("flarewick-test-%lu-%lld", wxGetProcessId(), wxGetUTCTimeMillis().GetValue()));
#endif
    UnexpectedDialogHook unexpected;
    unexpected.Register();
    testing::UnitTest::GetInstance()->listeners().Append(new DiscardLeftCopies);
    wxTheApp->CallOnInit();
    int result;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
    }
    unexpected.Unregister();
#ifdef _WIN32
    if (wxConfigBase* config = wxConfigBase::Get(false))
        config->DeleteAll();
    const wxString folder = wxStandardPaths::Get().GetUserLocalDataDir();
    if (wxFileName::DirExists(folder))
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
#endif
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
