#include "app/schedulewindow.h"

#include "analysis/showtext.h"
#include "app/schedulelist.h"
#include "app/treeviews.h"
#include "app/weekview.h"
#include "tree/triggertreectrl.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

qvMoment MomentOf(const wxDateTime& date) {
    return qvMoment{date.GetYear(), static_cast<int>(date.GetMonth()) + 1, date.GetDay(), 0, 0, 0};
}

// The same day `months` months later, or the last day of that month when it is shorter.
long long SameDateLater(const qvMoment& from, int months) {
    const int index = from.month - 1 + months;
    const int year = from.year + index / 12;
    const int month = index % 12 + 1;
    return qvDaysFromCivil(year, month, std::min(from.day, qvDaysInMonth(year, month)));
}

wxString DateText(long long days) {
    qvMoment m;
    qvCivilFromDays(days, m.year, m.month, m.day);
    return wxString::Format("%04d-%02d-%02d", m.year, m.month, m.day);
}

} // namespace

qvScheduleWindow::qvScheduleWindow(wxWindow* parent, qvTriggerTreeCtrl* tree)
    : wxFrame(parent, wxID_ANY, _("Schedule"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_Tree(tree) {
    auto* panel = new wxPanel(this);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_Date = new wxDatePickerCtrl(panel, wxID_ANY, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    const wxString spans[] = {_("A day"), _("A week"), _("A month"), _("A year")};
    m_Span = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(spans), spans);
    m_Span->SetSelection(SpanWeek);
    m_Summary =
        new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    m_Copy = new wxButton(panel, wxID_COPY);
    m_Copy->SetToolTip(_("Copy the listed days as triggertool agenda prints them"));
    const int gap = FromDIP(6);
    top->Add(new wxStaticText(panel, wxID_ANY, _("&From:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    top->Add(m_Date, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    top->Add(new wxStaticText(panel, wxID_ANY, _("&Span:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    top->Add(m_Span, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    top->Add(m_Summary, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    top->Add(m_Copy, 0, wxALIGN_CENTER_VERTICAL);

    m_Week = new qvWeekView(panel);
    m_Week->SetDescriber([this](const qvFiring& firing) { return m_List->GetEntry(firing.trigger).title; });
    m_Week->SetClickHandler([this](size_t index, bool twice) { OnWeekClick(index, twice); });
    m_List = new qvScheduleList(panel, wxID_ANY);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 2 * gap);
    sizer->Add(m_Week, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    sizer->Add(m_List, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    panel->SetSizer(sizer);
    SetClientSize(FromDIP(wxSize(980, 680)));
    SetMinClientSize(sizer->GetMinSize());

    m_Date->Bind(wxEVT_DATE_CHANGED, &qvScheduleWindow::OnDate, this);
    m_Span->Bind(wxEVT_CHOICE, &qvScheduleWindow::OnSpan, this);
    m_Copy->Bind(wxEVT_BUTTON, &qvScheduleWindow::OnCopy, this);
    m_List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &qvScheduleWindow::OnActivated, this);
    Bind(wxEVT_SHOW, &qvScheduleWindow::OnShow, this);
    Bind(wxEVT_CLOSE_WINDOW, &qvScheduleWindow::OnClose, this);

    m_From = MomentOf(m_Date->GetValue());
    m_Days = SpanDays(m_From, SpanWeek);
    Recompute();
}

int qvScheduleWindow::SpanDays(const qvMoment& from, Span span) {
    const long long first = qvDaysFromCivil(from.year, from.month, from.day);
    switch (span) {
    case SpanDay:
        return 1;
    case SpanWeek:
        return 7;
    case SpanMonth:
        return static_cast<int>(SameDateLater(from, 1) - first);
    default:
        return static_cast<int>(SameDateLater(from, 12) - first);
    }
}

void qvScheduleWindow::Rebuild() {
    if (m_RebuildQueued)
        return;
    m_RebuildQueued = true;
    CallAfter([this] {
        m_RebuildQueued = false;
        if (IsShown())
            Recompute();
        else
            m_Stale = true;
    });
}

void qvScheduleWindow::Recompute() {
    m_Stale = false;
    const qvTriggerViews views = qvViewsOfTree(*m_Tree);
    std::vector<qvFiring> firings = qvSchedule(views, m_From, m_Days);
    const long long first = qvDaysFromCivil(m_From.year, m_From.month, m_From.day);
    std::vector<qvFiring> week;
    if (m_Days >= 7) {
        for (const qvFiring& firing : firings) {
            if (qvDaysFromCivil(firing.moment.year, firing.moment.month, firing.moment.day) >= first + 7)
                break;
            week.push_back(firing);
        }
    } else {
        week = qvSchedule(views, m_From, 7);
    }

    // The texts of each trigger that fires, made once: the list keeps them, not the
    // records, which the next edit may delete.
    std::vector<qvScheduleList::Entry> entries(views.triggers.size());
    std::vector<char> made(views.triggers.size(), 0);
    auto make = [&](const std::vector<qvFiring>& list) {
        for (const qvFiring& firing : list) {
            if (made[firing.trigger])
                continue;
            made[firing.trigger] = 1;
            const qvTriggerView& view = views.triggers[firing.trigger];
            qvScheduleList::Entry& entry = entries[firing.trigger];
            entry.title = view.trigger.record->GetTitle();
            entry.inputs = qvIfText(view);
            for (const wxString& action : qvActionTitles(view))
                entry.actions << (entry.actions.empty() ? "" : "; ") << action;
            if (view.actions.empty())
                entry.actions = _("(no actions)");
        }
    };
    make(firings);
    make(week);

    const size_t count = firings.size();
    const wxString range =
        m_Days == 1 ? DateText(first) : DateText(first) + " - " + DateText(first + m_Days - 1);
    m_Summary->SetLabel(count == 0
                            ? wxString::Format(_("No clock trigger fires in %s"), range)
                            : wxString::Format(wxPLURAL("%lu firing in %s", "%lu firings in %s", count),
                                               static_cast<unsigned long>(count), range));
    m_Week->SetWeek(m_From, std::move(week), std::min(m_Days, 7));
    m_List->SetSchedule(std::move(firings), std::move(entries));
}

wxString qvScheduleWindow::GetAgendaText() const {
    std::string text;
    qvWriteAgenda(qvViewsOfTree(*m_Tree), m_From, m_Days, text);
    return wxString::FromUTF8(text.data(), text.size());
}

void qvScheduleWindow::OnDate(wxDateEvent& event) {
    if (!event.GetDate().IsValid())
        return;
    m_From = MomentOf(event.GetDate());
    m_Days = SpanDays(m_From, static_cast<Span>(m_Span->GetSelection()));
    Recompute();
}

void qvScheduleWindow::OnSpan(wxCommandEvent&) {
    m_Days = SpanDays(m_From, static_cast<Span>(m_Span->GetSelection()));
    Recompute();
}

void qvScheduleWindow::OnCopy(wxCommandEvent&) {
    wxClipboard* clipboard = wxTheClipboard;
    if (!clipboard->Open())
        return;
    clipboard->UsePrimarySelection(false);
    clipboard->SetData(new wxTextDataObject(GetAgendaText()));
    clipboard->Close();
}

void qvScheduleWindow::JumpTo(size_t trigger) {
    // Between an edit and its Rebuild the positions may be old: better no jump than a wrong one.
    if (m_RebuildQueued || m_Stale)
        return;
    qvSelectTrigger(*m_Tree, trigger);
}

void qvScheduleWindow::OnActivated(wxListEvent& event) {
    if (const qvFiring* firing = m_List->GetFiring(event.GetIndex()))
        JumpTo(firing->trigger);
}

void qvScheduleWindow::OnWeekClick(size_t index, bool twice) {
    const qvFiring& firing = m_Week->GetFirings()[index];
    // The week's firings are the list's first ones when the list holds the whole week.
    const long long day = qvDaysFromCivil(firing.moment.year, firing.moment.month, firing.moment.day) -
                          qvDaysFromCivil(m_From.year, m_From.month, m_From.day);
    if (day < m_Days && index < m_List->GetFirings().size())
        m_List->SelectRow(m_List->GetRowOfFiring(index));
    if (twice || day >= m_Days)
        JumpTo(firing.trigger);
}

void qvScheduleWindow::OnShow(wxShowEvent& event) {
    if (event.IsShown() && m_Stale)
        Recompute();
    event.Skip();
}

void qvScheduleWindow::OnClose(wxCloseEvent& event) {
    if (event.CanVeto()) {
        Hide();
        return;
    }
    event.Skip();
}
