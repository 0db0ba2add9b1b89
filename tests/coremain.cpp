// Test main for the layers that need no display.
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>
#include <wx/init.h>

namespace {

// Turns a wx assertion into a non-fatal failure at the asserting line: the test fails but keeps
// running.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

} // namespace

int main(int argc, char** argv) {
    // Goes first because it takes GoogleTest's own flags out of argc and argv before wx sees them.
    testing::InitGoogleTest(&argc, argv);
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 2;
    wxSetAssertHandler(FailOnAssert);
    return RUN_ALL_TESTS();
}
