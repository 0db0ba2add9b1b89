/*
 * Measures how far two colours stand apart and uses the result to keep text readable on tinted
 * fields. Channels are made linear and weighted into a luminance, and two luminances give a
 * contrast ratio. The choosers hold that ratio against 4.5 and fall back on black or white.
 */
#include "app/colours.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(unsigned char channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const wxColour& colour) {
    return 0.2126 * Linear(colour.Red()) + 0.7152 * Linear(colour.Green()) + 0.0722 * Linear(colour.Blue());
}

} // namespace

double qvContrast(const wxColour& a, const wxColour& b) {
    const double x = Luminance(a);
    const double y = Luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Each channel is mixed and rounded by itself: 255 with a quarter of 40 gives 201.25, so 201. A
// share outside 0 to 1 could leave the range of a byte.
wxColour qvMix(const wxColour& a, const wxColour& b, double share) {
    auto mix = [share](unsigned char x, unsigned char y) {
        return static_cast<unsigned char>(std::lround(x + (y - x) * share));
    };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

wxColour qvReadableOn(const wxColour& background, const wxColour& preferred) {
    if (qvContrast(background, preferred) >= 4.5)
        return preferred;
    const wxColour black(0, 0, 0), white(255, 255, 255);
    return qvContrast(background, black) >= qvContrast(background, white) ? black : white;
}

wxColour qvReadableTint(const wxColour& colour, const wxColour& background) {
    const wxColour black(0, 0, 0), white(255, 255, 255);
    const wxColour& towards = qvContrast(background, black) >= qvContrast(background, white) ? black : white;
    // Starting at 0 returns a colour that is already readable unchanged; steps of 5 percent then
    // stop at the first mix that reaches 4.5.
    for (int percent = 0; percent <= 100; percent += 5) {
        const wxColour mixed = qvMix(colour, towards, percent / 100.0);
        if (qvContrast(mixed, background) >= 4.5)
            return mixed;
    }
    return towards;
}

qvTint qvNoMatchTint(const wxColour& window, const wxColour& text) {
    // A quarter of red: pink on a light field, a dark red on a dark one.
    const wxColour background = qvMix(window, wxColour(230, 40, 40), 0.25);
    return {background, qvReadableOn(background, text)};
}
