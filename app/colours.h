#pragma once

#include <wx/colour.h>

// The colours the editor tints or draws with come from the system's, mixed where a tint
// is needed, so that a dark theme stays as readable as a light one.

// The contrast ratio of two colours as the accessibility guidelines define it (1 to 21).
double qvContrast(const wxColour& a, const wxColour& b);
// `a` with `share` (0 to 1) of `b` mixed in.
wxColour qvMix(const wxColour& a, const wxColour& b, double share);
// `preferred` where it stands out from `background` at least 4.5:1, else black or white,
// whichever stands out more.
wxColour qvReadableOn(const wxColour& background, const wxColour& preferred);

// `colour` where it stands out from `background` at least 4.5:1, else mixed towards black
// or white (whichever stands out more) just far enough: its hue kept, its text readable.
wxColour qvReadableTint(const wxColour& colour, const wxColour& background);

// A background with the text to write on it.
struct qvTint {
    wxColour background;
    wxColour text;
};
// The find field when no title holds its text: its background tinted red, its text
// readable on it; from the field's own colours (window, text).
qvTint qvNoMatchTint(const wxColour& window, const wxColour& text);
