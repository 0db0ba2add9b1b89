#pragma once

#include "analysis/planpictures.h"
#include "analysis/showplan.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

// The show plan on pages: the page sizes and margins, and every line, box and picture of
// every page with its place, worked out once here. The editor's printout draws these pages
// on its device context, and the HTML export writes them, so that both have the same pages,
// the same page breaks (no row cut across a page), the file's name and page numbers in
// every footer, and black text on white that reads without colour.

struct qvPageFormat {
    const char* name; // "A4", "Letter"
    double widthMm;
    double heightMm;
    double marginMm; // on every side; the footer stands in the bottom one
};
const qvPageFormat& qvPageA4();
const qvPageFormat& qvPageLetter();
// "A4" or "Letter" (any case); false for another name.
bool qvPageFormatByName(const wxString& name, qvPageFormat& format);

// Sizes on a page are CSS pixels, 96 to the inch: a printout scales them to its resolution.
constexpr double qvPagePixelsPerMm = 96.0 / 25.4;

// One thing drawn on a page.
struct qvPageItem {
    enum Kind { Text, Box, Picture };
    enum Style { Title, Heading, Subheading, Body, Bold, Small };
    Kind kind = Text;
    int x = 0, y = 0; // top left, on the page
    int w = 0, h = 0; // a Box's and a Picture's size; a Text's width as measured
    Style style = Body;
    bool grey = false;  // a label: dark grey
    wxString text;      // a Text: one line, never wrapped again
    size_t picture = 0; // a Picture: its index in qvPlanPages::pictures
};

struct qvPlanPage {
    std::vector<qvPageItem> items; // the body's, then the footer's
};

// The font size of each style, in pixels, and whether it is bold.
int qvPageFontSize(qvPageItem::Style style);
bool qvPageFontBold(qvPageItem::Style style);
// A line's height in a style.
int qvPageLineHeight(qvPageItem::Style style);

// How wide a text is in a style: a device context's measure, or the estimate of a sans-serif
// font (the fonts the HTML names share its widths).
using qvPageMeasure = std::function<int(const wxString& text, int size, bool bold)>;

struct qvPlanPages {
    qvPageFormat format;
    int width = 0; // of a page
    int height = 0;
    int margin = 0;
    std::vector<qvPicture> pictures; // the Week and Playbacks pictures
    std::vector<qvPlanPage> pages;
};

// The plan laid out on pages of `format`. With `words`, the pictures' words (the editor's
// catalog); `progress` may cancel (then no pages).
qvPlanPages qvLayOutPlan(const qvShowPlan& plan, const qvPageFormat& format,
                         const qvPageMeasure& measure = {}, const qvPictureWords& words = qvPictureWords(),
                         const qvPlanProgress& progress = {});

// The pages as one self-contained HTML document: the pictures inline as SVG, a style sheet
// that prints each page on a sheet of its format, nothing beside it.
std::string qvPlanPagesHtml(const qvPlanPages& pages, const wxString& title);
// The plan's HTML on pages of `format`, as `triggertool plan --format html` writes it.
std::string qvPlanHtml(const qvShowPlan& plan, const qvPageFormat& format = qvPageA4(),
                       const qvPlanProgress& progress = {});
