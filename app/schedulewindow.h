#pragma once

#include "analysis/readings.h"
#include "analysis/schedule.h"
#include "analysis/timeline.h"
#include "app/documentviews.h"

#include <wx/frame.h>

#include <cstdint>
#include <utility>
#include <vector>

class qvDateField;
class qvPlaybacksView;
class qvScheduleList;
class qvTriggerTreeCtrl;
class qvWeekView;
class wxBookCtrlEvent;
class wxButton;
class wxChoice;
class wxDateEvent;
class wxListEvent;
class wxNotebook;
class wxStaticText;

// A size as people read it: "120 bytes", "2 kB", "1.5 MB", "64 MB" (units of 1024).
wxString qvSizeText(size_t bytes);

// When the clock triggers of the tree fire, and when the triggers of other events that
// time conditions limit are armed: from a chosen day for a day, a week, a month or a year,
// as a list grouped by day under a picture of the week, or of what each playback does
// across the span (the Playbacks view, worked out only while it is shown). Copy copies
// the agenda, or the playbacks' timeline while that view is shown. One instance beside the main
// window; it follows the tree's edits and closes by hiding (Escape too), so the main
// window can show it again, and opens within the screen. A span is shown only up to a
// number of firings (and as many armed stretches), and copied only up to a size of text,
// so that memory stays bounded whatever the file.
class qvScheduleWindow : public wxFrame, public qvDocumentView {
public:
    enum Span { SpanDay, SpanWeek, SpanMonth, SpanYear };
    // The pages above the list.
    enum Page { PageWeek, PagePlaybacks };

    qvScheduleWindow(wxWindow* parent, qvDocumentViews& document);

    // The document changed: it is read again when the events of the edit are done
    // (several edits in a row are read once), or when the window is next shown.
    void Rebuild();

    // The first day and the number of days listed. A month is the days before the same
    // date of the next month, a year those before the same date of the next year; where
    // that date does not exist (31 January, 29 February), before the last day of that
    // month: 28 days from 31 January 2027, 365 from 29 February 2028.
    const qvMoment& GetFrom() const { return m_From; }
    int GetDays() const { return m_Days; }
    // The days of a span from `from`, cut at 9999-12-31 (`cut` says whether it was).
    static int SpanDays(const qvMoment& from, Span span, bool* cut = nullptr);
    // A span with more firings than this shows none and says so; Copy refuses an agenda
    // of more bytes than the copy limit. Both read the tree again.
    static const size_t DefaultFiringLimit;
    static const size_t DefaultCopyLimit;
    void SetFiringLimit(size_t firings);
    void SetCopyLimit(size_t bytes) { m_CopyLimit = bytes; }
    // A span whose playbacks change state more often than this (all lanes together) shows
    // none in the Playbacks view and says so.
    static const size_t DefaultChangeLimit;
    void SetChangeLimit(size_t changes);

    qvDateField* GetDatePicker() const { return m_Date; }
    wxChoice* GetSpanChoice() const { return m_Span; }
    qvScheduleList* GetList() const { return m_List; }
    qvWeekView* GetWeekView() const { return m_Week; }
    wxNotebook* GetPages() const { return m_Pages; }
    qvPlaybacksView* GetPlaybacksView() const { return m_Playbacks; }
    wxStaticText* GetSummary() const { return m_Summary; }
    wxButton* GetCopyButton() const { return m_Copy; }

    // Opening sizes and places the window within the work area of its display.
    bool Show(bool show = true) override;

protected:
    void ShowReading(const qvDocumentReading& reading) override;
    // The firings of `days` days from `from` up to the firing limit; the one place where
    // the window's schedule is made.
    virtual qvScheduleIndex MakeIndex(const qvTriggerViews& views, const qvMoment& from, int days) const;

private:
    // `stamps`, one per trigger that changes whenever the trigger does, lets the plans and
    // texts of triggers unchanged since be kept rather than made again.
    void Recompute(const qvTriggerViews& views, const std::vector<uint64_t>* stamps = nullptr);
    void ShowPlaybacks(const qvTriggerViews& views, const std::vector<uint64_t>* stamps);
    bool IsPlaybacksShown() const;
    void Clear();
    void OnPage(wxBookCtrlEvent& event);
    void CopyTimeline(const qvTriggerViews& views);
    void UpdateCopyTip();
    void OnDate(wxDateEvent& event);
    void OnSpan(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnWeekClick(size_t index, bool twice);
    void OnBandClick(size_t index, bool twice);
    void OnCharHook(wxKeyEvent& event);
    void JumpTo(size_t trigger);
    void FitOnScreen();

    qvDateField* m_Date = nullptr;
    wxChoice* m_Span = nullptr;
    wxStaticText* m_Summary = nullptr;
    wxButton* m_Copy = nullptr;
    wxNotebook* m_Pages = nullptr;
    qvWeekView* m_Week = nullptr;
    qvPlaybacksView* m_Playbacks = nullptr;
    // The stamps of the triggers as the list's texts have them; whether they are known.
    std::vector<uint64_t> m_EntryStamps;
    bool m_EntriesKnown = false;
    // The plans of the clock triggers and of the armed ones, kept from reading to reading;
    // MakeIndex goes by the first while a reading's stamps are given here.
    mutable qvKeptPlan m_ClockPlan{false};
    qvKeptPlan m_ArmedPlan{true};
    qvKeptTimeline m_Timeline; // what the Playbacks view's lanes are worked out from
    mutable const std::vector<uint64_t>* m_ReadingStamps = nullptr;
    // Gives MakeIndex a reading's stamps while it lives.
    struct GivenStamps {
        const qvScheduleWindow& window;
        GivenStamps(const qvScheduleWindow& w, const std::vector<uint64_t>* stamps) : window(w) {
            window.m_ReadingStamps = stamps;
        }
        ~GivenStamps() { window.m_ReadingStamps = nullptr; }
    };
    bool m_PlaybacksStale = true; // the document or the span changed while another page was shown
    qvScheduleList* m_List = nullptr;
    qvMoment m_From;
    int m_Days = 7;
    bool m_SpanCut = false; // the span ends at 9999-12-31, before its length
    size_t m_FiringLimit = DefaultFiringLimit;
    size_t m_CopyLimit = DefaultCopyLimit;
    size_t m_ChangeLimit = DefaultChangeLimit;
};
