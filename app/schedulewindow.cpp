#include "app/schedulewindow.h"

#include "analysis/showtext.h"
#include "analysis/timeline.h"
#include "app/datefield.h"
#include "app/playbacksview.h"
#include "app/schedulelist.h"
#include "app/weekview.h"
#include "tree/triggertreectrl.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dateevt.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/numformatter.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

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

wxString Count(size_t count) {
    return wxNumberFormatter::ToString(static_cast<wxULongLong_t>(count),
                                       wxNumberFormatter::Style_WithThousandsSep);
}

} // namespace

wxString qvSizeText(size_t bytes) {
    if (bytes < 1024)
        return wxString::Format(_("%s bytes"), Count(bytes));
    const bool mega = bytes >= (1u << 20);
    const double value = static_cast<double>(bytes) / (mega ? 1048576.0 : 1024.0);
    // Whole units as they are ("64 MB"); others with one decimal.
    const int decimals = value == static_cast<double>(static_cast<size_t>(value)) ? 0 : 1;
    return wxNumberFormatter::ToString(value, decimals, wxNumberFormatter::Style_NoTrailingZeroes) +
           (mega ? " MB" : " kB");
}

namespace {

// The copied text held once, as UTF-8: the toolkit's own text object would keep it as wide
// characters (four bytes each on Linux) and convert a copy for every request.
class Utf8TextObject : public wxTextDataObject {
public:
    explicit Utf8TextObject(std::string utf8) : m_Utf8(std::move(utf8)) {}

    size_t GetTextLength() const override { return GetText().length() + 1; }
    wxString GetText() const override { return wxString::FromUTF8(m_Utf8.data(), m_Utf8.size()); }
    void SetText(const wxString& text) override {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        m_Utf8.assign(utf8.data(), utf8.length());
    }
#ifdef wxNEEDS_UTF8_FOR_TEXT_DATAOBJ // GTK asks for the UTF-8 bytes themselves
    using wxTextDataObject::GetDataHere;
    using wxTextDataObject::GetDataSize;
    size_t GetDataSize(const wxDataFormat& format) const override {
        return format == wxDF_UNICODETEXT ? m_Utf8.size() : wxTextDataObject::GetDataSize(format);
    }
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override {
        if (format != wxDF_UNICODETEXT)
            return wxTextDataObject::GetDataHere(format, buffer);
        if (!buffer)
            return false;
        std::copy(m_Utf8.begin(), m_Utf8.end(), static_cast<char*>(buffer));
        return true;
    }
#endif

private:
    std::string m_Utf8;
};

void PutOnClipboard(std::string utf8) {
    auto data = std::make_unique<Utf8TextObject>(std::move(utf8));
    wxClipboard* clipboard = wxTheClipboard;
    if (!clipboard->Open())
        return;
    clipboard->UsePrimarySelection(false);
    clipboard->SetData(data.release());
    clipboard->Close();
}

} // namespace

// A million rows is far more than anyone reads through, and keeps a span's index at 4 MB
// and its counting to tens of milliseconds after every edit.
const size_t qvScheduleWindow::DefaultFiringLimit = 1000000;
// The clipboard must hold the whole text at once; 64 MB is about half a million firings.
const size_t qvScheduleWindow::DefaultCopyLimit = 64u << 20;
// A change is kept as a 72-byte entry: 7 MB at most, and far more stretches than a lane
// has pixels.
const size_t qvScheduleWindow::DefaultChangeLimit = 100000;

qvScheduleWindow::qvScheduleWindow(wxWindow* parent, qvDocumentViews& document)
    : wxFrame(parent, wxID_ANY, _("Schedule"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      qvDocumentView(this, document) {
    auto* panel = new wxPanel(this);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    // Each label is made just before the control it names: the toolkit gives a label's
    // mnemonic to the next control made after it.
    auto* fromLabel = new wxStaticText(panel, wxID_ANY, _("&From:"));
    m_Date = new qvDateField(panel, wxID_ANY, wxDateTime::Today());
    auto* spanLabel = new wxStaticText(panel, wxID_ANY, _("&Span:"));
    const wxString spans[] = {_("A day"), _("A week"), _("A month"), _("A year")};
    m_Span = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, WXSIZEOF(spans), spans);
    m_Span->SetSelection(SpanWeek);
    m_Summary =
        new wxStaticText(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    m_Copy = new wxButton(panel, wxID_COPY);
    const int gap = FromDIP(6);
    top->Add(fromLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    top->Add(m_Date, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    top->Add(spanLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    top->Add(m_Span, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    top->Add(m_Summary, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2 * gap);
    top->Add(m_Copy, 0, wxALIGN_CENTER_VERTICAL);

    // The week and the playbacks share the room above the list: one is looked at at a time,
    // and the list of firings stays in view with either.
    m_Pages = new wxNotebook(panel, wxID_ANY);
    m_Week = new qvWeekView(m_Pages);
    m_Week->SetDescriber([this](const qvFiring& firing) { return m_List->GetEntry(firing.trigger).title; });
    m_Week->SetTriggerTitle([this](size_t trigger) { return m_List->GetEntry(trigger).title; });
    m_Week->SetTriggerColour([this](size_t trigger) { return m_List->GetEntry(trigger).colour; });
    m_Week->SetClickHandler([this](size_t index, bool twice) { OnWeekClick(index, twice); });
    m_Week->SetArmedClickHandler([this](size_t index, bool twice) { OnBandClick(index, twice); });
    m_Playbacks = new qvPlaybacksView(m_Pages);
    m_Playbacks->SetClickHandler([this](size_t trigger) { JumpTo(trigger); });
    m_Pages->AddPage(m_Week, _("Week"), true);
    m_Pages->AddPage(m_Playbacks, _("Playbacks"));
    m_List = new qvScheduleList(panel, wxID_ANY);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 2 * gap);
    sizer->Add(m_Pages, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    sizer->Add(m_List, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 2 * gap);
    panel->SetSizer(sizer);
    SetClientSize(FromDIP(wxSize(980, 680)));
    SetMinClientSize(sizer->GetMinSize());

    m_Date->Bind(wxEVT_DATE_CHANGED, &qvScheduleWindow::OnDate, this);
    m_Span->Bind(wxEVT_CHOICE, &qvScheduleWindow::OnSpan, this);
    m_Copy->Bind(wxEVT_BUTTON, &qvScheduleWindow::OnCopy, this);
    m_List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &qvScheduleWindow::OnActivated, this);
    m_Pages->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &qvScheduleWindow::OnPage, this);
    UpdateCopyTip();
    Bind(wxEVT_CHAR_HOOK, &qvScheduleWindow::OnCharHook, this);

    m_From = MomentOf(m_Date->GetDate());
    m_Days = SpanDays(m_From, SpanWeek, &m_SpanCut);
    // The window opens with the date to type in: with the notebook among its children the
    // toolkit no longer gives the date the first focus by itself.
    m_Date->SetFocus();
    FollowNow();
}

int qvScheduleWindow::SpanDays(const qvMoment& from, Span span, bool* cut) {
    const long long first = qvDaysFromCivil(from.year, from.month, from.day);
    long long days = 1;
    switch (span) {
    case SpanDay:
        break;
    case SpanWeek:
        days = 7;
        break;
    case SpanMonth:
        days = SameDateLater(from, 1) - first;
        break;
    default:
        days = SameDateLater(from, 12) - first;
    }
    // No date after 9999-12-31 is read or written (triggertool refuses it): the span ends there.
    const long long left = std::max(0LL, qvDaysFromCivil(9999, 12, 31) - first + 1);
    if (cut)
        *cut = days > left;
    return static_cast<int>(std::min(days, left));
}

void qvScheduleWindow::Rebuild() {
    if (qvDocumentViews* document = GetDocument())
        document->Changed();
}

void qvScheduleWindow::ShowReading(const qvDocumentReading& reading) {
    Recompute(reading.views, &reading.places.stamps);
}

void qvScheduleWindow::SetFiringLimit(size_t firings) {
    m_FiringLimit = firings;
    ShowAgain();
}

void qvScheduleWindow::SetChangeLimit(size_t changes) {
    m_ChangeLimit = changes;
    ShowAgain();
}

qvScheduleIndex qvScheduleWindow::MakeIndex(const qvTriggerViews& views, const qvMoment& from,
                                            int days) const {
    if (m_ReadingStamps)
        return qvScheduleIndex(m_ClockPlan.Update(views, m_ReadingStamps), from, days, m_FiringLimit);
    return qvScheduleIndex(views, from, days, m_FiringLimit);
}

bool qvScheduleWindow::Show(bool show) {
    if (show && !IsShown())
        FitOnScreen();
    return wxFrame::Show(show);
}

void qvScheduleWindow::FitOnScreen() {
    const int found = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    const wxRect area = wxDisplay(found == wxNOT_FOUND ? 0u : static_cast<unsigned>(found)).GetClientArea();
    // A smaller screen than the window was made for: it shrinks, and so may its minimum.
    const wxSize least = GetMinSize();
    if (least.x > area.width || least.y > area.height)
        SetMinSize(wxSize(std::min(least.x, area.width), std::min(least.y, area.height)));
    const wxRect was = GetRect();
    wxRect rect(was.GetPosition(),
                wxSize(std::min(was.width, area.width), std::min(was.height, area.height)));
    rect.x = std::max(area.x, std::min(rect.x, area.GetRight() + 1 - rect.width));
    rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() + 1 - rect.height));
    if (rect != was)
        SetSize(rect);
}

void qvScheduleWindow::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE) {
        Close();
        return;
    }
    event.Skip();
}

void qvScheduleWindow::Clear() {
    m_Week->SetWeek(m_From, qvScheduleIndex(), qvArmedIndex(), std::min(m_Days, 7));
    m_List->SetSchedule(qvScheduleIndex(), qvArmedIndex());
    m_Playbacks->SetMessage(wxString());
}

bool qvScheduleWindow::IsPlaybacksShown() const {
    return m_Pages->GetSelection() == PagePlaybacks;
}

void qvScheduleWindow::ShowPlaybacks(const qvTriggerViews& views, const std::vector<uint64_t>* stamps) {
    m_PlaybacksStale = false;
    m_Playbacks->SetMessage(wxString());
    try {
        std::vector<qvPlaybacksView::Lane> lanes;
        size_t changes = 0;
        bool over = false;
        // The triggers and plans the lanes come from follow the reading's stamps.
        m_Timeline.Update(views, stamps);
        for (const int playback : m_Timeline.GetPlaybacks()) {
            lanes.push_back({playback, {}});
            std::vector<qvTimelineEntry>& entries = lanes.back().entries;
            // Stops at the limit: a span of too many changes costs no more than the limit.
            m_Timeline.ForEachEntry(views, playback, m_From, m_Days, [&](const qvTimelineEntry& entry) {
                over = changes == m_ChangeLimit;
                if (over)
                    return false;
                ++changes;
                entries.push_back(entry);
                return true;
            });
            if (over) {
                m_Playbacks->SetMessage(wxString::Format(_("This span holds more than %s changes of the "
                                                           "playbacks' states; choose a shorter span."),
                                                         Count(m_ChangeLimit)));
                return;
            }
        }
        // The titles of the triggers that set a state, made once: the records may go with the next edit.
        std::unordered_map<size_t, wxString> titles;
        for (const qvPlaybacksView::Lane& lane : lanes)
            for (const qvTimelineEntry& entry : lane.entries)
                for (const size_t trigger : {entry.scheduledBy, entry.powerOnBy})
                    if (trigger < views.triggers.size() && !titles.count(trigger))
                        titles.emplace(trigger, views.triggers[trigger].trigger.record->GetTitle());
        m_Playbacks->SetTimeline(m_From, m_Days, std::move(lanes), std::move(titles));
    } catch (const std::bad_alloc&) {
        m_Playbacks->SetMessage(_("Not enough memory to show the playbacks."));
    }
}

void qvScheduleWindow::OnPage(wxBookCtrlEvent& event) {
    event.Skip();
    UpdateCopyTip();
    // Worked out only when looked at: an edit with the week shown costs nothing here.
    if (IsPlaybacksShown() && m_PlaybacksStale && GetDocument()) {
        const qvDocumentReading& reading = GetDocument()->GetReading();
        ShowPlaybacks(reading.views, &reading.places.stamps);
    }
}

void qvScheduleWindow::UpdateCopyTip() {
    m_Copy->SetToolTip(
        IsPlaybacksShown()
            ? _("Copy the playbacks' states over the listed days as triggertool timeline prints them")
            : _("Copy the listed days as triggertool agenda prints them"));
}

void qvScheduleWindow::Recompute(const qvTriggerViews& views, const std::vector<uint64_t>* stamps) {
    const bool stamped = stamps && stamps->size() == views.triggers.size();
    // The texts of triggers that have not changed are used again (after an edit of a large
    // file, nearly all), moved with their triggers.
    if (stamped && m_EntriesKnown) {
        const size_t before = m_EntryStamps.size();
        const size_t count = stamps->size();
        size_t first = 0;
        while (first < before && first < count && m_EntryStamps[first] == (*stamps)[first])
            ++first;
        size_t after = 0;
        while (after < before - first && after < count - first &&
               m_EntryStamps[before - 1 - after] == (*stamps)[count - 1 - after])
            ++after;
        m_List->FollowEntries(first, before - after, count - after);
    } else {
        m_List->ClearEntries(views.triggers.size());
    }
    m_EntriesKnown = stamped;
    if (stamped)
        m_EntryStamps = *stamps;
    else
        m_EntryStamps.clear();
    // The plans follow the reading while it is made; the rows shown are let go first: the
    // old and the new are never held together.
    const GivenStamps given(*this, stamped ? stamps : nullptr);
    Clear();
    const long long first = qvDaysFromCivil(m_From.year, m_From.month, m_From.day);
    const wxString range =
        m_Days == 1 ? DateText(first) : DateText(first) + " - " + DateText(first + m_Days - 1);
    try {
        qvScheduleIndex firings = MakeIndex(views, m_From, m_Days);
        // A week's span is the week itself: made once (a copy costs a tenth of the making).
        // The week from the first day, whatever the span; fewer days at the last date.
        const int weekDays = static_cast<int>(std::min(7LL, qvDaysFromCivil(9999, 12, 31) - first + 1));
        qvScheduleIndex week = m_Days == weekDays ? firings : MakeIndex(views, m_From, weekDays);
        qvFiringPlan& armedPlan = m_ArmedPlan.Update(views, stamped ? stamps : nullptr);
        qvArmedIndex armed(armedPlan, m_From, m_Days, m_FiringLimit);
        qvArmedIndex weekArmed =
            m_Days == weekDays ? armed : qvArmedIndex(armedPlan, m_From, weekDays, m_FiringLimit);
        const bool firingsOver = firings.IsOverLimit();
        const bool armedOver = armed.IsOverLimit();
        // Past the limit neither is shown: the firings or the stretches alone would look whole.
        if (firingsOver || armedOver) {
            firings = qvScheduleIndex();
            armed = qvArmedIndex();
        }
        if (week.IsOverLimit() || weekArmed.IsOverLimit()) {
            week = qvScheduleIndex();
            weekArmed = qvArmedIndex();
        }

        // The texts of each trigger that fires or is armed, made once: the list keeps them,
        // not the records, which the next edit may delete.
        auto make = [&](const qvScheduleIndex& index) {
            for (size_t i = 0; i < index.size(); ++i) {
                const size_t trigger = index.TriggerOf(i);
                if (m_List->HasEntry(trigger))
                    continue;
                const qvTriggerView& view = views.triggers[trigger];
                qvScheduleList::Entry entry;
                entry.title = view.trigger.record->GetTitle();
                entry.inputs = qvIfText(view);
                for (const wxString& action : qvActionTitles(view))
                    entry.actions << (entry.actions.empty() ? "" : "; ") << action;
                if (view.actions.empty())
                    entry.actions = _("(no actions)");
                entry.colour = qvTriggerColour(entry.title);
                m_List->SetEntry(trigger, std::move(entry));
            }
        };
        make(firings);
        make(week);
        make(armed);
        make(weekArmed);

        const size_t count = firings.size();
        if (firingsOver)
            m_Summary->SetLabel(wxString::Format(
                _("This span holds more than %s firings; choose a shorter span."), Count(m_FiringLimit)));
        else if (armedOver)
            m_Summary->SetLabel(
                wxString::Format(_("This span holds more than %s armed stretches; choose a shorter span."),
                                 Count(m_FiringLimit)));
        else if (count == 0)
            m_Summary->SetLabel(wxString::Format(_("No clock trigger fires in %s"), range));
        else
            m_Summary->SetLabel(wxString::Format(wxPLURAL("%lu firing in %s", "%lu firings in %s", count),
                                                 static_cast<unsigned long>(count), range));
        if (m_SpanCut && !firingsOver && !armedOver)
            m_Summary->SetLabel(m_Summary->GetLabel() + " " +
                                _("(the span ends at 9999-12-31, the last date)"));
        m_Week->SetWeek(m_From, std::move(week), std::move(weekArmed), std::min(m_Days, 7));
        m_List->SetSchedule(std::move(firings), std::move(armed));
        m_PlaybacksStale = true;
        if (IsPlaybacksShown())
            ShowPlaybacks(views, stamped ? stamps : nullptr);
    } catch (const std::bad_alloc&) {
        Clear();
        m_Summary->SetLabel(_("Not enough memory to show the schedule."));
        wxMessageBox(_("Not enough memory to show the schedule."), _("Schedule"),
                     wxOK | wxICON_ERROR | wxCENTRE, this);
    }
}

void qvScheduleWindow::OnDate(wxDateEvent& event) {
    if (!event.GetDate().IsValid())
        return;
    if (event.GetDate().GetYear() > 9999) { // as triggertool refuses it: the date before stays
        wxDateTime before;
        before.Set(static_cast<wxDateTime::wxDateTime_t>(m_From.day),
                   static_cast<wxDateTime::Month>(m_From.month - 1), m_From.year);
        m_Date->SetDate(before);
        m_Summary->SetLabel(_("No date after 9999-12-31 can be shown."));
        return;
    }
    m_From = MomentOf(event.GetDate());
    m_Days = SpanDays(m_From, static_cast<Span>(m_Span->GetSelection()), &m_SpanCut);
    ShowAgain();
}

void qvScheduleWindow::OnSpan(wxCommandEvent&) {
    m_Days = SpanDays(m_From, static_cast<Span>(m_Span->GetSelection()), &m_SpanCut);
    ShowAgain();
}

void qvScheduleWindow::OnCopy(wxCommandEvent&) {
    const auto refuse = [this](const wxString& count) {
        wxMessageBox(wxString::Format(
                         _("The schedule is too long to copy: %s firings. Choose a shorter span."), count),
                     _("Schedule"), wxOK | wxICON_WARNING | wxCENTRE, this);
    };
    try {
        // The document as it is now, even when an edit's reading has not come yet.
        if (!GetDocument())
            return;
        const qvTriggerViews& views = GetDocument()->GetReading().views;
        if (IsPlaybacksShown()) {
            CopyTimeline(views);
            return;
        }
        const GivenStamps given(*this, &GetDocument()->GetReading().places.stamps);
        const qvScheduleIndex firings = MakeIndex(views, m_From, m_Days);
        if (firings.IsOverLimit()) {
            refuse(wxString::Format(_("more than %s"), Count(m_FiringLimit)));
            return;
        }
        const size_t size = qvAgendaSize(views, firings);
        if (size > m_CopyLimit) {
            refuse(Count(firings.size()));
            return;
        }
        std::string text;
        text.reserve(size);
        qvWriteAgenda(views, firings, text);
        PutOnClipboard(std::move(text));
    } catch (const std::bad_alloc&) {
        wxMessageBox(_("Not enough memory to copy the schedule."), _("Schedule"),
                     wxOK | wxICON_ERROR | wxCENTRE, this);
    }
}

void qvScheduleWindow::CopyTimeline(const qvTriggerViews& views) {
    std::string text;
    bool over = false;
    // Stops soon after the text passes the copy limit, however long the whole would be.
    qvWriteTimeline(views, m_From, m_Days, text, [&](std::string& written) {
        over = written.size() > m_CopyLimit;
        return !over;
    });
    if (over || text.size() > m_CopyLimit) {
        wxMessageBox(
            wxString::Format(_("The playbacks' timeline is too long to copy: more than %s. Choose a "
                               "shorter span."),
                             qvSizeText(m_CopyLimit)),
            _("Schedule"), wxOK | wxICON_WARNING | wxCENTRE, this);
        return;
    }
    PutOnClipboard(std::move(text));
}

void qvScheduleWindow::JumpTo(size_t trigger) {
    // Between an edit and its Rebuild the positions may be old: better no jump than a wrong one.
    if (!IsCurrent() || !GetDocument())
        return;
    GetDocument()->GetTree()->ShowRecord(qvTreePath{trigger});
}

void qvScheduleWindow::OnActivated(wxListEvent& event) {
    if (const auto firing = m_List->GetFiring(event.GetIndex()))
        JumpTo(firing->trigger);
    else if (const auto armed = m_List->GetArmedOfRow(event.GetIndex()))
        JumpTo(m_List->GetArmed().TriggerOf(*armed));
}

void qvScheduleWindow::OnBandClick(size_t index, bool twice) {
    const qvArmedIndex& week = m_Week->GetArmed();
    // As for the marks: the week's stretches are the list's first ones for the days it holds.
    const bool listed = week.DayOf(index) < m_Days && index < m_List->GetArmed().size();
    if (listed)
        m_List->SelectRow(m_List->GetRowOfArmed(index));
    if (twice || !listed)
        JumpTo(week.TriggerOf(index));
}

void qvScheduleWindow::OnWeekClick(size_t index, bool twice) {
    const qvScheduleIndex& week = m_Week->GetFirings();
    // The week's firings are the list's first ones for the days the list holds.
    const bool listed = week.DayOf(index) < m_Days && index < m_List->GetFirings().size();
    if (listed)
        m_List->SelectRow(m_List->GetRowOfFiring(index));
    if (twice || !listed)
        JumpTo(week.TriggerOf(index));
}
