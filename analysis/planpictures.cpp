/*
 * Builds two pictures, a week of firings and a timeline of playbacks, as flat lists of shapes in
 * whole pixels, and writes such a list as SVG text. A picture function settles its places from the
 * font's measured widths and the scale, then appends shapes from back to front, since a later
 * shape covers an earlier one. Colours stay roles, RGB values and percentages in the shapes until
 * qvPictureScheme::Resolve makes them plain RGB at output. The timeline's height function and its
 * drawing function both build a PlaybacksLayout, so that they agree on rows and heights.
 */
#include "analysis/planpictures.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace {

// Dark enough to show on a light background as a thin mark, light enough as a band's
// tint; no red or orange, which read as errors and warnings (and red is the power cut's).
const uint32_t Palette[] = {0x1F5FBF, 0x2E8B57, 0x7B3FA0, 0x00868B, 0x3949AB, 0x5F7F1F, 0x8E24AA, 0x4F6D7A};
// Both colour functions take a remainder by this, so adding or removing a colour can move existing
// triggers and shows to other colours.
const size_t PaletteSize = sizeof Palette / sizeof Palette[0];

// Indexed by month - 1: the calendar functions count months from 1.
const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed directly by what qvWeekday returns, so Sunday has to be 0 there.
const char* const DayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// An int: a product with a pixel size or a number of days is widened to long long first, since
// 86400 times 24856 already passes a 32-bit int.
const int SecondsPerDay = 86400;
const int MaxLanes = 4; // armed bands side by side in a day; more share lanes

// Widths of the printable ASCII characters in thousandths of the font's size, as Arial,
// Helvetica and Liberation Sans have them.
const short AsciiWidths[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333,  278, 278, 556, 556, 556,
    556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, 1015, 667, 667, 722, 722, 667,
    611, 778, 722, 278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667,  611, 722, 667, 944, 667,
    667, 611, 278, 278, 278, 469, 556, 333, 556, 556, 500, 556, 556, 278,  556, 556, 222, 222, 500,
    222, 833, 556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500,  500, 334, 260, 334, 584};

// The cast keeps the low eight bits, so the shift alone picks the channel: 0x1F5FBF shifted by 8
// gives 0x5F.
uint8_t Channel(uint32_t rgb, int shift) {
    return static_cast<uint8_t>(rgb >> shift);
}

// Sets no stroke; a caller that wants an outline adds it to the returned shape, as DrawBar does.
qvShape RectShape(int x, int y, int w, int h, const qvPictureColour& fill) {
    qvShape shape;
    shape.kind = qvShape::Rect;
    shape.x = x;
    shape.y = y;
    shape.w = w;
    shape.h = h;
    shape.fill = qvShape::Solid;
    shape.fillColour = fill;
    return shape;
}

qvShape LineShape(int x, int y, int x2, int y2, const qvPictureColour& colour) {
    qvShape shape;
    shape.kind = qvShape::Line;
    shape.x = x;
    shape.y = y;
    shape.x2 = x2;
    shape.y2 = y2;
    shape.stroke = qvShape::SolidStroke;
    shape.strokeColour = colour;
    return shape;
}

// x and y are the top left corner of the text, not its baseline; qvPictureSvg adds the ascent when
// it writes the shape.
qvShape TextShape(const wxString& text, int x, int y, const qvPictureColour& colour) {
    qvShape shape;
    shape.kind = qvShape::Text;
    shape.x = x;
    shape.y = y;
    shape.text = text;
    shape.textColour = colour;
    return shape;
}

// Only records the percentage, in place of one the colour already had. The mixing waits for
// Resolve, which knows the window colour, so one picture suits light and dark schemes.
qvPictureColour Mixed(const qvPictureColour& colour, int percent) {
    qvPictureColour mixed = colour;
    mixed.percent = percent;
    return mixed;
}

// Grey and Ink name roles, so their RGB comes from the scheme at output; Light is given as an RGB
// value.
const qvPictureColour Grey = qvPictureColour::Of(qvPictureColour::GrayText);
const qvPictureColour Ink = qvPictureColour::Of(qvPictureColour::Text);
const qvPictureColour Light = qvPictureColour::Of(qvFaintLineRgb);

// The text cut at its end to fit `width`, with an ellipsis, as the toolkit's Ellipsize does.
wxString Ellipsize(const wxString& text, const qvPictureFont& font, int width) {
    // Text that fits is returned whole: the ellipsis must not count against it.
    if (font.Width(text) <= width)
        return text;
    const wxString ellipsis = wxString::FromUTF8("\xe2\x80\xa6");
    wxString cut = text;
    // Measures again with the ellipsis after each character dropped, as widths differ by letter.
    // If nothing fits, the loop ends on an empty string and the ellipsis stands alone, even where
    // it is wider than `width`.
    while (!cut.empty() && font.Width(cut + ellipsis) > width)
        cut.RemoveLast();
    return cut + ellipsis;
}

} // namespace

// Turns a role into the scheme's RGB, then mixes in the window colour for a percentage below 100.
// The result is opaque, so a tinted shape hides what lies under it.
uint32_t qvPictureScheme::Resolve(const qvPictureColour& colour) const {
    uint32_t rgb = colour.rgb;
    switch (colour.role) {
    case qvPictureColour::Window:
        rgb = window;
        break;
    case qvPictureColour::Text:
        rgb = text;
        break;
    case qvPictureColour::GrayText:
        rgb = grayText;
        break;
    case qvPictureColour::Face:
        rgb = face;
        break;
    // A colour without one of these roles keeps the RGB it carries.
    default:
        break;
    }
    if (colour.percent >= 100)
        return rgb;
    uint32_t mixed = 0;
    for (const int shift : {16, 8, 0}) {
        // Each channel is mixed on its own and rounded down. For 0x1F5FBF at 22 percent on white,
        // red is (31 * 22 + 255 * 78) / 100 = 205, and the whole colour becomes 0xCDDBF0.
        const int part =
            (Channel(rgb, shift) * colour.percent + Channel(window, shift) * (100 - colour.percent)) / 100;
        mixed |= static_cast<uint32_t>(part) << shift;
    }
    return mixed;
}

// Adds the widths in thousandths of the font size and rounds up once at the end, so that rounding
// does not pile up over a long text. No kerning is counted.
int qvTextWidthEstimate(const wxString& text, int size, bool bold) {
    long long thousandths = 0;
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        // The table starts at the space and has 95 entries, so 126 is the last code it can answer
        // for.
        if (code >= 32 && code < 127)
            thousandths += AsciiWidths[code - 32];
        else if (code >= 0x2E80)
            thousandths += 1000; // CJK and other wide scripts
        else
            thousandths += 600;
    }
    // Bold is taken as 8 percent wider throughout instead of having a table of its own.
    if (bold)
        thousandths = thousandths * 108 / 100;
    // Adding 999 rounds up, so that a fraction of a pixel still gets room: "00:00" is 2502
    // thousandths, at size 12 that is 30.024 pixels, and the result is 31.
    return static_cast<int>((thousandths * size + 999) / 1000);
}

// The caller's measure wins; an empty callback falls back to the estimate, so a picture can be
// laid out without a device context.
int qvPictureFont::Width(const wxString& text) const {
    return width ? width(text) : qvTextWidthEstimate(text, size);
}

// A height of 0 or less counts as not given. It is then 115 percent of the size, rounded up: 14
// for size 12.
int qvPictureFont::Height() const {
    return height > 0 ? height : (size * 115 + 99) / 100;
}

// The colour hangs on the title alone, not on the trigger's place in the file: reordering triggers
// keeps their colours, while renaming one may change it. With eight colours, different titles can
// share one.
uint32_t qvTriggerRgb(const wxString& title) {
    // FNV-1a of the UTF-8 bytes: the same on every system and in every run.
    uint32_t hash = 2166136261u;
    // Held in a named buffer because the loop below reads its bytes; the length is counted in
    // bytes, not characters.
    const wxScopedCharBuffer bytes = title.utf8_str();
    for (size_t i = 0; i < bytes.length(); ++i) {
        // The cast matters for bytes from 0x80 up: as a signed char they would be sign-extended
        // and change the upper 24 bits of the hash too.
        hash ^= static_cast<unsigned char>(bytes.data()[i]);
        // Relies on unsigned arithmetic wrapping at 32 bits, which is part of the hash.
        hash *= 16777619u;
    }
    return Palette[hash % PaletteSize];
}

uint32_t qvShowRgb(int show) {
    const int count = static_cast<int>(PaletteSize);
    // Adding count before taking the second remainder keeps the index from going negative. Show 8
    // gives (0 + 7) % 8 = 7, the last colour, show 9 starts again at 0, and show 0 gives 7.
    return Palette[(show % count + count - 1) % count]; // show 1 the first colour
}

// hourHeight is in unscaled pixels. The sum follows the picture from top to bottom: the day names,
// 24 hours, room for the lower half of the 24:00 label, then the legend's rows.
int qvWeekPictureHeight(const qvWeekPictureData& data, int hourHeight) {
    const int s = data.scale;
    const int text = data.font.Height();
    return text + 8 * s + 24 * hourHeight * s + 8 * s + data.legendRows * (text + 6 * s);
}

// Takes the margins off the given size and leaves the rest to the chart, then appends background,
// shaded days, armed bands, grid, marks, the line for now and the legend, in that order. Keep the
// order: the grid has to show over the bands and the marks over the grid.
qvPicture qvWeekPicture(const qvWeekPictureData& data, int width, int height) {
    const int s = data.scale;
    const qvPictureFont& font = data.font;
    qvPicture picture;
    picture.width = width;
    picture.height = height;
    picture.fontSize = font.size;
    picture.title = data.words.week;
    std::vector<qvShape>& shapes = picture.shapes;
    static const qvScheduleIndex NoFirings;
    static const qvArmedIndex NoArmed;
    const qvScheduleIndex& firings = data.firings ? *data.firings : NoFirings;
    const qvArmedIndex& armed = data.armed ? *data.armed : NoArmed;
    // A day number makes dates plain arithmetic: a column's date and the column of now come out
    // right across the end of a month or year.
    const long long firstDay = qvDaysFromCivil(data.first.year, data.first.month, data.first.day);
    const int firstWeekday = qvWeekday(data.first.year, data.first.month, data.first.day);

    const int labelWidth = font.Width("00:00"), labelHeight = font.Height();
    // The labels end 5 * s left of the chart, which leaves the other 5 * s free at the picture's
    // edge.
    const int left = labelWidth + 10 * s;
    const int top = labelHeight + 8 * s;
    const int bottom = labelHeight / 2 + 2 * s;
    const int legendHeight = data.legendRows * (labelHeight + 6 * s);
    const int chartX = left, chartY = top;
    // The lower limits leave each day column and each hour at least one pixel, however small the
    // picture. The chart then reaches past the size asked for instead of getting a zero or
    // negative one.
    const int chartW = std::max(7, width - left - 4 * s);
    const int chartH = std::max(24, height - top - bottom - legendHeight);
    const int legendX = left, legendY = chartY + chartH + bottom, legendW = chartW;
    // Multiplying before dividing spreads the remainder over the week, and neighbours share an
    // edge. With chartW 100 the offsets are 0, 14, 28, 42, 57, 71, 85 and 100, so no gap opens and
    // the last one meets the chart's right side.
    auto columnX = [&](int day) { return chartX + day * chartW / 7; };
    // A colour callback takes the place of the title's hash. Bands, marks and legend all ask here,
    // which keeps a trigger in one colour throughout.
    auto colourOf = [&](size_t trigger) {
        if (data.colour)
            return qvPictureColour::Of(data.colour(trigger));
        return qvPictureColour::Of(qvTriggerRgb(data.title ? data.title(trigger) : wxString()));
    };

    // Sorted and without duplicates, because a trigger's lane comes from its position in this
    // list, found by binary search.
    std::vector<size_t> armedTriggers;
    for (size_t i = 0; i < armed.size(); ++i)
        armedTriggers.push_back(armed.TriggerOf(i));
    std::sort(armedTriggers.begin(), armedTriggers.end());
    armedTriggers.erase(std::unique(armedTriggers.begin(), armedTriggers.end()), armedTriggers.end());
    // A second list for the legend, which adds the triggers that only fire. Kept apart, they take
    // no lane from the armed ones.
    std::vector<size_t> triggers = armedTriggers;
    for (size_t i = 0; i < firings.size(); ++i)
        triggers.push_back(firings.TriggerOf(i));
    std::sort(triggers.begin(), triggers.end());
    triggers.erase(std::unique(triggers.begin(), triggers.end()), triggers.end());

    shapes.push_back(RectShape(0, 0, width, height, qvPictureColour::Of(qvPictureColour::Window)));
    // Days not in the list are shaded.
    for (int day = data.listed; day < 7; ++day)
        shapes.push_back(RectShape(columnX(day), chartY, columnX(day + 1) - columnX(day), chartH,
                                   qvPictureColour::Of(qvPictureColour::Face)));
    // Armed stretches: a light band in their trigger's colour, edged in it, under the lines.
    // A band that a later one covers exactly is never seen: only the last drawn in each place.
    const int lanes = static_cast<int>(std::min<size_t>(MaxLanes, std::max<size_t>(1, armedTriggers.size())));
    // Places are worked out for all the bands before one is drawn, so that equal ones can be found
    // first.
    struct Band {
        int x, y, w, h;
    };
    std::vector<Band> bands(armed.size());
    std::vector<char> covered(armed.size(), 0);
    std::set<std::tuple<int, int, int, int>> seen;
    // Runs from the end, so the first band met in a place is the one drawn last there. The test
    // decrements after comparing, which lets an unsigned index stop at 0.
    for (size_t i = armed.size(); i-- > 0;) {
        const int day = armed.DayOf(i);
        // One pixel in from the day's edge, which leaves the grey day line uncovered.
        const int bandLeft = chartX + day * chartW / 7 + 1;
        const int bandRight = chartX + (day + 1) * chartW / 7;
        // Lanes share the column's width, rounded down. A column from 1 to 70 with four lanes
        // gives 69 / 4 = 17 pixels each, and the 1 left over stays free at the right.
        const int bandWidth = std::max(1, (bandRight - bandLeft) / lanes);
        // The search finds the trigger itself and not just a neighbour, since the list was filled
        // from this same index.
        const size_t position =
            std::lower_bound(armedTriggers.begin(), armedTriggers.end(), armed.TriggerOf(i)) -
            armedTriggers.begin();
        const int bandTop = chartY + armed.FirstHourOf(i) * chartH / 24;
        // The last hour is inclusive, hence the + 1: hours 9 to 11 in a chart 240 pixels high run
        // from 90 to 120.
        const int bandBottom = chartY + (armed.LastHourOf(i) + 1) * chartH / 24;
        // The remainder sends the fifth armed trigger (position 4) back to lane 0, beside the
        // days' left lines.
        bands[i] = {bandLeft + static_cast<int>(position % static_cast<size_t>(lanes)) * bandWidth, bandTop,
                    bandWidth, bandBottom - bandTop};
        // emplace reports false when the place is already taken, that is, when a band later in the
        // list lies on exactly these pixels.
        covered[i] = !seen.emplace(bands[i].x, bands[i].y, bands[i].w, bands[i].h).second;
    }
    // Forwards again: where bands overlap only in part, the later one in the list stays on top, as
    // the pass above assumed.
    for (size_t i = 0; i < armed.size(); ++i) {
        if (covered[i])
            continue;
        const Band& band = bands[i];
        const qvPictureColour colour = colourOf(armed.TriggerOf(i));
        shapes.push_back(RectShape(band.x, band.y, band.w, band.h, Mixed(colour, 22)));
        // The edge is held to the band's width, so that it cannot spill into the next lane when
        // lanes are very narrow.
        shapes.push_back(RectShape(band.x, band.y, std::min(band.w, std::max(2, 2 * s)), band.h, colour));
    }
    // Hour lines, every third one labelled and darker.
    for (int hour = 0; hour <= 24; ++hour) {
        // The same rounding as the bands' tops and bottoms, so a band begins and ends exactly on
        // an hour line. Hour 24 closes the chart.
        const int y = chartY + hour * chartH / 24;
        const bool labelled = hour % 3 == 0;
        shapes.push_back(LineShape(chartX, y, chartX + chartW, y, labelled ? Grey : Light));
        if (labelled) {
            const wxString label = wxString::Format("%02d:00", hour);
            // Set flush right against the chart and centred on its line, so half of the 00:00
            // label reaches above the chart.
            shapes.push_back(TextShape(label, chartX - font.Width(label) - 5 * s, y - labelHeight / 2, Grey));
        }
    }
    // Day columns with their names.
    for (int day = 0; day <= 7; ++day) {
        // Eight lines for seven days: the last one closes the chart and gets no name, hence the
        // break.
        shapes.push_back(LineShape(columnX(day), chartY, columnX(day), chartY + chartH, Grey));
        if (day == 7)
            break;
        // Converts each day number afresh instead of counting the date up, which would need the
        // lengths of the months.
        int year, month, date;
        qvCivilFromDays(firstDay + day, year, month, date);
        const wxString name =
            wxString::Format("%s %d %s", DayNames[(firstWeekday + day) % 7], date, MonthNames[month - 1]);
        const int middle = (columnX(day) + columnX(day + 1)) / 2;
        shapes.push_back(TextShape(name, middle - font.Width(name) / 2, chartY - labelHeight - 4 * s, Ink));
    }
    // Marks: a pixel row of a column is drawn once however many firings share it.
    auto yOf = [&](size_t index) {
        // Widened because a late second times a tall chart can pass the range of int. 06:00 is
        // second 21600, which in a chart 480 pixels high lies 120 below its top.
        return chartY +
               static_cast<int>(static_cast<long long>(firings.SecondOf(index)) * chartH / SecondsPerDay);
    };
    // A tenth of a column at each side, which also keeps the marks clear of the day lines.
    const int inset = std::max(2, chartW / 7 / 10);
    const int thickness = std::max(2, 2 * s);
    // The index may hold more or fewer days than the seven columns; only days that both have are
    // read.
    const int days = std::min(7, firings.GetDays());
    for (int day = 0; day < days; ++day) {
        // No row is -1, so a day's first firing is drawn. Only the preceding row is compared,
        // which catches every shared row as long as a day's firings are in time order.
        int last = -1;
        for (size_t i = firings.DayBegin(day); i < firings.DayBegin(day + 1); ++i) {
            const int y = yOf(i);
            if (y == last)
                continue;
            last = y;
            // The first firing on a row gives the mark its colour. The + 1 evens the free space:
            // counting the day line on each side, `inset` pixels stay open left and right.
            shapes.push_back(RectShape(columnX(day) + inset, y - thickness / 2,
                                       columnX(day + 1) - columnX(day) - 2 * inset + 1, thickness,
                                       colourOf(firings.TriggerOf(i))));
        }
    }
    // Now: a line across its day with a notch at the left.
    if (data.hasNow) {
        const long long nowDays = qvDaysFromCivil(data.now.year, data.now.month, data.now.day) - firstDay;
        // A moment outside the week draws no line. The check comes before the cast to int, so a
        // far-off date cannot wrap into a column.
        if (nowDays >= 0 && nowDays < 7) {
            const int day = static_cast<int>(nowDays);
            const int second = data.now.hour * 3600 + data.now.minute * 60 + data.now.second;
            const int y = chartY + static_cast<int>(static_cast<long long>(second) * chartH / SecondsPerDay);
            const int x = columnX(day);
            // Reaches over the day line at the right, so the mark joins both edges of its column.
            shapes.push_back(RectShape(x, y - thickness / 2, columnX(day + 1) - x + 1, thickness,
                                       qvPictureColour::Of(qvNowRgb)));
            const int notch = 5 * s;
            qvShape triangle;
            triangle.kind = qvShape::Triangle;
            triangle.x = x;
            triangle.y = y - notch;
            triangle.x2 = x + notch;
            triangle.y2 = y;
            triangle.x3 = x;
            triangle.y3 = y + notch;
            triangle.fill = qvShape::Solid;
            triangle.fillColour = qvPictureColour::Of(qvNowRgb);
            shapes.push_back(triangle);
        }
    }

    // The legend: the kinds of mark, then each trigger of the week in file order; those that
    // do not fit are counted. A picture without a line for now (paper) names no now.
    struct Item {
        wxString text;
        qvPictureColour colour;
        int kind; // 0 a mark, 1 a band, 2 now, 3 a trigger's colour
    };
    // Samples of the mark and the band come first, in grey because they stand for a kind and not
    // for one trigger.
    std::vector<Item> items{{data.words.fires, Grey, 0}, {data.words.armed, Grey, 1}};
    if (data.hasNow)
        items.push_back({data.words.now, qvPictureColour::Of(qvNowRgb), 2});
    const size_t kinds = items.size();
    const size_t count = kinds + triggers.size();
    const int swatch = 12 * s, gap = 6 * s;
    const int rowHeight = labelHeight + 6 * s;
    const int widest = 220 * s;
    // Room for the text that counts the items left out, measured with three digits because the
    // real number is not known yet.
    const int moreWidth = font.Width(data.words.more(999));
    int x = legendX, row = 0;
    // One index runs over the kinds and then the triggers, so that both wrap and are counted by
    // the same rules.
    for (size_t i = 0; i < count; ++i) {
        const Item item = i < kinds ? items[i]
                                    : Item{data.title ? data.title(triggers[i - kinds]) : wxString(),
                                           colourOf(triggers[i - kinds]), 3};
        // Capped, so that one long title cannot use up a whole row.
        const wxString label = Ellipsize(item.text, font, widest);
        const int itemWidth = swatch + gap / 2 + font.Width(label) + 2 * gap;
        const bool last = i + 1 == count;
        // On the last row the counting text's width is held back from each item but the final one.
        // Otherwise an item could fill the row and leave no place for the count when the next does
        // not fit.
        const int room = legendX + legendW - 1 - x - (row == data.legendRows - 1 && !last ? moreWidth : 0);
        // The first item in a row is placed even if it is too wide: a new row would give it no
        // more room.
        if (itemWidth > room && x > legendX) {
            if (row == data.legendRows - 1) {
                // Counts this item and those after it: with 10 items, stopping at index 7 reports
                // 3.
                shapes.push_back(TextShape(data.words.more(static_cast<int>(count - i)), x,
                                           legendY + row * rowHeight, Ink));
                break;
            }
            ++row;
            x = legendX;
        }
        const int y = legendY + row * rowHeight;
        const int middle = y + labelHeight / 2;
        switch (item.kind) {
        case 0:
        case 2:
            shapes.push_back(RectShape(x, middle - 1, swatch, std::max(2, 2 * s), item.colour));
            break;
        case 1:
            // The sample repeats the chart's tint of 22 percent and its full-colour edge; change
            // them together.
            shapes.push_back(RectShape(x, middle - swatch / 2, swatch, swatch, Mixed(item.colour, 22)));
            shapes.push_back(RectShape(x, middle - swatch / 2, std::max(2, 2 * s), swatch, item.colour));
            break;
        default:
            shapes.push_back(RectShape(x, middle - swatch / 2, swatch, swatch, item.colour));
            break;
        }
        shapes.push_back(TextShape(label, x + swatch + gap / 2, y, Ink));
        // itemWidth already ends in two gaps, which separate this label from the next swatch.
        x += itemWidth;
    }
    return picture;
}

namespace {

// The Playbacks picture's places, as the window lays them out at a client size.
struct PlaybacksLayout {
    // A reference, not a copy: the data must outlive the layout.
    const qvPlaybacksPictureData& data;
    int s;
    int labelWidth, labelHeight;
    // The lowest lane that still holds its label and bar. It is computed from s and labelHeight,
    // and members are initialised in the order of their declaration, so those two have to stay
    // above it.
    int least;
    int laneHeight = 0;
    int chartX = 0, chartY = 0, chartW = 0, chartH = 0;
    int legendX = 0, legendY = 0, legendW = 0, legendH = 0;
    // The day number that SecondOf counts from.
    long long firstDay;
    std::vector<int> shows; // each show drawn, ascending: the legend's
    struct Item {
        wxString text;
        qvPictureColour colour;
    };
    // The order is fixed: the four kinds of bar, the power cut, then the shows. The drawing code
    // tells them apart by index.
    std::vector<Item> legend;

    // The height only affects the lanes' height and what follows from it. legendH, chartY and
    // least depend on the width and font alone, which is why qvPlaybacksPictureHeight can pass 0.
    PlaybacksLayout(const qvPlaybacksPictureData& d, int width, int height)
        : data(d), s(d.scale), labelWidth(d.font.Width("Playback 000")), labelHeight(d.font.Height()),
          least(std::max(30 * s, labelHeight + 14 * s)),
          firstDay(qvDaysFromCivil(d.first.year, d.first.month, d.first.day)) {
        if (data.lanes)
            for (const qvPlaybackTimeline& lane : *data.lanes)
                for (const qvTimelineEntry& entry : lane.entries)
                    if (entry.scheduled.mode != qvPlaybackMode::Stopped)
                        shows.push_back(entry.scheduled.show);
        std::sort(shows.begin(), shows.end());
        shows.erase(std::unique(shows.begin(), shows.end()), shows.end());
        legend = {{d.words.running, Grey},
                  {d.words.looping, Grey},
                  {d.words.loaded, Grey},
                  {d.words.held, Grey},
                  {d.words.cut, qvPictureColour::Of(qvCutRgb)}};
        for (const int show : shows)
            legend.push_back({d.words.show(show), qvPictureColour::Of(qvShowRgb(show))});

        const int left = labelWidth + 12 * s;
        const int top = labelHeight + 10 * s;
        // At least one pixel wide, so that the legend and XOf never see a negative width.
        chartW = std::max(1, width - left - 10 * s);
        // The legend's rows: as many as its items need at this width.
        const int swatch = 20 * s, gap = 6 * s;
        // Wraps by the same widths and the same test as the legend's drawing in
        // qvPlaybacksPicture. If the two differ, the legend outgrows the height kept for it.
        int rows = 1, x = 0;
        for (const Item& item : legend) {
            const int itemWidth = swatch + gap / 2 + d.font.Width(item.text) + 2 * gap;
            if (x > 0 && x + itemWidth > chartW) {
                ++rows;
                x = 0;
            }
            x += itemWidth;
        }
        legendH = rows * (labelHeight + 6 * s);
        // A few lanes share the height there is, up to a height that still reads as a bar.
        const int room = height - top - 10 * s - legendH - 4 * s;
        const int count = static_cast<int>(Lanes());
        // At scale 1 with least 30 and room 300, three lanes would get 100 each and are capped at
        // 56, and ten get 30. Twenty would get 15 but stay at 30, so the lanes then need 600
        // pixels and the picture has to grow.
        laneHeight = std::max(least, std::min(56 * s, room / std::max(1, count)));
        chartX = left;
        chartY = top;
        chartH = count * laneHeight;
        legendX = left;
        legendY = chartY + chartH + 10 * s;
        legendW = chartW;
    }
    size_t Lanes() const { return data.lanes ? data.lanes->size() : 0; }
    // Needs data.lanes to be set and `lane` below Lanes(); neither is checked.
    const std::vector<qvTimelineEntry>& Entries(size_t lane) const { return (*data.lanes)[lane].entries; }
    // Seconds since midnight of the first day shown; negative for an earlier moment.
    long long SecondOf(const qvTimelineEntry& entry) const {
        const qvMoment& m = entry.moment;
        return (qvDaysFromCivil(m.year, m.month, m.day) - firstDay) * SecondsPerDay + m.hour * 3600 +
               m.minute * 60 + m.second;
    }
    // An entry holds no length of its own: it lasts until the next one starts, and the last until
    // the end of the days shown.
    long long EndOf(size_t lane, size_t entry) const {
        const std::vector<qvTimelineEntry>& entries = Entries(lane);
        return entry + 1 < entries.size() ? SecondOf(entries[entry + 1])
                                          : data.days * static_cast<long long>(SecondsPerDay);
    }
    int XOf(long long second) const {
        // At least 1, so that XOf never divides by zero.
        const long long span = std::max<long long>(1, data.days * static_cast<long long>(SecondsPerDay));
        // In a three-day chart 300 pixels wide, noon of the second day is 129600 * 300 / 259200 =
        // 150. A second outside the span is not held back and lands outside the chart.
        return chartX + static_cast<int>(second * chartW / span);
    }
    int CutHeight() const { return std::max(3, 4 * s); }
    // From top to bottom a lane is pad, bar, 2 free pixels, cut band, pad. At scale 1 and height
    // 56 the pad is 8 and the cut band 4, which leaves the bar 56 - 16 - 4 - 2 = 34.
    void BarRect(size_t lane, size_t entry, int& x, int& y, int& w, int& h) const {
        const int pad = std::max(4 * s, laneHeight / 7);
        x = XOf(SecondOf(Entries(lane)[entry]));
        // At least one pixel, so that a stretch shorter than a pixel still shows.
        w = std::max(1, XOf(EndOf(lane, entry)) - x);
        y = chartY + static_cast<int>(lane) * laneHeight + pad;
        h = laneHeight - 2 * pad - CutHeight() - 2;
    }
    int Height() const { return legendY + legendH + 4 * s; }
};

// Also draws the legend's samples, which keeps them like the bars. The modes differ in texture and
// outline as well as tint, so they can be told apart in one colour.
void DrawBar(std::vector<qvShape>& shapes, qvPlaybackMode mode, const qvPictureColour& colour, int x, int y,
             int w, int h, int s) {
    switch (mode) {
    case qvPlaybackMode::Running:
        shapes.push_back(RectShape(x, y, w, h, colour));
        break;
    case qvPlaybackMode::Looping: {
        shapes.push_back(RectShape(x, y, w, h, Mixed(colour, 35)));
        // The hatch goes over the tint as a second shape, because a shape has only one fill.
        qvShape hatch = RectShape(x, y, w, h, colour);
        hatch.fill = qvShape::Hatch;
        shapes.push_back(hatch);
        break;
    }
    case qvPlaybackMode::Loaded: {
        qvShape bar = RectShape(x, y, w, h, Mixed(colour, 22));
        bar.stroke = qvShape::SolidStroke;
        bar.strokeColour = Mixed(colour, 60);
        shapes.push_back(bar);
        break;
    }
    case qvPlaybackMode::Held: {
        // Moved in by a pixel on each side for the dotted outline. One pixel is kept as a minimum,
        // since qvPictureSvg skips a rectangle without width or height.
        qvShape bar = RectShape(x + 1, y + 1, std::max(1, w - 2), std::max(1, h - 2), Mixed(colour, 10));
        bar.stroke = qvShape::DotStroke;
        bar.strokeColour = colour;
        bar.strokeWidth = std::max(2, 2 * s);
        shapes.push_back(bar);
        break;
    }
    // Other modes, Stopped among them, leave the lane empty.
    default:
        break;
    }
}

} // namespace

// The inverse of the layout's division: qvPlaybacksPicture, given the result and the same width,
// gets lanes of exactly this height. laneHeight is a wish, held between `least` and 56 * scale;
// with no lanes, one is counted.
int qvPlaybacksPictureHeight(const qvPlaybacksPictureData& data, int width, int laneHeight) {
    const PlaybacksLayout layout(data, width, 0);
    const int lanes = static_cast<int>(std::max<size_t>(1, layout.Lanes()));
    const int lane = std::max(layout.least, std::min(56 * data.scale, laneHeight));
    return layout.chartY + 10 * data.scale + layout.legendH + 4 * data.scale + lanes * lane;
}

// The picture can come out taller than `height` when the lanes at their lowest need more, so
// callers have to read picture.height.
qvPicture qvPlaybacksPicture(const qvPlaybacksPictureData& data, int width, int height) {
    const int s = data.scale;
    const qvPictureFont& font = data.font;
    qvPicture picture;
    picture.width = width;
    picture.height = height;
    picture.fontSize = font.size;
    picture.title = data.words.playbacks;
    std::vector<qvShape>& shapes = picture.shapes;
    shapes.push_back(RectShape(0, 0, width, height, qvPictureColour::Of(qvPictureColour::Window)));
    // The caller's message comes first; without one, missing or empty lanes give the standard
    // text.
    const wxString message = !data.message.empty()                ? data.message
                             : data.lanes && !data.lanes->empty() ? wxString()
                                                                  : data.words.noLanes;
    // Past this return there is at least one lane and one day, which the layout's accessors and
    // the axis rely on.
    if (!message.empty() || data.days <= 0) {
        shapes.push_back(TextShape(message, 12 * s, 12 * s, Grey));
        return picture;
    }
    const PlaybacksLayout layout(data, width, height);
    picture.height = std::max(height, layout.Height());
    // The background was added before the height was known, so it is stretched here; it must
    // therefore stay the first shape.
    shapes.front().h = picture.height;
    const int laneHeight = layout.laneHeight;
    const int chartX = layout.chartX, chartY = layout.chartY, chartW = layout.chartW;
    const int labelHeight = layout.labelHeight;

    // The axis: the days (or a day's hours) named above the lanes, a line at each.
    {
        const int bottom = std::max(chartY + layout.chartH, chartY + laneHeight);
        const int labelY = chartY - labelHeight - 5 * s;
        // Returns the x it drew at, so that a label lines up with its line.
        auto line = [&](long long second, const qvPictureColour& colour) {
            const int x = layout.XOf(second);
            shapes.push_back(LineShape(x, chartY, x, bottom, colour));
            return x;
        };
        // Centres a name in its room and leaves it out where it does not fit, since a shortened
        // date would mislead.
        auto label = [&](const wxString& name, int x, int room) {
            const int w = font.Width(name);
            if (w <= room)
                shapes.push_back(TextShape(name, x + (room - w) / 2, labelY, Ink));
        };
        const int days = data.days;
        const int dayWidth = chartW / std::max(1, days);
        if (days == 1) {
            for (int hour = 0; hour <= 24; ++hour) {
                const int x = line(hour * 3600LL, hour % 3 == 0 ? Grey : Light);
                // A label has the three hours up to the next one as its room, so hour 24 gets a
                // line and no label.
                if (hour % 3 == 0 && hour < 24)
                    label(wxString::Format("%02d:00", hour), x, layout.XOf((hour + 3) * 3600LL) - x);
            }
        } else {
            // W is the widest letter in these patterns, so a day this wide has room for a real
            // name. From `wide` up a day shows weekday, date and month, from `narrow` up date and
            // month, and below that only months are named.
            const int wide = font.Width("Www 00 Www") + 8 * s;
            const int narrow = font.Width("00 Www") + 8 * s;
            // Runs one past the last day for the closing line. That index takes the first branch
            // whatever the width, then leaves the loop before naming a day that is not shown.
            for (int day = 0; day <= days; ++day) {
                int year, month, date;
                qvCivilFromDays(layout.firstDay + day, year, month, date);
                const bool monthStart = date == 1;
                if (dayWidth >= narrow || day == days) {
                    const int x = line(day * static_cast<long long>(SecondsPerDay), Grey);
                    if (day == days)
                        break;
                    const int weekday = qvWeekday(year, month, date);
                    label(dayWidth >= wide
                              ? wxString::Format("%s %d %s", DayNames[weekday], date, MonthNames[month - 1])
                              : wxString::Format("%d %s", date, MonthNames[month - 1]),
                          x, dayWidth);
                } else if (monthStart || day == 0) {
                    // Longer spans: each month named where it starts, days as faint lines where they fit.
                    const int x = line(day * static_cast<long long>(SecondsPerDay), Grey);
                    // The year appears with each January and with the first month shown, enough to
                    // place the months between.
                    const wxString name = month == 1 || day == 0
                                              ? wxString::Format("%s %d", MonthNames[month - 1], year)
                                              : wxString(MonthNames[month - 1]);
                    // The column where the following month starts: if the chart begins on 20
                    // March, 0 + 31 - 20 + 1 = 12, which is 1 April.
                    const int next = day + qvDaysInMonth(year, month) - date + 1;
                    // Only the cut-off first month can lose its name, when the next month's name
                    // would run into it.
                    if (monthStart || next >= days ||
                        layout.XOf(next * static_cast<long long>(SecondsPerDay)) - x >
                            font.Width(name) + 8 * s)
                        shapes.push_back(TextShape(name, x + 3 * s, labelY, Ink));
                } else if (dayWidth >= 4 * s) {
                    line(day * static_cast<long long>(SecondsPerDay), Light);
                }
            }
        }
    }
    // The lanes: a pixel column shows the last stretch that starts in it; a stretch where the
    // states differ keeps its band however short it is.
    for (size_t lane = 0; lane < layout.Lanes(); ++lane) {
        // From here a lane's line, label and bars share one top, the same that BarRect works out
        // from the lane's index.
        const int top = chartY + static_cast<int>(lane) * laneHeight;
        shapes.push_back(
            LineShape(chartX, top + laneHeight - 1, chartX + chartW, top + laneHeight - 1, Light));
        shapes.push_back(TextShape(data.words.playback((*data.lanes)[lane].playback), 6 * s,
                                   top + (laneHeight - labelHeight) / 2, Ink));
        const std::vector<qvTimelineEntry>& entries = layout.Entries(lane);
        for (size_t i = 0; i < entries.size(); ++i) {
            int x, y, w, h;
            layout.BarRect(lane, i, x, y, w, h);
            // If the next entry starts in the same pixel column, it would cover this bar's single
            // pixel, so this one is left out. The last entry has no follower and is drawn.
            if (i + 1 == entries.size() || layout.XOf(layout.SecondOf(entries[i + 1])) != x)
                DrawBar(shapes, entries[i].scheduled.mode,
                        qvPictureColour::Of(qvShowRgb(entries[i].scheduled.show)), x, y, w, h, s);
            // Outside the test above on purpose: a short difference must show even where its bar
            // was skipped. y + h - 1 is the bar's last row, so the band starts after two free
            // rows.
            if (entries[i].Differs())
                shapes.push_back(
                    RectShape(x, y + h - 1 + 3, w, layout.CutHeight(), qvPictureColour::Of(qvCutRgb)));
        }
    }
    // The legend: the kinds of bar in grey, the power cut's band, each show in its colour.
    {
        // The same swatch and gap as in PlaybacksLayout's constructor, whose row count set the
        // legend's height.
        const int swatch = 20 * s, gap = 6 * s;
        const int rowHeight = labelHeight + 6 * s;
        int x = layout.legendX, y = layout.legendY;
        // In the order of the legend's first four items, which are matched to it by index.
        static const qvPlaybackMode Kinds[] = {qvPlaybackMode::Running, qvPlaybackMode::Looping,
                                               qvPlaybackMode::Loaded, qvPlaybackMode::Held};
        for (size_t i = 0; i < layout.legend.size(); ++i) {
            const PlaybacksLayout::Item& item = layout.legend[i];
            const int itemWidth = swatch + gap / 2 + font.Width(item.text) + 2 * gap;
            if (x > layout.legendX && x + itemWidth > layout.legendX + layout.legendW) {
                x = layout.legendX;
                y += rowHeight;
            }
            const int markY = y + 2 * s, markH = labelHeight - 4 * s;
            if (i < 4)
                DrawBar(shapes, Kinds[i], item.colour, x, markY, swatch, markH, s);
            else if (i == 4)
                shapes.push_back(RectShape(x, markY + markH - layout.CutHeight(), swatch, layout.CutHeight(),
                                           item.colour));
            else
                shapes.push_back(RectShape(x, markY, swatch, markH, item.colour));
            shapes.push_back(TextShape(item.text, x + swatch + gap / 2, y, Ink));
            x += itemWidth;
        }
    }
    return picture;
}

namespace {

// Six lower-case digits, from the highest four bits of red down; bits above 24 are ignored.
// Pattern ids use the same text without its first character, as "#" cannot stand inside the
// reference.
std::string Hex(uint32_t rgb) {
    static const char Digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 20; shift >= 0; shift -= 4)
        text += Digits[(rgb >> shift) & 0xf];
    return text;
}

} // namespace

// Writes one code point as one to four UTF-8 bytes: 0x2026 becomes E2 80 A6. Surrogates and values
// above 0x10FFFF are not checked, so the caller has to keep them out, as qvAppendXml does.
void qvAppendCodePoint(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Fit for element text and for attribute values in either kind of quotes, since both quotes are
// escaped too.
void qvAppendXml(std::string& out, const wxString& text) {
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        switch (code) {
        case '&':
            out += "&amp;";
            // Goes on with the next character of the loop, past the plain append after the switch.
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\'':
            out += "&#39;";
            continue;
        default:
            break;
        }
        // XML permits no other control characters, no surrogates and neither FFFE nor FFFF, even
        // escaped, and one of them would make the whole document unreadable. They become U+FFFD;
        // line breaks do too, as the text is a single line.
        const bool allowed = code == '\t' || (code >= 0x20 && code < 0xD800) ||
                             (code >= 0xE000 && code < 0xFFFE) || (code >= 0x10000 && code <= 0x10FFFF);
        qvAppendCodePoint(out, allowed ? code : 0xFFFD);
    }
}

// Writes the shapes in list order, which in SVG is also the painting order. All colours are
// resolved here, so one picture can be written for several schemes.
std::string qvPictureSvg(const qvPicture& picture, const qvPictureScheme& scheme) {
    std::string out;
    const std::string w = std::to_string(picture.width), h = std::to_string(picture.height);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" role=\"img\" aria-label=\"";
    qvAppendXml(out, picture.title);
    out += "\" font-family=\"'Liberation Sans', Arial, Helvetica, sans-serif\" font-size=\"" +
           std::to_string(picture.fontSize) + "\">\n<title>";
    qvAppendXml(out, picture.title);
    out += "</title>\n";
    // A hatch pattern for each colour that hatches, as the toolkit's BDIAGONAL: lines rising
    // to the right, 8 pixels apart.
    std::set<uint32_t> hatches;
    // Collected ahead of the shapes because the definitions are written first. The set gives
    // colours that resolve alike one pattern, and a steady order.
    for (const qvShape& shape : picture.shapes)
        if (shape.fill == qvShape::Hatch)
            hatches.insert(scheme.Resolve(shape.fillColour));
    if (!hatches.empty()) {
        out += "<defs>\n";
        // The id is made from the colour, so the rectangles below can form the same name. The two
        // short strokes fill the tile's corners, where the diagonal's own width is clipped at the
        // edge.
        for (const uint32_t rgb : hatches)
            out += "<pattern id=\"hatch" + Hex(rgb).substr(1) +
                   "\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"8\"><path d=\"M0,8 L8,0 M-1,1 "
                   "L1,-1 M7,9 "
                   "L9,7\" stroke=\"" +
                   Hex(rgb) + "\" stroke-width=\"1\"/></pattern>\n";
        out += "</defs>\n";
    }
    // SVG places text by its baseline, the shapes by their top, so this much is added: 0.905 of
    // the size, rounded up, 11 for size 12.
    const int ascent = (picture.fontSize * 905 + 999) / 1000;
    for (const qvShape& shape : picture.shapes) {
        switch (shape.kind) {
        case qvShape::Rect: {
            if (shape.w <= 0 || shape.h <= 0)
                break;
            std::string fill = "none";
            if (shape.fill == qvShape::Solid)
                fill = Hex(scheme.Resolve(shape.fillColour));
            else if (shape.fill == qvShape::Hatch)
                fill = "url(#hatch" + Hex(scheme.Resolve(shape.fillColour)).substr(1) + ")";
            if (shape.stroke == qvShape::NoStroke) {
                out += "<rect x=\"" + std::to_string(shape.x) + "\" y=\"" + std::to_string(shape.y) +
                       "\" width=\"" + std::to_string(shape.w) + "\" height=\"" + std::to_string(shape.h) +
                       "\" fill=\"" + fill + "\"/>\n";
                break;
            }
            // The outline inside the pixels the rectangle covers, as the toolkit draws it.
            const double half = shape.strokeWidth / 2.0;
            // SVG centres a stroke on the edge, so the rectangle moves in by half the stroke: x
            // 10, width 20 and stroke 2 become x 11 and width 18, and the outline fills 10 to 30.
            // FromCDouble writes a decimal point in every locale, which SVG needs.
            out += "<rect x=\"" + wxString::FromCDouble(shape.x + half).ToStdString() + "\" y=\"" +
                   wxString::FromCDouble(shape.y + half).ToStdString() + "\" width=\"" +
                   wxString::FromCDouble(std::max(0.0, shape.w - 2 * half)).ToStdString() + "\" height=\"" +
                   wxString::FromCDouble(std::max(0.0, shape.h - 2 * half)).ToStdString() + "\" fill=\"" +
                   fill + "\" stroke=\"" + Hex(scheme.Resolve(shape.strokeColour)) + "\" stroke-width=\"" +
                   std::to_string(shape.strokeWidth) + "\"" +
                   (shape.stroke == qvShape::DotStroke ? " stroke-dasharray=\"2 2\"" : "") + "/>\n";
            break;
        }
        case qvShape::Line: {
            // Lines along an axis, as the pixels the toolkit sets: a one-pixel rectangle.
            const std::string colour = Hex(scheme.Resolve(shape.strokeColour));
            if (shape.y == shape.y2 || shape.x == shape.x2) {
                // The smaller end is taken because a line may run either way and a rectangle's
                // width cannot be negative. The far end's pixel is not included: from 40 to 740 is
                // 700 wide.
                const int x = std::min(shape.x, shape.x2), y = std::min(shape.y, shape.y2);
                const int lw = shape.y == shape.y2 ? std::abs(shape.x2 - shape.x) : shape.strokeWidth;
                const int lh = shape.y == shape.y2 ? shape.strokeWidth : std::abs(shape.y2 - shape.y);
                out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                       std::to_string(lw) + "\" height=\"" + std::to_string(lh) + "\" fill=\"" + colour +
                       "\"/>\n";
            } else {
                out += "<line x1=\"" + std::to_string(shape.x) + "\" y1=\"" + std::to_string(shape.y) +
                       "\" x2=\"" + std::to_string(shape.x2) + "\" y2=\"" + std::to_string(shape.y2) +
                       "\" stroke=\"" + colour + "\"/>\n";
            }
            break;
        }
        case qvShape::Text:
            out += "<text x=\"" + std::to_string(shape.x) + "\" y=\"" + std::to_string(shape.y + ascent) +
                   "\" fill=\"" + Hex(scheme.Resolve(shape.textColour)) + "\">";
            qvAppendXml(out, shape.text);
            out += "</text>\n";
            break;
        case qvShape::Triangle:
            out += "<polygon points=\"" + std::to_string(shape.x) + "," + std::to_string(shape.y) + " " +
                   std::to_string(shape.x2) + "," + std::to_string(shape.y2) + " " +
                   std::to_string(shape.x3) + "," + std::to_string(shape.y3) + "\" fill=\"" +
                   Hex(scheme.Resolve(shape.fillColour)) + "\"/>\n";
            break;
        }
    }
    out += "</svg>\n";
    return out;
}
