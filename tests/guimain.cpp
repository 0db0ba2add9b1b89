// Test main for the GUI layers: a real application object and event loop under X.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/modalhook.h>

#include <cstdio>
#include <cstdlib>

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
        ADD_FAILURE() << "unexpected modal dialog " << dialog->GetClassInfo()->GetClassName() << " \""
                      << dialog->GetTitle().utf8_str() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // discovery needs no display

#ifndef _WIN32 // Windows keeps these in AppData and the registry: the tests' Wine prefix is their own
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
    UnexpectedDialogHook unexpected;
    unexpected.Register();
    wxTheApp->CallOnInit();
    int result;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
    }
    unexpected.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
