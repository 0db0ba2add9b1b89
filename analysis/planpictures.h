#pragma once

#include "analysis/schedule.h"
#include "analysis/timeline.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The schedule window's Week and Playbacks pictures worked out once, without the GUI, as
// plain shapes (rectangles, lines, texts and a triangle, with their places and colours):
// what the window, a printout and the SVG of the tool and the export all draw.

// A colour of a picture: a fixed one, or one of the desktop's (the window takes them from
// the system so that a dark theme stays readable; paper and SVG from a light scheme),
// mixed with the background where a tint is needed.
struct qvPictureColour {
    enum Role : uint8_t { Rgb, Window, Text, GrayText, Face };
    Role role = Rgb;
    uint32_t rgb = 0;  // 0xRRGGBB, for Rgb
    int percent = 100; // of the colour; the rest is the Window colour

    static qvPictureColour Of(uint32_t rgb, int percent = 100) { return {Rgb, rgb, percent}; }
    static qvPictureColour Of(Role role) { return {role, 0, 100}; }
};

// The desktop's colours as a picture is drawn with them.
struct qvPictureScheme {
    uint32_t window = 0xFFFFFF;
    uint32_t text = 0x000000;
    uint32_t grayText = 0x6D6D6D;
    uint32_t face = 0xEFEFEF;

    uint32_t Resolve(const qvPictureColour& colour) const;
};

struct qvShape {
    enum Kind : uint8_t { Rect, Line, Text, Triangle };
    enum FillStyle : uint8_t {
        NoFill,
        Solid,
        Hatch
    }; // Hatch: lines rising to the right, as the toolkit's BDIAGONAL
    enum StrokeStyle : uint8_t { NoStroke, SolidStroke, DotStroke };
    Kind kind = Rect;
    // Rect: the pixels from (x, y), w by h; Line: from (x, y) to (x2, y2), the last pixel
    // left out as the toolkit draws it; Text: its top left; Triangle: (x, y), (x2, y2), (x3, y3).
    int x = 0, y = 0, w = 0, h = 0;
    int x2 = 0, y2 = 0, x3 = 0, y3 = 0;
    FillStyle fill = NoFill;
    qvPictureColour fillColour;
    StrokeStyle stroke = NoStroke;
    qvPictureColour strokeColour;
    int strokeWidth = 1;
    wxString text;              // Text
    qvPictureColour textColour; // Text
};

struct qvPicture {
    int width = 0;
    int height = 0;
    int fontSize = 13;           // px, of every text
    wxString title;              // what it shows, for a reader that cannot see it
    std::vector<qvShape> shapes; // in drawing order
};

// How wide a text is drawn, and how high a line of it: the caller's font (a device
// context's), or qvPictureFont's estimate of a sans-serif font (Liberation Sans, Arial
// and Helvetica share these widths), which the SVG names.
struct qvPictureFont {
    int size = 13;                             // px
    std::function<int(const wxString&)> width; // empty: the estimate
    int height = 0;                            // of a line; 0: the estimate

    int Width(const wxString& text) const;
    int Height() const;
};
// The estimate of `text`'s width in a sans-serif font of `size` px.
int qvTextWidthEstimate(const wxString& text, int size, bool bold = false);

// The words of the pictures, the English ones by default; the editor gives its catalog's.
struct qvPictureWords {
    wxString fires = "fires";
    wxString armed = "armed";
    wxString now = "now";
    std::function<wxString(int)> more = [](int count) { return wxString::Format("and %d more", count); };
    wxString running = "running";
    wxString looping = "looping";
    wxString loaded = "loaded";
    wxString held = "held";
    wxString cut = "a power cut would leave another state";
    std::function<wxString(int)> show = [](int show) { return wxString::Format("show %d", show); };
    std::function<wxString(int)> playback = [](int playback) {
        return wxString::Format("Playback %d", playback);
    };
    wxString noLanes = "No clock or power-on trigger acts on a playback.";
    wxString week = "The week"; // the pictures' titles
    wxString playbacks = "The playbacks";
};

// The colour of a trigger's marks, bands and rows, from its title: the same wherever the
// trigger stands in the file, and never one that reads as an error (no red or orange).
uint32_t qvTriggerRgb(const wxString& title);
// The colour of a show's bars: the same show has the same colour in every lane, and no show
// gets red, which marks where a power cut would leave another state.
uint32_t qvShowRgb(int show);
// Now stands out from every trigger's colour; the power cut's band is red.
constexpr uint32_t qvNowRgb = 0xE8590C;
constexpr uint32_t qvCutRgb = 0xD32F2F;
// The faint lines between the labelled ones.
constexpr uint32_t qvFaintLineRgb = 0xE4E4E4;

// The Week picture: seven days side by side, 00:00 at the top to 24:00 at the bottom, a
// mark for each firing, a light band where a trigger of another event is armed, a line for
// now and a legend.
struct qvWeekPictureData {
    qvMoment first;
    const qvScheduleIndex* firings = nullptr; // of the seven days from `first`
    const qvArmedIndex* armed = nullptr;
    int listed = 7;      // days from this one on are shaded
    bool hasNow = false; // a line for now, where it is in the week
    qvMoment now;
    std::function<wxString(size_t)> title;  // a trigger's, by its position
    std::function<uint32_t(size_t)> colour; // empty: qvTriggerRgb of its title
    int legendRows = 2;
    int scale = 1; // device pixels per pixel of the layout (the window's FromDIP)
    qvPictureFont font;
    qvPictureWords words;
};
// Laid out in a client area of `width` x `height`.
qvPicture qvWeekPicture(const qvWeekPictureData& data, int width, int height);
// The height the window asks for at its best size, with `hourHeight` pixels an hour.
int qvWeekPictureHeight(const qvWeekPictureData& data, int hourHeight = 10);

// The Playbacks picture: a lane per playback over the span, the scheduled state as bars in
// its show's colour (running solid, looping hatched, loaded light, held outlined with dots),
// a red band under every stretch where a power cut would leave another state, and a legend.
struct qvPlaybacksPictureData {
    qvMoment first;
    int days = 0;
    const std::vector<qvPlaybackTimeline>* lanes = nullptr;
    wxString message; // drawn instead where not empty (a span with too many changes)
    int scale = 1;
    qvPictureFont font;
    qvPictureWords words;
};
// Laid out in a client area of `width` x `height`; a taller picture where the lanes need
// more room than that (the window scrolls there).
qvPicture qvPlaybacksPicture(const qvPlaybacksPictureData& data, int width, int height);
// The client height at which each lane is `laneHeight` high (at most the window's largest).
int qvPlaybacksPictureHeight(const qvPlaybacksPictureData& data, int width, int laneHeight = 40);

// The picture as SVG text (UTF-8), self-contained, in `scheme`'s colours.
std::string qvPictureSvg(const qvPicture& picture, const qvPictureScheme& scheme = qvPictureScheme());
// A code point (not a surrogate) as UTF-8, one at a time: the plan's writers look at each.
void qvAppendCodePoint(std::string& out, uint32_t code);
// Text for XML and HTML: the special characters as entities, what XML cannot hold as U+FFFD.
void qvAppendXml(std::string& out, const wxString& text);
