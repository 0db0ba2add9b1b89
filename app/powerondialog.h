#pragma once

#include "analysis/poweron.h"
#include "analysis/schedule.h"
#include "app/playbacksview.h"

#include <wx/dialog.h>

class qvTriggerTreeCtrl;
class wxListBox;
class wxTextCtrl;

// The playbacks' lanes of a span as the Playbacks view shows them, with the titles of the
// triggers they name; false when the span holds more than `limit` changes.
bool qvPlaybackLanesOf(const qvTriggerViews& views, const qvMoment& from, int days, size_t limit,
                       std::vector<qvPlaybacksView::Lane>& lanes,
                       std::unordered_map<size_t, wxString>& titles);

// What "Make power-on restore the schedule" would change, shown before it is made: the
// power-on triggers it takes out and puts in as file text, what they cannot restore, and
// the playbacks over the span before and after. Apply (wxID_OK) or Cancel.
class qvPowerOnDialog : public wxDialog {
public:
    qvPowerOnDialog(wxWindow* parent, const qvTriggerViews& views, const qvPowerOnResult& result,
                    const qvMoment& from, int days);

    wxTextCtrl* GetRemovedText() const { return m_Removed; }
    wxTextCtrl* GetAddedText() const { return m_Added; }
    wxListBox* GetRemainders() const { return m_Remainders; }
    qvPlaybacksView* GetBefore() const { return m_Before; }
    qvPlaybacksView* GetAfter() const { return m_After; }

private:
    wxTextCtrl* m_Removed = nullptr;
    wxTextCtrl* m_Added = nullptr;
    wxListBox* m_Remainders = nullptr;
    qvPlaybacksView* m_Before = nullptr;
    qvPlaybacksView* m_After = nullptr;
};

// The Check menu's command: works the power-on triggers out from the document as `views`
// reads it, shows them, and on Apply puts them into the tree's document as one step
// ("Make power-on triggers"). False when nothing was changed.
bool qvMakePowerOnFromSchedule(wxWindow* parent, qvTriggerTreeCtrl& tree, const qvTriggerViews& views,
                               const qvMoment& from, int days);
