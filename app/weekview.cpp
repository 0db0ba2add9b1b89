#include "app/weekview.h"

#include "analysis/showtext.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

namespace {

const int SecondsPerDay = 24 * 3600;
const int TipLines = 6; // firings named in one tooltip; the rest are counted

} // namespace

qvWeekView::qvWeekView(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME | wxFULL_REPAINT_ON_RESIZE) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &qvWeekView::OnPaint, this);
    Bind(wxEVT_MOTION, &qvWeekView::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &qvWeekView::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &qvWeekView::OnClick, this);
    Bind(wxEVT_LEFT_DCLICK, &qvWeekView::OnClick, this);
    Bind(wxEVT_SIZE, &qvWeekView::OnSize, this);
    m_LabelSize = GetTextExtent("00:00");
    UpdateChart();
}

void qvWeekView::SetWeek(const qvMoment& first, qvScheduleIndex firings, int listed) {
    m_FirstDay = qvDaysFromCivil(first.year, first.month, first.day);
    m_FirstWeekday = qvWeekday(first.year, first.month, first.day);
    m_Listed = listed;
    m_Firings = std::move(firings);
    m_Hovered = -1;
    m_Selected = -1;
    m_Tip.clear();
    UnsetToolTip();
    Refresh();
}

wxSize qvWeekView::DoGetBestClientSize() const {
    const wxSize text = GetTextExtent("Www 00 Www");
    return wxSize(FromDIP(48) + 7 * (text.x + FromDIP(16)),
                  text.y + FromDIP(8) + 24 * FromDIP(10) + FromDIP(8));
}

void qvWeekView::UpdateChart() {
    const wxSize client = GetClientSize();
    const int left = m_LabelSize.x + FromDIP(10);
    const int top = m_LabelSize.y + FromDIP(8);
    const int bottom = m_LabelSize.y / 2 + FromDIP(2);
    m_Chart =
        wxRect(left, top, std::max(7, client.x - left - FromDIP(4)), std::max(24, client.y - top - bottom));
}

int qvWeekView::ColumnOf(int x) const {
    const wxRect& chart = m_Chart;
    if (x < chart.x || x >= chart.GetRight() + 1)
        return -1;
    return std::min(6, (x - chart.x) * 7 / chart.width);
}

int qvWeekView::YOf(size_t index) const {
    const wxRect& chart = m_Chart;
    return chart.y +
           static_cast<int>(static_cast<long long>(m_Firings.SecondOf(index)) * chart.height / SecondsPerDay);
}

std::pair<size_t, size_t> qvWeekView::FiringsOfDay(int day, int y) const {
    const size_t begin = m_Firings.DayBegin(day), end = m_Firings.DayBegin(day + 1);
    size_t low = begin, high = end;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (YOf(middle) < y)
            low = middle + 1;
        else
            high = middle;
    }
    return {low, end};
}

wxPoint qvWeekView::GetMarkPosition(size_t index) const {
    const wxRect& chart = m_Chart;
    const int day = m_Firings.DayOf(index);
    return wxPoint(chart.x + (2 * day + 1) * chart.width / 14, YOf(index));
}

long qvWeekView::HitTest(const wxPoint& point) const {
    const int column = ColumnOf(point.x);
    if (column < 0 || column >= m_Firings.GetDays())
        return -1;
    const int reach = FromDIP(4);
    long best = -1;
    int distance = reach + 1;
    const auto [begin, end] = FiringsOfDay(column, point.y - reach);
    for (size_t i = begin; i < end; ++i) {
        const int y = YOf(i);
        if (y > point.y + reach)
            break;
        const int d = std::abs(y - point.y);
        if (d < distance) {
            distance = d;
            best = static_cast<long>(i);
        }
    }
    return best;
}

wxString qvWeekView::GetTipAt(const wxPoint& point) const {
    const long hit = HitTest(point);
    if (hit < 0)
        return wxString();
    // Every firing drawn on the same pixel as the nearest one.
    const qvFiring nearest = m_Firings[static_cast<size_t>(hit)];
    const int y = YOf(static_cast<size_t>(hit));
    wxString tip = wxString::FromAscii(qvDayText(nearest.moment, nearest.weekday).c_str());
    int shown = 0;
    int more = 0;
    const auto [begin, end] = FiringsOfDay(m_Firings.DayOf(static_cast<size_t>(hit)), y);
    for (size_t i = begin; i < end && YOf(i) == y; ++i) {
        if (shown == TipLines) {
            ++more;
            continue;
        }
        const qvFiring firing = m_Firings[i];
        tip << "\n" << qvTimeText(firing.moment) << "  " << (m_Describe ? m_Describe(firing) : wxString());
        ++shown;
    }
    if (more)
        tip << "\n" << wxString::Format(wxPLURAL("and %d more", "and %d more", more), more);
    return tip;
}

void qvWeekView::SetSelected(long index) {
    m_Selected = index;
    Refresh();
}

void qvWeekView::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    dc.SetBackground(wxBrush(window));
    dc.Clear();
    dc.SetFont(GetFont());
    const wxRect& chart = m_Chart;
    auto columnX = [&chart](int day) { return chart.x + day * chart.width / 7; };

    // Days not in the list are shaded.
    for (int day = m_Listed; day < 7; ++day) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(columnX(day), chart.y, columnX(day + 1) - columnX(day), chart.height);
    }
    // Hour lines, every third one labelled and darker.
    for (int hour = 0; hour <= 24; ++hour) {
        const int y = chart.y + hour * chart.height / 24;
        const bool labelled = hour % 3 == 0;
        dc.SetPen(wxPen(labelled ? grey : wxColour(0xE4, 0xE4, 0xE4)));
        dc.DrawLine(chart.x, y, chart.GetRight() + 1, y);
        if (labelled) {
            const wxString label = wxString::Format("%02d:00", hour);
            const wxSize size = dc.GetTextExtent(label);
            dc.SetTextForeground(grey);
            dc.DrawText(label, chart.x - size.x - FromDIP(5), y - size.y / 2);
        }
    }
    // Day columns with their names.
    dc.SetTextForeground(text);
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int day = 0; day <= 7; ++day) {
        dc.SetPen(wxPen(grey));
        dc.DrawLine(columnX(day), chart.y, columnX(day), chart.GetBottom() + 1);
        if (day == 7)
            break;
        int year, month, date;
        qvCivilFromDays(m_FirstDay + day, year, month, date);
        const wxString name =
            wxString::Format("%s %d %s", Days[(m_FirstWeekday + day) % 7], date, Months[month - 1]);
        const wxSize size = dc.GetTextExtent(name);
        const int middle = (columnX(day) + columnX(day + 1)) / 2;
        dc.DrawText(name, middle - size.x / 2, chart.y - size.y - FromDIP(4));
    }
    // Marks: a pixel row of a column is drawn once however many firings share it (a
    // day's firings are in time order, so those sharing a row follow each other).
    const int inset = std::max(2, chart.width / 7 / 10);
    const int thickness = std::max(2, FromDIP(2));
    // A colour per trigger tells neighbouring marks apart.
    static const wxColour Palette[] = {wxColour(0x1F, 0x5F, 0xBF), wxColour(0x2E, 0x8B, 0x57),
                                       wxColour(0xB0, 0x3A, 0x2E), wxColour(0x7B, 0x3F, 0xA0),
                                       wxColour(0xC0, 0x7A, 0x00), wxColour(0x00, 0x86, 0x8B)};
    dc.SetPen(*wxTRANSPARENT_PEN);
    const int days = std::min(7, m_Firings.GetDays());
    for (int day = 0; day < days; ++day) {
        int last = -1;
        const auto [begin, end] = FiringsOfDay(day);
        for (size_t i = begin; i < end; ++i) {
            const int y = YOf(i);
            if (y == last)
                continue;
            last = y;
            dc.SetBrush(wxBrush(Palette[m_Firings.TriggerOf(i) % WXSIZEOF(Palette)]));
            dc.DrawRectangle(columnX(day) + inset, y - thickness / 2,
                             columnX(day + 1) - columnX(day) - 2 * inset + 1, thickness);
        }
    }
    for (const long special : {m_Selected, m_Hovered}) {
        if (special < 0 || static_cast<size_t>(special) >= m_Firings.size())
            continue;
        dc.SetBrush(wxBrush(text));
        const int day = m_Firings.DayOf(static_cast<size_t>(special));
        const int y = YOf(static_cast<size_t>(special));
        dc.DrawRectangle(columnX(day) + 1, y - thickness, columnX(day + 1) - columnX(day) - 1, 2 * thickness);
    }
}

void qvWeekView::OnMotion(wxMouseEvent& event) {
    const long hit = HitTest(event.GetPosition());
    if (hit != m_Hovered) {
        m_Hovered = hit;
        Refresh();
    }
    const wxString tip = GetTipAt(event.GetPosition());
    if (tip != m_Tip) {
        m_Tip = tip;
        if (tip.empty())
            UnsetToolTip();
        else
            SetToolTip(tip);
    }
    event.Skip();
}

void qvWeekView::OnLeave(wxMouseEvent& event) {
    if (m_Hovered >= 0) {
        m_Hovered = -1;
        Refresh();
    }
    event.Skip();
}

void qvWeekView::OnClick(wxMouseEvent& event) {
    const long hit = HitTest(event.GetPosition());
    if (hit >= 0) {
        SetSelected(hit);
        if (m_Click)
            m_Click(static_cast<size_t>(hit), event.GetEventType() == wxEVT_LEFT_DCLICK);
    }
    event.Skip();
}

void qvWeekView::OnSize(wxSizeEvent& event) {
    UpdateChart();
    Refresh();
    event.Skip();
}
