/*
 * Lays out a show plan as printed pages and writes those pages as a single HTML document. The
 * content is first gathered as a run of blocks, each placed from its own top with no thought of
 * pages; a second pass puts the blocks onto pages, and footers come last because they need the
 * page count. Text widths come from the caller's measure or, without one, from an estimate, and
 * every line is broken here, so the output must not wrap it again. The progress callback can stop
 * the layout, which then returns a result with no pages; a finished layout has at least one.
 */
#include "analysis/planpages.h"

#include "analysis/showtext.h"

#include <algorithm>
#include <cmath>

// Built on first use and kept until the program ends, so callers may hold on to the reference.
const qvPageFormat& qvPageA4() {
    static const qvPageFormat A4{"A4", 210, 297, 15};
    return A4;
}

const qvPageFormat& qvPageLetter() {
    static const qvPageFormat Letter{"Letter", 215.9, 279.4, 15};
    return Letter;
}

// The name matches in any case, so "a4" and "LETTER" are both found. On an unknown name the result
// is false and `format` keeps what it held.
bool qvPageFormatByName(const wxString& name, qvPageFormat& format) {
    for (const qvPageFormat* known : {&qvPageA4(), &qvPageLetter()})
        if (name.IsSameAs(known->name, false)) {
            format = *known;
            return true;
        }
    return false;
}

// Sizes in pixels, as the HTML writes them; Body and Bold share the default of 12, so bold words
// in running text keep the same line height.
int qvPageFontSize(qvPageItem::Style style) {
    switch (style) {
    case qvPageItem::Title:
        return 20;
    case qvPageItem::Heading:
        return 15;
    case qvPageItem::Subheading:
        return 13;
    case qvPageItem::Small:
        return 10;
    default:
        return 12;
    }
}

bool qvPageFontBold(qvPageItem::Style style) {
    return style == qvPageItem::Title || style == qvPageItem::Heading || style == qvPageItem::Subheading ||
           style == qvPageItem::Bold;
}

// The size times 1.35, rounded up in whole numbers: size 12 gives (1620 + 99) / 100 = 17, size 20
// gives 27. Layout and HTML both take the line height from here, so that the lines drawn fall
// where they were counted.
int qvPageLineHeight(qvPageItem::Style style) {
    return (qvPageFontSize(style) * 135 + 99) / 100;
}

namespace {

// A piece of the document that is never cut across a page (a trigger, a problem, a check),
// its items placed from its own top.
struct Block {
    std::vector<qvPageItem> items;
    // Includes the gap below the content, which End adds; the page pass moves down by this amount
    // alone.
    int height = 0;
    bool keepWithNext = false; // a heading stays with what follows it
};

// Collects the blocks in document order. Begin must come before Lines, Item or End, since those
// work on the last block and there is none before it. Lines does not move the cursor, so two calls
// in a row set texts side by side and the caller then advances by the height that counts.
class Builder {
public:
    Builder(const qvPageMeasure& measure, int width) : m_Measure(measure), m_Width(width) {}

    int Width() const { return m_Width; }
    // An empty measure function is allowed and means the estimate. Wrapping, item widths and the
    // footers all go through here, so they agree with one another.
    int Measure(const wxString& text, qvPageItem::Style style) const {
        const int size = qvPageFontSize(style);
        const bool bold = qvPageFontBold(style);
        return m_Measure ? m_Measure(text, size, bold) : qvTextWidthEstimate(text, size, bold);
    }

    // The cursor starts again at 0, as positions count from the block's own top until the page
    // pass adds the rest.
    void Begin(bool keepWithNext = false) {
        m_Blocks.emplace_back();
        m_Blocks.back().keepWithNext = keepWithNext;
        m_Y = 0;
    }
    // Closes the block at the cursor, not at its lowest item: text that was placed but not
    // advanced over adds nothing to the height.
    void End(int space) { m_Blocks.back().height = m_Y + space; }
    // `text` from `x` to the right edge, wrapped at spaces (a word wider than the room at
    // characters), a line each; returns the lines' height.
    int Lines(int x, const wxString& text, qvPageItem::Style style, bool grey = false, int right = -1) {
        // `right` limits the text to a column; -1 means the full width. At least 20 pixels are
        // assumed, so a narrow column still gives a width to wrap to. With x 0 and right 60 the
        // room is 60 and the fit 60 * 96 / 100 = 57.
        const int room = std::max(20, (right < 0 ? m_Width : right) - x);
        // A little room spare: a font the estimate does not know may run a few per cent wider.
        const int fit = room * 96 / 100;
        const int lineHeight = qvPageLineHeight(style);
        int y = m_Y;
        for (const wxString& line : Wrap(text, style, fit)) {
            qvPageItem item;
            item.kind = qvPageItem::Text;
            item.x = x;
            item.y = y;
            // The measured width of this line, not the width of the column.
            item.w = Measure(line, style);
            item.h = lineHeight;
            item.style = style;
            item.grey = grey;
            item.text = line;
            m_Blocks.back().items.push_back(std::move(item));
            y += lineHeight;
        }
        return y - m_Y;
    }
    void Advance(int height) { m_Y += height; }
    // The item's y counts from the cursor, not from the block's top. The cursor stays where it is,
    // so the caller advances over the item.
    void Item(qvPageItem item) {
        item.y += m_Y;
        m_Blocks.back().items.push_back(std::move(item));
    }
    // Open to change on purpose: the page pass moves the blocks out, after which the builder has
    // nothing left to give.
    std::vector<Block>& Blocks() { return m_Blocks; }

private:
    // Gives at least one line, even for empty text, so an empty value still takes up a row's
    // height. Text that fits is returned untouched; in text that has to be wrapped, leading spaces
    // go and a run of spaces becomes one.
    std::vector<wxString> Wrap(const wxString& text, qvPageItem::Style style, int width) const {
        std::vector<wxString> lines;
        if (Measure(text, style) <= width) {
            lines.push_back(text);
            return lines;
        }
        // Word by word, each measured once with the space before it: widths add up.
        wxString line;
        int lineWidth = 0;
        size_t at = 0;
        const size_t length = text.length();
        while (at < length) {
            size_t end = at;
            while (end < length && text[end] != ' ')
                ++end;
            const wxString word = text.Mid(at, end - at);
            // The first word of a line is measured without a space, later ones with the space that
            // will join them, so lineWidth matches the text built up in `line`.
            const int joined = line.empty() ? Measure(word, style) : lineWidth + Measure(L" " + word, style);
            if (joined <= width) {
                line << (line.empty() ? L"" : L" ") << word;
                lineWidth = joined;
            } else {
                // `line` is empty here when the very first word is already too wide; without the
                // test an empty line would come before it.
                if (!line.empty())
                    lines.push_back(line);
                line = word;
                // A word wider than a line goes on over as many lines as it needs.
                while (Measure(line, style) > width && line.length() > 1) {
                    size_t fits = 1;
                    while (fits < line.length() && Measure(line.Left(fits + 1), style) <= width)
                        ++fits;
                    lines.push_back(line.Left(fits));
                    line = line.Mid(fits);
                }
                lineWidth = Measure(line, style);
            }
            at = end;
            while (at < length && text[at] == ' ')
                ++at;
        }
        // The second test covers wide text made of spaces alone, which would otherwise yield no
        // line at all.
        if (!line.empty() || lines.empty())
            lines.push_back(line);
        return lines;
    }

    // Held by reference, so the function passed in must outlive the builder.
    const qvPageMeasure& m_Measure;
    int m_Width;
    std::vector<Block> m_Blocks;
    // The cursor within the current block, counted from that block's top.
    int m_Y = 0;
};

// The id is used as an index without a range check, so it must be one of the ids of qvPlanTexts.
wxString Text(int id) {
    return qvPlanTexts[id];
}

// The separator goes in only once there is text before it: "a" and "b" with "; " give "a; b", and
// an empty list gives an empty string.
wxString Joined(const std::vector<wxString>& items, const wxString& with) {
    wxString text;
    for (const wxString& item : items)
        text << (text.empty() ? wxString() : with) << item;
    return text;
}

// Padded with zeros so that the columns line up: 9:05:07 reads 09:05:07.
wxString MomentText(const qvMoment& m) {
    return wxString::Format("%04d-%02d-%02d %02d:%02d:%02d", m.year, m.month, m.day, m.hour, m.minute,
                            m.second);
}

// AfterLast returns the whole string when the separator is missing, so a bare name passes through
// unchanged. On Windows both kinds of slash end a folder.
wxString FileName(const wxString& path) {
    wxString name = path.AfterLast('/');
#ifdef _WIN32
    name = name.AfterLast('\\');
#endif
    return name;
}

} // namespace

// Adds the sections in reading order (header, triggers, pictures, problems, checklist), then
// breaks them into pages. Whenever `progress` returns false the work so far is dropped and an
// empty result returned, which callers tell from a finished one by its lack of pages.
qvPlanPages qvLayOutPlan(const qvShowPlan& plan, const qvPageFormat& format, const qvPageMeasure& measure,
                         const qvPictureWords& words, const qvPlanProgress& progress) {
    qvPlanPages pages;
    pages.format = format;
    // Width and height are rounded down so that a page in pixels is never larger than the sheet; a
    // page even slightly over could spill onto a second one.
    pages.width = static_cast<int>(std::floor(format.widthMm * qvPagePixelsPerMm));
    pages.height = static_cast<int>(std::floor(format.heightMm * qvPagePixelsPerMm));
    pages.margin = static_cast<int>(std::lround(format.marginMm * qvPagePixelsPerMm));
    const int bodyWidth = pages.width - 2 * pages.margin;
    Builder b(measure, bodyWidth);
    const int labelColumn = 84;

    // The header: what the plan is of, and when.
    b.Begin();
    b.Advance(b.Lines(0, qvPlanFill(qvPlanTitle, FileName(plan.file.path)), qvPageItem::Title) + 6);
    // The label does not advance the cursor, so the value starts on the same line and its height,
    // wrapped lines included, sets where the next field begins.
    auto field = [&](int label, const wxString& value) {
        b.Lines(0, Text(label), qvPageItem::Bold);
        b.Advance(b.Lines(labelColumn, value, qvPageItem::Body));
    };
    field(qvPlanFileLabel, plan.file.path);
    if (plan.file.found) {
        field(qvPlanSavedLabel, MomentText(plan.file.saved));
        field(qvPlanSizeLabel,
              qvPlanFill(qvPlanBytes,
                         wxString::Format("%llu", static_cast<unsigned long long>(plan.file.size))));
        field(qvPlanChecksumLabel, qvPlanFill(qvPlanChecksumNote, plan.file.checksum));
    } else {
        b.Advance(b.Lines(labelColumn, Text(qvPlanNotFound), qvPageItem::Bold));
    }
    if (plan.file.unsaved)
        b.Advance(b.Lines(labelColumn, Text(qvPlanUnsaved), qvPageItem::Bold));
    field(qvPlanSpanLabel, qvPlanSpanText(plan.request));
    field(qvPlanPrintedLabel, MomentText(plan.request.printed));
    b.End(14);

    // The triggers in file order.
    b.Begin(true);
    b.Advance(b.Lines(0, qvPlanFill(qvPlanTriggers, wxString::Format("%zu", plan.triggers.size())),
                      qvPageItem::Heading));
    b.End(6);
    const int textColumn = 64;
    for (size_t i = 0; i < plan.triggers.size(); ++i) {
        // Asked once per 1024 triggers to keep the cost low. The triggers take the first half of
        // the scale: with 4096 of them the calls report 0, 0.125, 0.25 and 0.375.
        if (progress && i % 1024 == 0 &&
            !progress(0.5 * static_cast<double>(i) /
                      static_cast<double>(std::max<size_t>(1, plan.triggers.size()))))
            return qvPlanPages();
        const qvPlanTrigger& trigger = plan.triggers[i];
        b.Begin();
        // The place in the file sits in a narrow column that ends 4 pixels before the text; it
        // wraps there and does not advance, so the title starts beside it.
        b.Lines(0, qvPlanLine(trigger), qvPageItem::Small, true, textColumn - 4);
        b.Advance(b.Lines(textColumn, trigger.title, qvPageItem::Bold));
        b.Advance(b.Lines(textColumn, trigger.sentence, qvPageItem::Body));
        b.Advance(
            b.Lines(textColumn,
                    Text(qvPlanConditions) + ": " +
                        (trigger.conditions.empty() ? Text(qvPlanNone) : Joined(trigger.conditions, L"; ")),
                    qvPageItem::Small, true));
        b.Advance(b.Lines(textColumn,
                          Text(qvPlanActions) + ": " +
                              (trigger.actions.empty() ? Text(qvPlanNone) : Joined(trigger.actions, L"; ")),
                          qvPageItem::Small, true));
        b.End(8);
    }

    // The pictures, as the schedule window draws them, at the body's width.
    const qvPlanPictures& data = plan.pictures;
    // An index past the end gives an empty title, so the pictures can ask for one without
    // checking.
    auto titleOf = [&plan](size_t trigger) {
        return trigger < plan.triggers.size() ? plan.triggers[trigger].title : wxString();
    };
    qvWeekPictureData week;
    week.first = data.first;
    // The picture data only points into `plan`, which therefore has to stay alive and unchanged
    // while the pictures are drawn.
    week.firings = &data.firings;
    week.armed = &data.armed;
    week.listed = std::min(7, data.weekDays);
    week.title = titleOf;
    week.legendRows = 4;
    week.font.size = 11;
    // The size 11 must match font.size above, or labels would be measured at another size than
    // they are drawn. Without a measure the width function is left unset.
    if (measure)
        week.font.width = [&measure](const wxString& text) { return measure(text, 11, false); };
    week.words = words;
    // The week has to be pushed first and the playbacks second: the over-limit message below
    // replaces the front one, and the headings are matched by position.
    pages.pictures.push_back(qvWeekPicture(week, bodyWidth, qvWeekPictureHeight(week, 14)));
    qvPlaybacksPictureData lanes;
    lanes.first = data.first;
    lanes.days = data.days;
    lanes.lanes = &data.lanes;
    if (data.lanesOverLimit)
        lanes.message = Text(qvPlanLanesOverLimit);
    lanes.font = week.font;
    lanes.words = words;
    pages.pictures.push_back(
        qvPlaybacksPicture(lanes, bodyWidth, qvPlaybacksPictureHeight(lanes, bodyWidth, 36)));
    // A picture holding just the message takes the place of the week, so the heading, the index
    // and the page pass work the same either way.
    if (data.weekOverLimit) {
        // The window's words: the week alone would look whole.
        qvPicture message;
        message.width = bodyWidth;
        message.height = 40;
        message.fontSize = week.font.size;
        message.title = words.week;
        qvShape text;
        text.kind = qvShape::Text;
        text.x = 12;
        text.y = 12;
        text.text = Text(qvPlanWeekOverLimit);
        text.textColour = qvPictureColour::Of(qvPictureColour::GrayText);
        message.shapes.push_back(text);
        pages.pictures.front() = message;
    }
    // One heading per picture, in the order they were pushed; a further picture needs its heading
    // here, as the loop runs over the pictures.
    const int headings[] = {qvPlanWeek, qvPlanPlaybacks};
    for (size_t p = 0; p < pages.pictures.size(); ++p) {
        b.Begin(true);
        b.Advance(b.Lines(0, Text(headings[p]), qvPageItem::Heading));
        b.End(4);
        b.Begin();
        qvPageItem item;
        item.kind = qvPageItem::Picture;
        item.w = pages.pictures[p].width;
        item.h = pages.pictures[p].height;
        // The item carries only an index into pages.pictures, so the order of that list must not
        // change after this point.
        item.picture = p;
        b.Item(item);
        b.Advance(item.h + 4);
        // The note stands once, under the last picture and inside its block, so a page break
        // cannot part the two.
        if (p + 1 == pages.pictures.size())
            b.Advance(b.Lines(0, Text(qvPlanPicturesNote), qvPageItem::Small, true));
        b.End(14);
    }

    // The problems, as check lists them.
    b.Begin(true);
    b.Advance(b.Lines(0, qvPlanFill(qvPlanProblems, wxString::Format("%zu", plan.problems.size())),
                      qvPageItem::Heading));
    b.End(6);
    if (plan.problems.empty()) {
        b.Begin();
        b.Advance(b.Lines(0, Text(qvPlanNoProblems), qvPageItem::Body));
        b.End(6);
    }
    for (const qvFinding& finding : plan.problems) {
        b.Begin();
        b.Advance(b.Lines(0, qvFormatFinding(finding), qvPageItem::Body));
        b.End(5);
    }
    if (progress && !progress(0.6))
        return qvPlanPages();

    // The checklist: a box to tick per row.
    b.Begin(true);
    b.Advance(b.Lines(0, qvPlanChecklistHeading(plan.checks.size()), qvPageItem::Heading) + 2);
    b.Advance(b.Lines(0, Text(qvPlanChecklistNote), qvPageItem::Body));
    b.End(8);
    const wxString firstDay = wxString::FromUTF8(
        qvDayText(plan.request.from,
                  qvWeekday(plan.request.from.year, plan.request.from.month, plan.request.from.day)));
    auto subheading = [&](const wxString& text) {
        b.Begin(true);
        b.Advance(b.Lines(0, text, qvPageItem::Subheading));
        b.End(4);
    };
    // Looks at the first check only, and the clock heading below appears at the first clock check,
    // so this relies on input checks standing before clock checks.
    if (!plan.checks.empty() && plan.checks.front().section == qvPlanCheck::Input)
        subheading(Text(qvPlanInputs));
    // Set once the clock heading is out: it keeps the heading from repeating, and after the loop
    // it tells whether there was any clock check.
    bool clock = false;
    const int box = 13, rowColumn = 22, valueColumn = rowColumn + 54;
    for (size_t i = 0; i < plan.checks.size(); ++i) {
        const qvPlanCheck& check = plan.checks[i];
        if (check.section == qvPlanCheck::Clock && !clock) {
            clock = true;
            subheading(qvPlanFill(qvPlanClockOn, firstDay));
        }
        b.Begin();
        qvPageItem tick;
        tick.kind = qvPageItem::Box;
        tick.x = 0;
        tick.y = 1;
        tick.w = box;
        tick.h = box;
        b.Item(tick);
        // The number counts through both sections and does not start again at the clock checks.
        b.Advance(b.Lines(rowColumn, wxString::Format("%zu. ", i + 1) + check.what, qvPageItem::Bold));
        // The label column runs from 22 to 72, 4 pixels short of the values at 76. Only the
        // value's height moves the cursor.
        auto row = [&](int label, const wxString& value) {
            b.Lines(rowColumn, Text(label), qvPageItem::Small, true, valueColumn - 4);
            b.Advance(b.Lines(valueColumn, value, qvPageItem::Body));
        };
        row(qvPlanAt, qvPlanWhen(check));
        row(qvPlanSet, check.states.empty() ? Text(qvPlanNothingToSet) : Joined(check.states, ", "));
        row(qvPlanExpect, qvPlanExpected(check));
        if (!check.fired.empty())
            row(qvPlanFiredByLabel, qvPlanFiredBy(plan, check));
        // These must be valid indexes into plan.triggers: titleOf would accept others, but the
        // line lookup beside it uses them directly.
        for (const size_t trigger : check.notArmed)
            b.Advance(b.Lines(
                valueColumn,
                qvPlanFill(qvPlanNotArmed, titleOf(trigger) + ", " + qvPlanLine(plan.triggers[trigger])),
                qvPageItem::Small, true));
        b.End(9);
    }
    // With no clock check the heading still appears, followed by a sentence saying so, so the
    // reader does not take the section for lost.
    if (!clock) {
        subheading(qvPlanFill(qvPlanClockOn, firstDay));
        b.Begin();
        b.Advance(b.Lines(0, Text(qvPlanNoClock), qvPageItem::Body));
        b.End(6);
    }
    if (!plan.neverActs.empty()) {
        subheading(Text(qvPlanNeverActsTitle));
        for (const qvPlanNeverActs& never : plan.neverActs) {
            b.Begin();
            b.Advance(b.Lines(0,
                              qvPlanFill(qvPlanNeverActsRow, qvPlanLine(plan.triggers[never.trigger]),
                                         titleOf(never.trigger), never.why),
                              qvPageItem::Body));
            b.End(5);
        }
    }
    if (progress && !progress(0.8))
        return qvPlanPages();

    // Onto pages: a block goes on the next page where it does not fit (a heading with the
    // block after it); one taller than a page goes on line by line.
    const int top = pages.margin;
    const int bottom = pages.height - pages.margin;
    std::vector<Block>& blocks = b.Blocks();
    std::vector<Block> placed;
    placed.reserve(blocks.size());
    for (Block& block : blocks) {
        // After this loop no block is taller than a page's body, which the placing loop below
        // relies on.
        if (block.height <= bottom - top) {
            placed.push_back(std::move(block));
            continue;
        }
        // By the lines it holds: items on one line go together.
        std::sort(block.items.begin(), block.items.end(),
                  [](const qvPageItem& a, const qvPageItem& b) { return a.y < b.y; });
        for (size_t i = 0; i < block.items.size();) {
            Block line;
            const int y = block.items[i].y;
            int height = 0;
            while (i < block.items.size() && block.items[i].y == y) {
                qvPageItem item = block.items[i++];
                // The tallest item sets the height of the line: a small label of 14 beside body
                // text of 17 makes 17. Items at 0, 17 and 34 become three blocks, each starting
                // from its own 0.
                height = std::max(height, item.h);
                item.y = 0;
                line.items.push_back(std::move(item));
            }
            // Something taller than the body, such as a large picture, counts as a full page, so
            // that the rule above holds for it too.
            line.height = std::min(height, bottom - top);
            placed.push_back(std::move(line));
        }
    }
    // The first page exists before anything is placed, so even a short plan yields one.
    pages.pages.emplace_back();
    int y = top;
    for (size_t i = 0; i < placed.size(); ++i) {
        const Block& block = placed[i];
        const int height = block.height;
        // A heading asks for its own height plus that of the next block, but only its own is used
        // up below.
        int needed = height;
        if (block.keepWithNext && i + 1 < placed.size())
            needed += placed[i + 1].height;
        // The test for y > top stops a block at the head of a page from opening another and
        // leaving an empty one behind. The limit covers a heading whose next block nearly fills a
        // page: with a body of 1000, 27 + 990 counts as 1000, so the heading moves to a new page
        // unless it already starts one.
        if (y > top && y + std::min(needed, bottom - top) > bottom) {
            pages.pages.emplace_back();
            y = top;
        }
        for (qvPageItem& item : placed[i].items) {
            // Here the positions change from block to page: the margin is added across, the
            // block's place on the page down.
            item.x += pages.margin;
            item.y += y;
            pages.pages.back().items.push_back(std::move(item));
        }
        y += height;
    }
    // Every footer: the file's name and checksum (to match the sheet with the file), the page.
    const wxString name =
        FileName(plan.file.path) + (plan.file.found ? "  SHA-256 " + plan.file.checksum : "");
    // A third of the way into the bottom margin, clear of the body.
    const int footerY = bottom + pages.margin / 3;
    for (size_t p = 0; p < pages.pages.size(); ++p) {
        qvPageItem left;
        left.kind = qvPageItem::Text;
        left.style = qvPageItem::Small;
        left.grey = true;
        left.text = name;
        left.x = pages.margin;
        left.y = footerY;
        left.w = b.Measure(name, qvPageItem::Small);
        left.h = qvPageLineHeight(qvPageItem::Small);
        // Copied for its style, height and y; only the text, width and x differ. Its x is worked
        // out from the measured width so that the text ends at the right margin.
        qvPageItem right = left;
        right.text = qvPlanFill(qvPlanPageNumber, wxString::Format("%zu", p + 1),
                                wxString::Format("%zu", pages.pages.size()));
        right.w = b.Measure(right.text, qvPageItem::Small);
        right.x = pages.width - pages.margin - right.w;
        pages.pages[p].items.push_back(left);
        pages.pages[p].items.push_back(right);
    }
    if (progress && !progress(0.9))
        return qvPlanPages();
    return pages;
}

// Writes each item at its laid-out pixel position, so the browser makes no layout decisions of its
// own. Titles and texts go through qvAppendXml, as they may hold characters that HTML reads as
// markup.
std::string qvPlanPagesHtml(const qvPlanPages& pages, const wxString& title) {
    std::string out;
    const qvPageFormat& f = pages.format;
    // FromCDouble writes a point whatever the locale; a decimal comma, as in 215,9mm, would make
    // the page size invalid CSS.
    const std::string size = wxString::FromCDouble(f.widthMm).ToStdString() + "mm " +
                             wxString::FromCDouble(f.heightMm).ToStdString() + "mm";
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    qvAppendXml(out, title);
    out += "</title>\n<style>\n";
    out += "@page { size: " + size + "; margin: 0; }\n";
    out += "html { background: #8a8a8a; }\n"
           "body { margin: 0; padding: 12px 0; font-family: 'Liberation Sans', Arial, Helvetica, sans-serif; "
           "color: #000; }\n";
    out += ".page { position: relative; overflow: hidden; background: #fff; margin: 0 auto 12px; width: " +
           std::to_string(pages.width) + "px; height: " + std::to_string(pages.height) +
           "px; box-shadow: 0 1px 4px rgba(0,0,0,.5); }\n";
    // Spaces and line ends are kept as they are ("pre"), because the lines are already broken; a
    // browser font that runs a little wider must not wrap them again.
    out += ".page > * { position: absolute; margin: 0; padding: 0; white-space: pre; }\n"
           ".box { box-sizing: border-box; border: 1.5px solid #000; background: #fff; }\n"
           ".grey { color: #444; }\n";
    // One class per style, named by its number, which the items below use. A new style has to be
    // added to this list or its text gets no size.
    for (const qvPageItem::Style style : {qvPageItem::Title, qvPageItem::Heading, qvPageItem::Subheading,
                                          qvPageItem::Body, qvPageItem::Bold, qvPageItem::Small})
        out += ".s" + std::to_string(static_cast<int>(style)) +
               " { font-size: " + std::to_string(qvPageFontSize(style)) +
               "px; line-height: " + std::to_string(qvPageLineHeight(style)) +
               "px; font-weight: " + (qvPageFontBold(style) ? "bold" : "normal") + "; }\n";
    // On paper the grey backdrop, gaps and shadow go, and each page starts a new sheet; the last
    // one has no break after it, which could add a blank sheet.
    out += "@media print {\n"
           "  html, body { background: none; padding: 0; }\n"
           "  .page { margin: 0; box-shadow: none; break-after: page; "
           "-webkit-print-color-adjust: exact; print-color-adjust: exact; }\n"
           "  .page:last-child { break-after: auto; }\n"
           "}\n</style>\n</head>\n<body>\n";
    for (const qvPlanPage& page : pages.pages) {
        out += "<div class=\"page\">\n";
        for (const qvPageItem& item : page.items) {
            const std::string place =
                "left:" + std::to_string(item.x) + "px;top:" + std::to_string(item.y) + "px";
            switch (item.kind) {
            case qvPageItem::Text: {
                // Headings get real heading tags, so the document has an outline; their look comes
                // from the class alone.
                const char* tag = item.style == qvPageItem::Title        ? "h1"
                                  : item.style == qvPageItem::Heading    ? "h2"
                                  : item.style == qvPageItem::Subheading ? "h3"
                                                                         : "div";
                out += std::string("<") + tag + " class=\"s" + std::to_string(static_cast<int>(item.style)) +
                       (item.grey ? " grey" : "") + "\" style=\"" + place + "\">";
                qvAppendXml(out, item.text);
                out += std::string("</") + tag + ">\n";
                break;
            }
            case qvPageItem::Box:
                out += "<div class=\"box\" style=\"" + place + ";width:" + std::to_string(item.w) +
                       "px;height:" + std::to_string(item.h) + "px\"></div>\n";
                break;
            case qvPageItem::Picture: {
                // An index without a picture writes nothing, and the rest of the page goes on.
                if (item.picture >= pages.pictures.size())
                    break;
                out += "<div style=\"" + place + "\">";
                out += qvPictureSvg(pages.pictures[item.picture]);
                out += "</div>\n";
                break;
            }
            }
        }
        out += "</div>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

// Lays out with an empty measure, so widths are estimated and no font or window is needed, and
// with the default picture words. An empty string means that `progress` stopped the work.
std::string qvPlanHtml(const qvShowPlan& plan, const qvPageFormat& format, const qvPlanProgress& progress) {
    const qvPlanPages pages = qvLayOutPlan(plan, format, {}, qvPictureWords(), progress);
    if (pages.pages.empty())
        return std::string();
    return qvPlanPagesHtml(pages, qvPlanFill(qvPlanTitle, FileName(plan.file.path)));
}
