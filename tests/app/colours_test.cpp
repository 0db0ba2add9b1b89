// The colours the editor picks stay readable in a light and a dark theme.
#include "app/colours.h"

#include <gtest/gtest.h>

namespace {

struct Theme {
    const char* name;
    wxColour window, text;
};
const Theme Themes[] = {
    {"light (Adwaita)", wxColour(255, 255, 255), wxColour(46, 52, 54)},
    {"dark (Adwaita:dark)", wxColour(45, 45, 45), wxColour(255, 255, 255)},
    {"dark, grey text", wxColour(36, 36, 36), wxColour(204, 204, 204)},
    {"high contrast", wxColour(0, 0, 0), wxColour(255, 255, 0)},
};

TEST(ColoursTest, TheFindFieldsNoMatchTintIsRedAndReadable) {
    for (const Theme& theme : Themes) {
        SCOPED_TRACE(theme.name);
        const qvTint tint = qvNoMatchTint(theme.window, theme.text);
        EXPECT_GE(qvContrast(tint.background, tint.text), 4.5);
        EXPECT_GT(tint.background.Red(), tint.background.Green()); // still reads as red
        EXPECT_NE(tint.background, theme.window);
    }
    // Simulate's outcomes keep their hue and read on the list in every theme.
    for (const Theme& theme : Themes) {
        SCOPED_TRACE(theme.name);
        const wxColour green = qvReadableTint(wxColour(0x1B, 0x7A, 0x2E), theme.window);
        const wxColour red = qvReadableTint(wxColour(0xB0, 0x1E, 0x1E), theme.window);
        EXPECT_GE(qvContrast(green, theme.window), 4.5);
        EXPECT_GE(qvContrast(red, theme.window), 4.5);
        EXPECT_GT(green.Green(), green.Red());
        EXPECT_GT(red.Red(), red.Green());
    }
    // The contrast as defined: black on white is 21:1, a colour on itself 1:1.
    EXPECT_DOUBLE_EQ(qvContrast(wxColour(0, 0, 0), wxColour(255, 255, 255)), 21.0);
    EXPECT_DOUBLE_EQ(qvContrast(wxColour(120, 30, 200), wxColour(120, 30, 200)), 1.0);
}

} // namespace
