/*
 * Draws what each playback does over a span of days: a row of bars per lane, an axis of hours or
 * days above and a legend below. SetTimeline takes in the data, and UpdateLayout turns it and the
 * window's size into m_Chart and m_Legend, so it must run after either changes. Times become
 * seconds since the first day's midnight, which XOf maps to columns. The chart is worked out in
 * unscrolled coordinates; Render shifts the device context, and HitTest the mouse point, to match.
 * A hit on a stretch leads to its tip or, on a click, to m_Click with the trigger behind it.
 */
#include "app/playbacksview.h"

#include "analysis/planpictures.h"
#include "analysis/showtext.h"
#include "app/resultlist.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdint>

namespace {

// As a long long it widens the products it is part of; m_Days * DaySeconds in a 32-bit int would
// overflow from 24,856 days on.
const long long DaySeconds = 86400;

const uint32_t CutColour = 0xD32F2F;

wxColour Rgb(uint32_t rgb) {
    return wxColour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                    static_cast<unsigned char>(rgb));
}

// Blends channel by channel, percent being the share of the first colour. The shares add up to
// 100, so a result stays within 0 to 255: 35 percent of 0 against 255 is 16575 / 100 = 165.
wxColour Mix(const wxColour& colour, const wxColour& with, int percent) {
    auto part = [percent](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>((a * percent + b * (100 - percent)) / 100);
    };
    return wxColour(part(colour.Red(), with.Red()), part(colour.Green(), with.Green()),
                    part(colour.Blue(), with.Blue()));
}

// Splits seconds since the first day's midnight into date and time: 90061 is one day and 3661
// seconds, so 01:01:01 on the second day. The second must not be negative, or the remainder would
// be too. The span's closing second gives 00:00:00 of the day after the last.
qvMoment MomentAt(long long firstDay, long long second, int& weekday) {
    qvMoment m;
    const long long day = firstDay + second / DaySeconds;
    qvCivilFromDays(day, m.year, m.month, m.day);
    const int inDay = static_cast<int>(second % DaySeconds);
    m.hour = inDay / 3600;
    m.minute = inDay / 60 % 60;
    m.second = inDay % 60;
    weekday = qvWeekday(m.year, m.month, m.day);
    return m;
}

const char* const MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const DayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

} // namespace

wxColour qvShowColour(int show) {
    return Rgb(qvShowRgb(show)); // as the printed and exported pictures have it
}

qvPlaybacksView::qvPlaybacksView(wxWindow* parent, wxWindowID id)
    : wxScrolled<wxWindow>(parent, id, wxDefaultPosition, wxDefaultSize,
                           wxVSCROLL | wxBORDER_THEME | wxFULL_REPAINT_ON_RESIZE) {
    // wxAutoBufferedPaintDC in OnPaint needs this style; Render then has to clear the background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &qvPlaybacksView::OnPaint, this);
    Bind(wxEVT_MOTION, &qvPlaybacksView::OnMotion, this);
    Bind(wxEVT_LEFT_DOWN, &qvPlaybacksView::OnClick, this);
    Bind(wxEVT_SIZE, &qvPlaybacksView::OnSize, this);
    // UpdateLayout uses the label size and the least lane height, so both are worked out first.
    // The scroll rate is set here too, because UpdateLayout sets it only when the lane height
    // changes.
    m_LabelSize = GetTextExtent("Playback 000");
    m_LeastLaneHeight = std::max(FromDIP(30), m_LabelSize.y + FromDIP(14));
    m_LaneHeight = m_LeastLaneHeight;
    SetScrollRate(0, m_LaneHeight);
    UpdateLayout();
}

void qvPlaybacksView::SetTimeline(const qvMoment& first, int days, std::vector<Lane> lanes,
                                  std::unordered_map<size_t, wxString> titles) {
    m_FirstDay = qvDaysFromCivil(first.year, first.month, first.day);
    m_Days = days;
    m_Lanes = std::move(lanes);
    m_Titles = std::move(titles);
    m_Message.clear();
    // The legend's shows, each once and in order: 7, 3, 7 becomes 3, 7. They have to be ready
    // before UpdateLayout, which counts the legend's rows from them. Stopped stretches draw no
    // bar, so their shows are left out.
    m_Shows.clear();
    for (const Lane& lane : m_Lanes)
        for (const qvTimelineEntry& entry : lane.entries)
            if (entry.scheduled.mode != qvPlaybackMode::Stopped)
                m_Shows.push_back(entry.scheduled.show);
    std::sort(m_Shows.begin(), m_Shows.end());
    m_Shows.erase(std::unique(m_Shows.begin(), m_Shows.end()), m_Shows.end());
    if (m_Lanes.empty())
        m_Message = _("No clock or power-on trigger acts on a playback.");
    m_Tip.clear();
    UnsetToolTip();
    UpdateLayout();
    Refresh();
}

// A timeline of 0 days makes Render stop after the text and HitTest find nothing. The message is
// set last because SetTimeline clears it and, without lanes, puts in its own; Refresh only asks
// for a repaint, so the later value is the one drawn.
void qvPlaybacksView::SetMessage(const wxString& message) {
    SetTimeline(qvMoment(), 0, {}, {});
    m_Message = message;
}

wxSize qvPlaybacksView::DoGetBestClientSize() const {
    const wxSize text = GetTextExtent("Www 00 Www");
    // As wide as the week beside it, and four lanes high.
    return wxSize(FromDIP(48) + 7 * (text.x + FromDIP(16)),
                  text.y + FromDIP(10) + 4 * m_LeastLaneHeight + FromDIP(10) + 2 * (text.y + FromDIP(6)));
}

void qvPlaybacksView::UpdateLayout() {
    const wxSize client = GetClientSize();
    const int left = m_LabelSize.x + FromDIP(12);
    const int top = m_LabelSize.y + FromDIP(10);
    const int width = std::max(1, client.x - left - FromDIP(10));
    // The legend's rows: as many as its items need at this width.
    const int swatch = FromDIP(20), gap = FromDIP(6);
    int rows = 1, x = 0;
    // Wraps as DrawLegend does, with the same item widths; if the two differed, the height
    // reserved here would not fit the rows drawn. Testing x > 0 keeps an item wider than the row
    // from leaving an empty row before it.
    for (const LegendItem& item : GetLegend()) {
        const int itemWidth = swatch + gap / 2 + GetTextExtent(item.text).x + 2 * gap;
        if (x > 0 && x + itemWidth > width) {
            ++rows;
            x = 0;
        }
        x += itemWidth;
    }
    const int legend = rows * (m_LabelSize.y + FromDIP(6));
    // A few lanes share the height there is, up to a height that still reads as a bar;
    // many scroll.
    const int room = client.y - top - FromDIP(10) - legend - FromDIP(4);
    const int lanes = std::max<int>(1, static_cast<int>(m_Lanes.size()));
    // At 96 DPI with a small font, 400 pixels of room for 4 lanes would give 100 each, cut to 56;
    // for 20 lanes it would give 20 each, raised to the least height, so that the chart outgrows
    // the window and scrolls.
    const int height = std::max(m_LeastLaneHeight, std::min(FromDIP(56), room / lanes));
    if (height != m_LaneHeight) {
        m_LaneHeight = height;
        SetScrollRate(0, m_LaneHeight);
    }
    m_Chart = wxRect(left, top, width, static_cast<int>(m_Lanes.size()) * m_LaneHeight);
    m_Legend = wxRect(left, m_Chart.GetBottom() + 1 + FromDIP(10), m_Chart.width, legend);
    SetVirtualSize(client.x, m_Legend.GetBottom() + 1 + FromDIP(4));
}

// Counted from midnight of the first day: for a timeline starting on the 3rd, 01:00:00 on the 4th
// is 86400 + 3600 = 90000.
long long qvPlaybacksView::SecondOf(const qvTimelineEntry& entry) const {
    const qvMoment& m = entry.moment;
    return (qvDaysFromCivil(m.year, m.month, m.day) - m_FirstDay) * DaySeconds + m.hour * 3600 +
           m.minute * 60 + m.second;
}

// A stretch lasts until the next entry of its lane, the last one until the end of the span, so a
// lane's entries must be in order of time.
long long qvPlaybacksView::EndOf(size_t lane, size_t entry) const {
    const std::vector<qvTimelineEntry>& entries = m_Lanes[lane].entries;
    return entry + 1 < entries.size() ? SecondOf(entries[entry + 1]) : m_Days * DaySeconds;
}

// Multiplies before dividing, so that whole-number division loses less than a pixel: over one day
// on a chart 720 wide, 06:00 is 21600 * 720 / 86400 = 180. The least span of 1 avoids dividing by
// zero when there are no days.
int qvPlaybacksView::XOf(long long second) const {
    const long long span = std::max<long long>(1, m_Days * DaySeconds);
    return m_Chart.x + static_cast<int>(second * m_Chart.width / span);
}

// Below the bar come two free rows and the band of CutRect, inside equal padding: in a lane of 56
// with padding 8 and band 4, the bar takes rows 8 to 41 and the band 44 to 47. The width is at
// least 1, so a stretch shorter than a column still has a rectangle.
wxRect qvPlaybacksView::BarRect(size_t lane, size_t entry) const {
    const int pad = std::max(FromDIP(4), m_LaneHeight / 7);
    const int left = XOf(SecondOf(m_Lanes[lane].entries[entry]));
    const int right = XOf(EndOf(lane, entry));
    const int top = m_Chart.y + static_cast<int>(lane) * m_LaneHeight + pad;
    return wxRect(left, top, std::max(1, right - left), m_LaneHeight - 2 * pad - CutHeight() - 2);
}

wxRect qvPlaybacksView::CutRect(size_t lane, size_t entry) const {
    const wxRect bar = BarRect(lane, entry);
    return wxRect(bar.x, bar.GetBottom() + 3, bar.width, CutHeight());
}

int qvPlaybacksView::CutHeight() const {
    return std::max(3, FromDIP(4));
}

wxRect qvPlaybacksView::GetBarRect(size_t lane, size_t entry) const {
    const wxRect rect = BarRect(lane, entry);
    return wxRect(CalcScrolledPosition(rect.GetPosition()), rect.GetSize());
}

wxRect qvPlaybacksView::GetCutRect(size_t lane, size_t entry) const {
    const wxRect rect = CutRect(lane, entry);
    return wxRect(CalcScrolledPosition(rect.GetPosition()), rect.GetSize());
}

// Use lane and entry only when the result is true: lane is written before the last test.
bool qvPlaybacksView::HitTest(const wxPoint& point, size_t& lane, size_t& entry) const {
    const wxPoint at = CalcUnscrolledPosition(point);
    if (m_Days <= 0 || at.x < m_Chart.x || at.x > m_Chart.GetRight() || at.y < m_Chart.y ||
        at.y > m_Chart.GetBottom())
        return false;
    lane = static_cast<size_t>((at.y - m_Chart.y) / m_LaneHeight);
    if (lane >= m_Lanes.size() || m_Lanes[lane].entries.empty())
        return false;
    // The stretch drawn in the pixel's column: the last that starts in it or before.
    const std::vector<qvTimelineEntry>& entries = m_Lanes[lane].entries;
    size_t low = 0, high = entries.size();
    // Keeps entries[low] starting in the column or before it, unless low is still 0. Comparing
    // columns, not seconds, lets the last of several entries in one column win, as in Render; left
    // of the first entry's column the answer is entry 0.
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (XOf(SecondOf(entries[middle])) <= at.x)
            low = middle;
        else
            high = middle;
    }
    entry = low;
    return true;
}

wxString qvPlaybacksView::TitleOf(size_t trigger) const {
    const auto found = m_Titles.find(trigger);
    return found == m_Titles.end() ? wxString() : found->second;
}

wxString qvPlaybacksView::StateText(const qvPlaybackState& state, size_t trigger) const {
    wxString text = qvPlaybackStateText(state);
    if (trigger != qvNoTrigger)
        text << " (" << TitleOf(trigger) << ")";
    return text;
}

wxString qvPlaybacksView::GetTipAt(const wxPoint& point) const {
    // The file gives no show lengths, which a bar that runs on to the next change hides.
    if (!m_Lanes.empty() && m_Legend.Contains(point))
        return _("A started show is taken to run until something stops it: the trigger file gives no "
                 "show lengths.");
    size_t lane = 0, index = 0;
    if (!HitTest(point, lane, index))
        return wxString();
    const qvTimelineEntry& entry = m_Lanes[lane].entries[index];
    int endWeekday = 0;
    const long long endSecond = EndOf(lane, index);
    const qvMoment end = MomentAt(m_FirstDay, endSecond, endWeekday);
    // An end at midnight belongs to the next day: a stretch from 18:00 to second 86400 compares
    // day 0 with day 1, so the tip names the following day with its 00:00.
    const bool sameDay = endSecond / DaySeconds == SecondOf(entry) / DaySeconds;
    wxString tip = wxString::Format(_("Playback %d"), m_Lanes[lane].playback);
    tip << ", " << qvDayText(entry.moment, entry.weekday) << " " << qvTimeText(entry.moment) << " - "
        << (sameDay ? "" : qvDayText(end, endWeekday) + " ") << qvTimeText(end) << "\n"
        << StateText(entry.scheduled, entry.scheduledBy) << "\n"
        << "power-on: " << StateText(entry.powerOn, entry.powerOnBy);
    if (entry.Differs())
        tip << "\n" << _("differs: a power cut here would leave another state");
    return tip;
}

// DrawLegend goes by index and relies on this order: 0 to 3 are the kinds of bar, 4 is the power
// cut band, and the shows follow from 5 on.
std::vector<qvPlaybacksView::LegendItem> qvPlaybacksView::GetLegend() const {
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    std::vector<LegendItem> items{{_("running"), grey},
                                  {_("looping"), grey},
                                  {_("loaded"), grey},
                                  {_("held"), grey},
                                  {_("a power cut would leave another state"), Rgb(CutColour)}};
    for (const int show : m_Shows)
        items.push_back({wxString::Format(_("show %d"), show), qvShowColour(show)});
    return items;
}

void qvPlaybacksView::DrawBar(wxDC& dc, qvPlaybackMode mode, const wxColour& colour, const wxRect& rect) {
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    switch (mode) {
    case qvPlaybackMode::Running:
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(colour));
        dc.DrawRectangle(rect);
        break;
    case qvPlaybackMode::Looping:
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Mix(colour, window, 35)));
        dc.DrawRectangle(rect);
        // The hatch brush paints only its lines, so the pale rectangle has to be under it first.
        dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_BDIAGONAL_HATCH));
        dc.DrawRectangle(rect);
        break;
    case qvPlaybackMode::Loaded:
        dc.SetPen(wxPen(Mix(colour, window, 60)));
        dc.SetBrush(wxBrush(Mix(colour, window, 22)));
        dc.DrawRectangle(rect);
        break;
    case qvPlaybackMode::Held:
        dc.SetPen(wxPen(colour, std::max(2, FromDIP(2)), wxPENSTYLE_DOT));
        dc.SetBrush(wxBrush(Mix(colour, window, 10)));
        // Drawn one pixel inside the rectangle, as the thick pen straddles the edge and would
        // otherwise spill into the space around the bar.
        dc.DrawRectangle(rect.x + 1, rect.y + 1, std::max(1, rect.width - 2), std::max(1, rect.height - 2));
        break;
    default:
        break;
    }
}

void qvPlaybacksView::DrawAxis(wxDC& dc) {
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    const wxColour light(0xE4, 0xE4, 0xE4);
    const int bottom = std::max(m_Chart.GetBottom() + 1, m_Chart.y + m_LaneHeight);
    const int labelY = m_Chart.y - m_LabelSize.y - FromDIP(5);
    dc.SetTextForeground(text);
    auto line = [&](long long second, const wxColour& colour) {
        const int x = XOf(second);
        dc.SetPen(wxPen(colour));
        dc.DrawLine(x, m_Chart.y, x, bottom);
        return x;
    };
    // Centres the name in its space and drops it when it does not fit, so that it cannot run into
    // its neighbours.
    auto label = [&](const wxString& name, int x, int width) {
        const wxSize size = dc.GetTextExtent(name);
        if (size.x <= width)
            dc.DrawText(name, x + (width - size.x) / 2, labelY);
    };
    const int dayWidth = m_Chart.width / std::max(1, m_Days);
    if (m_Days == 1) {
        // A day: its hours, every third named.
        for (int hour = 0; hour <= 24; ++hour) {
            const int x = line(hour * 3600LL, hour % 3 == 0 ? grey : light);
            if (hour % 3 == 0 && hour < 24)
                label(wxString::Format("%02d:00", hour), x, XOf((hour + 3) * 3600LL) - x);
        }
        return;
    }
    const int wide = dc.GetTextExtent("Www 00 Www").x + FromDIP(8);
    const int narrow = dc.GetTextExtent("00 Www").x + FromDIP(8);
    // Runs one past the last day, because day == m_Days draws the closing line at the right end.
    // The average day width picks the form: 7 days on 700 pixels have 100 each, while 365 days
    // have 1 each, where only month starts and the two ends get a line.
    for (int day = 0; day <= m_Days; ++day) {
        int year, month, date;
        qvCivilFromDays(m_FirstDay + day, year, month, date);
        const bool monthStart = date == 1;
        if (dayWidth >= narrow || day == m_Days) {
            const int x = line(day * DaySeconds, grey);
            if (day == m_Days)
                break;
            const int weekday = qvWeekday(year, month, date);
            label(dayWidth >= wide
                      ? wxString::Format("%s %d %s", DayNames[weekday], date, MonthNames[month - 1])
                      : wxString::Format("%d %s", date, MonthNames[month - 1]),
                  x, dayWidth);
        } else if (monthStart || day == 0) {
            // Longer spans: each month named where it starts, days as faint lines where they
            // fit. The span's first month is named at its start only where that leaves room
            // before the next month's name.
            const int x = line(day * DaySeconds, grey);
            const wxString name = month == 1 || day == 0
                                      ? wxString::Format("%s %d", MonthNames[month - 1], year)
                                      : wxString(MonthNames[month - 1]);
            // The index of the next month's first day: for a span starting on 20 April, day 0
            // gives 0 + 30 - 20 + 1 = 11, which is 1 May.
            const int next = day + qvDaysInMonth(year, month) - date + 1;
            if (monthStart || next >= m_Days ||
                XOf(next * DaySeconds) - x > dc.GetTextExtent(name).x + FromDIP(8))
                dc.DrawText(name, x + FromDIP(3), labelY);
        } else if (dayWidth >= FromDIP(4)) {
            line(day * DaySeconds, light);
        }
    }
}

void qvPlaybacksView::DrawLegend(wxDC& dc) {
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const int swatch = FromDIP(20), gap = FromDIP(6);
    const int rowHeight = m_LabelSize.y + FromDIP(6);
    const std::vector<LegendItem> items = GetLegend();
    int x = m_Legend.x, y = m_Legend.y;
    dc.SetTextForeground(text);
    for (size_t i = 0; i < items.size(); ++i) {
        const int width = swatch + gap / 2 + dc.GetTextExtent(items[i].text).x + 2 * gap;
        // The same break as in UpdateLayout: GetRight is the last column inside, so GetRight() + 1
        // equals m_Legend.x plus the width.
        if (x > m_Legend.x && x + width > m_Legend.GetRight() + 1) {
            x = m_Legend.x;
            y += rowHeight;
        }
        const wxRect mark(x, y + FromDIP(2), swatch, m_LabelSize.y - FromDIP(4));
        if (i < 4) {
            // In grey: the kind alone, whatever the show.
            static const qvPlaybackMode Kinds[] = {qvPlaybackMode::Running, qvPlaybackMode::Looping,
                                                   qvPlaybackMode::Loaded, qvPlaybackMode::Held};
            DrawBar(dc, Kinds[i], items[i].colour, mark);
        } else if (i == 4) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(items[i].colour));
            dc.DrawRectangle(mark.x, mark.GetBottom() + 1 - CutHeight(), mark.width, CutHeight());
        } else {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(items[i].colour));
            dc.DrawRectangle(mark);
        }
        dc.DrawText(items[i].text, x + swatch + gap / 2, y);
        x += width;
    }
}

void qvPlaybacksView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void qvPlaybacksView::Render(wxDC& dc) {
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    dc.SetBackground(wxBrush(window));
    dc.Clear();
    dc.SetFont(GetFont());
    if (!m_Message.empty() || m_Days <= 0) {
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        dc.DrawText(m_Message, FromDIP(12), FromDIP(12));
        return;
    }
    // From here on drawing uses the unscrolled coordinates the chart's rectangles are in; the
    // message above is drawn without the shift and stays in the window's corner.
    DoPrepareDC(dc);
    DrawAxis(dc);
    for (size_t lane = 0; lane < m_Lanes.size(); ++lane) {
        const int top = m_Chart.y + static_cast<int>(lane) * m_LaneHeight;
        dc.SetPen(wxPen(wxColour(0xE4, 0xE4, 0xE4)));
        dc.DrawLine(m_Chart.x, top + m_LaneHeight - 1, m_Chart.GetRight() + 1, top + m_LaneHeight - 1);
        dc.SetTextForeground(text);
        dc.DrawText(wxString::Format(_("Playback %d"), m_Lanes[lane].playback), FromDIP(6),
                    top + (m_LaneHeight - m_LabelSize.y) / 2);
        const std::vector<qvTimelineEntry>& entries = m_Lanes[lane].entries;
        // A pixel column shows the last stretch that starts in it, as HitTest finds it; a
        // stretch where the states differ keeps its band however short it is.
        for (size_t i = 0; i < entries.size(); ++i) {
            const wxRect bar = BarRect(lane, i);
            // With entries starting in columns 100, 100 and 104, the first bar is skipped and the
            // second fills 100 to 103.
            if (i + 1 == entries.size() || XOf(SecondOf(entries[i + 1])) != bar.x)
                DrawBar(dc, entries[i].scheduled.mode, qvShowColour(entries[i].scheduled.show), bar);
            if (entries[i].Differs()) {
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(Rgb(CutColour)));
                dc.DrawRectangle(CutRect(lane, i));
            }
        }
    }
    DrawLegend(dc);
}

void qvPlaybacksView::OnMotion(wxMouseEvent& event) {
    qvShowToolTip(this, m_Tip, GetTipAt(event.GetPosition()));
    event.Skip();
}

void qvPlaybacksView::OnClick(wxMouseEvent& event) {
    size_t lane = 0, entry = 0;
    if (HitTest(event.GetPosition(), lane, entry) && m_Click) {
        const size_t trigger = m_Lanes[lane].entries[entry].scheduledBy;
        if (trigger != qvNoTrigger)
            m_Click(trigger);
    }
    // Passed on so that the window's default handling of a click, such as taking the focus, still
    // happens.
    event.Skip();
}

void qvPlaybacksView::OnSize(wxSizeEvent& event) {
    // The layout comes before the repaint, since lane height, columns and legend rows depend on
    // the client size.
    UpdateLayout();
    Refresh();
    event.Skip();
}
