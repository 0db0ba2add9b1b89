/*
 * Turns small trigger texts into pictures and printed pages and checks what comes out, without a
 * window or a printer. A text is loaded into views, the views feed schedule indexes, timelines or
 * a show plan, and the drawing functions turn those into lists of shapes or page items that the
 * tests search by kind, colour and position. The picture data holds pointers to indexes and lanes,
 * so these must outlive each drawing call. Positions are worked out again here with the same
 * whole-number divisions, so a change of layout has to be made in both places. SVG and HTML are
 * checked by looking for pieces of markup.
 */
#include "analysishelpers.h"
#include "testhelpers.h"

#include "analysis/planpages.h"
#include "analysis/planpictures.h"
#include "analysis/showplan.h"

#include <map>

namespace {

// The pointers lead into picture.shapes, so the picture must outlive them and stay unchanged.
// Drawing order is kept, which the tests that count day by day rely on.
std::vector<const qvShape*> ShapesOf(const qvPicture& picture, qvShape::Kind kind) {
    std::vector<const qvShape*> shapes;
    for (const qvShape& shape : picture.shapes)
        if (shape.kind == kind)
            shapes.push_back(&shape);
    return shapes;
}

// The texts are copied, so unlike ShapesOf the result may outlive the picture, and a picture made
// in the call itself will do.
std::vector<std::string> TextsOf(const qvPicture& picture) {
    std::vector<std::string> texts;
    for (const qvShape* shape : ShapesOf(picture, qvShape::Text))
        texts.push_back(shape->text.utf8_string());
    return texts;
}

// The whole text has to match: "Jul" is not found in "Jul 2027".
bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The default colours, with a white window. Resolve needs a scheme because a tint depends on the
// background it is mixed with.
const qvPictureScheme Light;

// The week as the schedule window draws it: a mark per firing at its time in its day's
// column, a band per armed stretch, the hours and days named, a legend.
TEST(PlanPicturesTest, WeekPicture) {
    // The first trigger fires at 9:00 on every day. The second is armed on weekdays for the hours
    // 9 to 16, the last one included, so until 17:00.
    const LoadedText loaded =
        LoadText("// Chime\ntrigger = clock, \"9h0:0\"\naction = 1, stop\n\n"
                 "// Door\ntrigger = close, 1\ncondition = weekday, mo, tu, we, th, fr\n"
                 "condition = hour, 9, 16\naction = 2, stop\n");
    const qvMoment first{2027, 6, 7}; // a Monday
    const qvScheduleIndex firings(loaded.views, first, 7);
    const qvArmedIndex armed(loaded.views, first, 7);
    qvWeekPictureData data;
    data.first = first;
    // Both indexes are handed over by address and are used again for the live picture further
    // down, so they stay in scope to the end of the test.
    data.firings = &firings;
    data.armed = &armed;
    data.listed = 5;
    data.title = [&loaded](size_t trigger) {
        return loaded.views.triggers[trigger].trigger.record->GetTitle();
    };
    const int width = 720, height = qvWeekPictureHeight(data);
    // Comes to 313: the days' names with their gap, the chart, the gap below it and two legend
    // rows of 21 each.
    EXPECT_EQ(height, 15 + 8 + 240 + 8 + 2 * (15 + 6));
    const qvPicture week = qvWeekPicture(data, width, height);
    EXPECT_EQ(week.width, width);
    EXPECT_EQ(week.title, "The week");

    // The window's geometry: the chart right of the hours' labels, below the days' names.
    const int label = qvTextWidthEstimate("00:00", 13);
    EXPECT_EQ(label, 33);
    // With a label of 33 the chart starts at x 43, y 23 and is 673 wide, so a day is about 96
    // wide.
    const int chartX = label + 10, chartY = 15 + 8, chartW = width - chartX - 4;
    // Works out at 313 - 23 - 9 - 42 = 239, one less than the 240 in the height above, as 15 / 2 +
    // 2 gives 9 where the height has 8. The positions below need this exact number.
    const int chartH = height - chartY - (15 / 2 + 2) - 2 * (15 + 6);
    const uint32_t chime = qvTriggerRgb("Chime (At 9:0:0 (h:m:s))");
    const uint32_t door = qvTriggerRgb("Door (Contact 1 close)");
    int marks = 0, bands = 0, edges = 0, shaded = 0;
    for (const qvShape* rect : ShapesOf(week, qvShape::Rect)) {
        const uint32_t rgb = Light.Resolve(rect->fillColour);
        // 9:00 lies at 23 + 9 * 239 / 24 = 112, and the mark is two high around it, so it starts
        // at 111. Height and position together keep out the legend's swatch, which has the same
        // colour.
        if (rgb == chime && rect->h == 2 && rect->y == chartY + 9 * chartH / 24 - 1) {
            const int day = marks++;
            // Marks have to come in day order, as the counter serves as the column. The inset is a
            // tenth of a day's width, here 9, which puts the first mark at 52 and the second at
            // 148.
            EXPECT_EQ(rect->x, chartX + day * chartW / 7 + std::max(2, chartW / 7 / 10));
        } else if (rect->fillColour.percent == 22 && rect->fillColour.rgb == door) {
            EXPECT_EQ(rect->y, chartY + 9 * chartH / 24);
            // The band ends at 17:00, not 16:00: 23 + 17 * 239 / 24 = 192, less the top at 112,
            // gives a height of 80.
            EXPECT_EQ(rect->h, chartY + 17 * chartH / 24 - rect->y);
            ++bands;
        } else if (rgb == door && rect->w == 2) {
            ++edges;
        } else if (rect->fillColour.role == qvPictureColour::Face) {
            // The shaded columns are 5 and 6, Saturday and Sunday, because the week starts on a
            // Monday. Their left edges are at 523 and 619.
            EXPECT_EQ(rect->x, chartX + (5 + shaded++) * chartW / 7);
        }
    }
    EXPECT_EQ(marks, 7);
    EXPECT_EQ(bands, 5);
    EXPECT_EQ(edges, 5);
    EXPECT_EQ(shaded, 2);
    const std::vector<std::string> texts = TextsOf(week);
    for (const char* name : {"Mon 7 Jun", "Sun 13 Jun", "00:00", "21:00", "24:00", "fires", "armed",
                             "Chime (At 9:0:0 (h:m:s))", "Door (Contact 1 close)"})
        EXPECT_TRUE(Has(texts, name)) << name;
    // Paper has no now: its legend names none. The window's does, with the line and its notch.
    EXPECT_FALSE(Has(texts, "now"));
    EXPECT_TRUE(ShapesOf(week, qvShape::Triangle).empty());
    data.hasNow = true;
    // Wednesday noon is column 2 and half way down the chart, so the notch is at x 43 + 1346 / 7 =
    // 235 and its y2 at 23 + 119 = 142.
    data.now = {2027, 6, 9, 12, 0, 0};
    const qvPicture live = qvWeekPicture(data, width, height);
    EXPECT_TRUE(Has(TextsOf(live), "now"));
    ASSERT_EQ(ShapesOf(live, qvShape::Triangle).size(), 1u);
    EXPECT_EQ(ShapesOf(live, qvShape::Triangle)[0]->x, chartX + 2 * chartW / 7);
    EXPECT_EQ(ShapesOf(live, qvShape::Triangle)[0]->y2, chartY + chartH / 2);
}

// A legend with more triggers than its rows hold counts the rest; long titles are cut.
TEST(PlanPicturesTest, WeekLegendCountsWhatDoesNotFit) {
    std::string text;
    // Forty long titles are far more than the legend can list. The hours run from 0 to 23 and then
    // start again, and the numbers keep all the titles different.
    for (int i = 0; i < 40; ++i)
        text += "// A trigger with a long name, number " + std::to_string(i) + " of forty, and more words\n" +
                "trigger = clock, \"" + std::to_string(i % 24) + "h0:0\"\naction = 1, stop\n\n";
    const LoadedText loaded = LoadText(text);
    const qvScheduleIndex firings(loaded.views, {2027, 6, 7}, 7);
    // No armed index is set this time: the week is drawn from firings alone.
    qvWeekPictureData data;
    data.first = {2027, 6, 7};
    data.firings = &firings;
    data.title = [&loaded](size_t trigger) {
        return loaded.views.triggers[trigger].trigger.record->GetTitle();
    };
    const qvPicture week = qvWeekPicture(data, 720, qvWeekPictureHeight(data));
    const std::vector<std::string> texts = TextsOf(week);
    size_t more = 0, cut = 0;
    for (const std::string& t : texts) {
        // A comparison adds 1 when it holds and 0 when not. The line telling how many are left out
        // has to appear exactly once.
        more += t.rfind("and ", 0) == 0 && t.find(" more") != std::string::npos;
        // The bytes are the UTF-8 form of the ellipsis character that ends a cut title.
        cut += t.find("\xe2\x80\xa6") != std::string::npos;
    }
    EXPECT_EQ(more, 1u);
    EXPECT_GT(cut, 0u);
    // The right edge is reckoned with the drawing's own width estimate at size 13, so this proves
    // the layout agrees with the estimate, not with a real font.
    for (const qvShape* shape : ShapesOf(week, qvShape::Text))
        EXPECT_LE(shape->x + qvTextWidthEstimate(shape->text, 13), 720) << shape->text;
}

// The lanes as the Playbacks view draws them: running solid, looping tinted and hatched,
// loaded light and outlined, held dotted, a red band where a power cut would differ.
TEST(PlanPicturesTest, PlaybacksPicture) {
    // Over a day the playback holds show 3 loaded until 6:00, runs show 1 until 12:00, loops show
    // 2 until 15:00, holds it until 18:00 and then has show 3 loaded again. Each kind of stretch
    // thus appears at least once.
    const LoadedText loaded = LoadText("trigger = clock, \"6h0:0\"\naction = 1, start, 1\n\n"
                                       "trigger = clock, \"12h0:0\"\naction = 1, loop, 2\n\n"
                                       "trigger = clock, \"15h0:0\"\naction = 1, hold\n\n"
                                       "trigger = clock, \"18h0:0\"\naction = 1, load, 3\n\n"
                                       "trigger = poweron\naction = 1, load, 3\n");
    qvPlaybacksPictureData data;
    data.first = {2027, 6, 7};
    data.days = 1;
    const std::vector<qvPlaybackTimeline> lanes = qvTimeline(loaded.views, data.first, 1);
    data.lanes = &lanes;
    const int width = 700, height = qvPlaybacksPictureHeight(data, width, 40);
    const qvPicture picture = qvPlaybacksPicture(data, width, height);
    EXPECT_EQ(picture.height, height);
    std::map<std::string, int> kinds;
    // Sorts rectangles by fill and outline first and by colour last, since held, loaded and
    // looping stretches can share a show's colour. Anything that fits no branch is ignored.
    for (const qvShape* rect : ShapesOf(picture, qvShape::Rect)) {
        const qvPictureColour& c = rect->fillColour;
        if (rect->fill == qvShape::Hatch)
            ++kinds["hatch " + std::to_string(c.rgb == qvShowRgb(2))];
        else if (rect->stroke == qvShape::DotStroke)
            kinds["held"] += rect->strokeWidth == 2 && c.percent == 10 && c.rgb == qvShowRgb(2);
        else if (rect->stroke == qvShape::SolidStroke)
            kinds["loaded"] += rect->strokeColour.percent == 60 && c.percent == 22 && c.rgb == qvShowRgb(3);
        else if (c.rgb == qvShowRgb(1) && c.percent == 100)
            ++kinds["running"];
        else if (c.rgb == qvShowRgb(2) && c.percent == 35)
            ++kinds["looping"];
        else if (c.rgb == qvCutRgb)
            ++kinds["cut"];
    }
    // The lane's four stretches and the legend's grey samples of each kind.
    // (the show swatches of the legend are solid too)
    EXPECT_EQ(kinds["running"], 1 + 1);
    // The legend's looping sample is grey and not in show 2's colour, so only the lane's own
    // stretch is counted.
    EXPECT_EQ(kinds["looping"], 1);
    EXPECT_EQ(kinds["hatch 1"], 1);
    EXPECT_EQ(kinds["hatch 0"], 1); // the legend's
    EXPECT_EQ(kinds["held"], 1);
    EXPECT_EQ(kinds["loaded"], 2); // from 18:00 the day before, and from 18:00
    // Power-on loads show 3, which plays nothing: it differs while something plays, 6:00 to 15:00.
    EXPECT_EQ(kinds["cut"], 2 + 1);
    const std::vector<std::string> texts = TextsOf(picture);
    for (const char* name : {"Playback 1", "00:00", "21:00", "running", "looping", "loaded", "held",
                             "a power cut would leave another state", "show 1", "show 2", "show 3"})
        EXPECT_TRUE(Has(texts, name)) << name;

    // No lane: the window's words instead; a long span names months.
    const std::vector<qvPlaybackTimeline> none;
    // The lanes are changed through the pointer while the rest of the data stays as it was. The
    // sentence must be the only text: no hours, no legend.
    data.lanes = &none;
    EXPECT_EQ(TextsOf(qvPlaybacksPicture(data, width, 200)),
              std::vector<std::string>{"No clock or power-on trigger acts on a playback."});
    const std::vector<qvPlaybackTimeline> year = qvTimeline(loaded.views, {2027, 1, 1}, 365);
    data.lanes = &year;
    // The first day and the number of days must be those the lanes were made for.
    data.first = {2027, 1, 1};
    data.days = 365;
    const std::vector<std::string> months = TextsOf(qvPlaybacksPicture(data, width, 200));
    EXPECT_TRUE(Has(months, "Jan 2027"));
    // July stands without a year, while January, the first month of the span, carries it. The last
    // check makes sure no single days are named.
    EXPECT_TRUE(Has(months, "Jul"));
    EXPECT_FALSE(Has(months, "Mon 4 Jan"));
}

TEST(PlanPicturesTest, Svg) {
    qvPicture picture;
    picture.width = 100;
    picture.height = 50;
    // Holds each character that needs escaping in an attribute: angle brackets, the ampersand and
    // the double quote.
    picture.title = "A <b> & \"c\"";
    qvShape rect;
    rect.kind = qvShape::Rect;
    rect.w = 100;
    rect.h = 50;
    rect.fill = qvShape::Solid;
    rect.fillColour = qvPictureColour::Of(qvPictureColour::Window);
    // The list gets a copy, so the same rect can be changed and pushed again as the hatched one.
    picture.shapes.push_back(rect);
    rect.fill = qvShape::Hatch;
    rect.fillColour = qvPictureColour::Of(0x1F5FBF);
    picture.shapes.push_back(rect);
    qvShape text;
    text.kind = qvShape::Text;
    text.x = 3;
    text.y = 4;
    // The control character is not allowed in XML 1.0, so the replacement character is expected in
    // its place, while the accented letter must come through unchanged.
    text.text = wxString::FromUTF8("x < y & \x01 caf\xc3\xa9");
    text.textColour = qvPictureColour::Of(qvPictureColour::Text);
    picture.shapes.push_back(text);
    qvShape line;
    line.kind = qvShape::Line;
    line.x = 10;
    line.y = 5;
    line.x2 = 30;
    line.y2 = 5;
    line.stroke = qvShape::SolidStroke;
    // Half of E4 over white is (228 + 255) / 2, cut down to 241, which is the f1 looked for below.
    // The level line from 10 to 30 comes out as a filled rectangle 20 wide and 1 high.
    line.strokeColour = qvPictureColour::Of(0xE4E4E4, 50);
    picture.shapes.push_back(line);
    const std::string svg = qvPictureSvg(picture);
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\"", 0), 0u);
    EXPECT_NE(svg.find("aria-label=\"A &lt;b&gt; &amp; &quot;c&quot;\""), std::string::npos);
    EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" fill=\"#ffffff\"/>"),
              std::string::npos);
    // The pattern's name is made from its colour in small hexadecimal digits, and the rectangle's
    // fill has to use the very same name.
    EXPECT_NE(svg.find("<pattern id=\"hatch1f5fbf\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"url(#hatch1f5fbf)\""), std::string::npos);
    // Baseline: the text's top and the font's ascent.
    EXPECT_NE(
        svg.find("<text x=\"3\" y=\"16\" fill=\"#000000\">x &lt; y &amp; \xef\xbf\xbd caf\xc3\xa9</text>"),
        std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<rect x=\"10\" y=\"5\" width=\"20\" height=\"1\" fill=\"#f1f1f1\"/>"),
              std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // A dark desktop's colours.
    qvPictureScheme dark;
    dark.window = 0x202020;
    dark.text = 0xEEEEEE;
    EXPECT_NE(qvPictureSvg(picture, dark).find("fill=\"#202020\""), std::string::npos);
    // Over the dark window the mix is (255 + 32) / 2, cut down to 143, or 8F. The same tint would
    // stay white under the default scheme.
    EXPECT_EQ(dark.Resolve(qvPictureColour::Of(0xFFFFFF, 50)), 0x8F8F8Fu);
}

// Makes a plan from generated triggers, all on contact 1, each with one action and as many hour
// conditions as asked for. A plan that cannot be made is reported by EXPECT, and the caller still
// gets a plan back.
qvShowPlan ManyTriggers(int count, int conditions = 0) {
    static std::vector<LoadedText> keep; // the plan's views point into the records
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The angle brackets in the title let the same text serve for the HTML escaping check.
        text += "// Trigger <" + std::to_string(i) + ">\ntrigger = close, 1\n";
        for (int c = 0; c < conditions; ++c)
            text += "condition = hour, " + std::to_string(c % 24) + ", 23\n";
        // Shows run from 1 to 99 and start again: trigger 98 gets show 99, trigger 99 gets show 1.
        text += "action = 1, start, " + std::to_string(i % 99 + 1) + "\n\n";
    }
    keep.push_back(LoadText(text));
    qvPlanFile file;
    file.path = "/venue/trigger.txt";
    file.found = true;
    // The footer check expects exactly this string; it is not worked out from the text.
    file.checksum = "0123456789ab";
    qvPlanRequest request;
    request.from = {2027, 6, 7};
    qvShowPlan plan;
    EXPECT_TRUE(qvMakeShowPlan(keep.back().views, file, request, {}, plan));
    return plan;
}

// The pages: every block on one page, within the margins; each page's footer with the
// file's name and checksum and its number; headings never last on a page.
TEST(PlanPagesTest, NoRowCutAcrossAPage) {
    const qvShowPlan plan = ManyTriggers(120);
    for (const qvPageFormat* format : {&qvPageA4(), &qvPageLetter()}) {
        SCOPED_TRACE(format->name);
        const qvPlanPages pages = qvLayOutPlan(plan, *format);
        // Sizes are millimetres at 96 to the inch with the fraction dropped: 210 mm is 793.7 and
        // gives 793, 215.9 mm is 8.5 inches and gives 816. Comparing addresses works because the
        // loop took them from the same functions.
        EXPECT_EQ(pages.width, format == &qvPageA4() ? 793 : 816);
        EXPECT_EQ(pages.height, format == &qvPageA4() ? 1122 : 1056);
        ASSERT_GT(pages.pages.size(), 3u);
        std::map<std::string, size_t> pageOfTitle, pageOfActions;
        for (size_t p = 0; p < pages.pages.size(); ++p) {
            const std::vector<qvPageItem>& items = pages.pages[p].items;
            ASSERT_GE(items.size(), 2u);
            // The footer is the last two items of each page, the file on the left and the page
            // number on the right. The size check before this keeps the subtraction from wrapping.
            const qvPageItem& left = items[items.size() - 2];
            const qvPageItem& right = items.back();
            EXPECT_EQ(left.text, "trigger.txt  SHA-256 0123456789ab");
            EXPECT_EQ(right.text, wxString::Format("page %zu of %zu", p + 1, pages.pages.size()));
            EXPECT_EQ(right.x + right.w, pages.width - pages.margin);
            EXPECT_GT(left.y, pages.height - pages.margin);
            EXPECT_LE(left.y + left.h, pages.height);
            int lowest = 0;
            const qvPageItem* last = nullptr;
            // Leaves out the two footer items, which lie below the margin on purpose. Adding to i
            // avoids subtracting from an unsigned size.
            for (size_t i = 0; i + 2 < items.size(); ++i) {
                const qvPageItem& item = items[i];
                EXPECT_GE(item.y, pages.margin);
                EXPECT_LE(item.y + item.h, pages.height - pages.margin) << item.text;
                EXPECT_GE(item.x, pages.margin);
                EXPECT_LE(item.x + item.w, pages.width - pages.margin) << item.text;
                // Finds the item that starts lowest on the page; of several at one height the
                // later one wins. It must not be a heading.
                if (item.y >= lowest) {
                    lowest = item.y;
                    last = &item;
                }
                const std::string text = item.text.utf8_string();
                // Only bold items count as a title, so the same words in another style do not
                // overwrite its page.
                if (text.rfind("Trigger <", 0) == 0 && item.style == qvPageItem::Bold)
                    pageOfTitle[text] = p;
                // Action lines do not name their trigger, so they are numbered as they come: the
                // map's size before the insert is the key. This matches triggers only while the
                // plan lists them in order with one such line each.
                if (text.rfind("Actions: Start show ", 0) == 0)
                    pageOfActions[std::to_string(pageOfActions.size())] = p;
            }
            ASSERT_NE(last, nullptr);
            EXPECT_FALSE(last->style == qvPageItem::Heading || last->style == qvPageItem::Subheading)
                << "a heading last on page " << p + 1 << ": " << last->text;
        }
        // Each trigger's title and its actions' line on one page.
        ASSERT_EQ(pageOfTitle.size(), 120u);
        // Both counts are checked first, because looking up a missing key below would quietly add
        // it with page 0.
        ASSERT_EQ(pageOfActions.size(), 120u);
        for (int i = 0; i < 120; ++i)
            EXPECT_EQ(pageOfTitle["Trigger <" + std::to_string(i) + "> (Contact 1 close)"],
                      pageOfActions[std::to_string(i)])
                << i;
        const std::string html = qvPlanPagesHtml(pages, "Show plan: trigger.txt");
        size_t count = 0;
        // Stepping one past each match makes the next search go on from there; without it the loop
        // would find the same page for ever.
        for (size_t at = 0; (at = html.find("<div class=\"page\">", at)) != std::string::npos; ++at)
            ++count;
        EXPECT_EQ(count, pages.pages.size());
        // The paper gets no margin of its own, as the items' positions already include it.
        EXPECT_NE(html.find(format == &qvPageA4() ? "@page { size: 210mm 297mm; margin: 0; }"
                                                  : "@page { size: 215.9mm 279.4mm; margin: 0; }"),
                  std::string::npos);
        EXPECT_NE(html.find(">Trigger &lt;7&gt; (Contact 1 close)<"), std::string::npos);
    }
    qvPageFormat byName{};
    EXPECT_TRUE(qvPageFormatByName("letter", byName));
    // Exact equality is right here: the number is copied from a format, not calculated.
    EXPECT_EQ(byName.widthMm, 215.9);
    EXPECT_FALSE(qvPageFormatByName("A5", byName));
}

// A trigger taller than a page goes on over pages line by line; a caller's measure is used.
TEST(PlanPagesTest, TallBlocksAndTheCallersMeasure) {
    // Four hundred condition lines are several pages' worth, so the block cannot be kept whole.
    const qvShowPlan plan = ManyTriggers(1, 400);
    int measured = 0;
    // This measure takes every character as half the font size wide. The counter shows that it was
    // really asked.
    const qvPlanPages pages =
        qvLayOutPlan(plan, qvPageA4(), [&measured](const wxString& text, int size, bool) {
            ++measured;
            return static_cast<int>(text.length()) * size / 2;
        });
    EXPECT_GT(measured, 0);
    EXPECT_GT(pages.pages.size(), 2u);
    // The bound is the full page height, not the margin, because the footer items are in the list
    // too.
    for (const qvPlanPage& page : pages.pages)
        for (const qvPageItem& item : page.items)
            EXPECT_LE(item.y + item.h, pages.height);
    // Cancelled, there are no pages.
    EXPECT_TRUE(
        qvLayOutPlan(plan, qvPageA4(), {}, qvPictureWords(), [](double) { return false; }).pages.empty());
}

} // namespace
