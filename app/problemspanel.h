#pragma once

#include "analysis/problemlist.h"
#include "app/documentviews.h"

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include <functional>
#include <vector>

class qvTriggerTreeCtrl;
class wxMenu;

// The problems of the document, one row each, as `triggertool check` lists them: what
// opening the file met that a save changes or drops, and what the analysis finds in the
// records as the tree holds them now, then where a power cut in the coming week would
// leave a playback otherwise than the schedule has it. Double-click or Enter on a row
// selects its record.
class qvProblemsPanel : public wxPanel, public qvDocumentView {
public:
    qvProblemsPanel(wxWindow* parent, qvDocumentViews& document);

    // Brings the rows up to date with the document now (they follow every edit, undo,
    // redo and open by themselves once the change's events are done). Only texts read
    // back for the first time cost time.
    void UpdateProblems() { FollowNow(); }

    enum Column { ColumnRecord, ColumnProblem, ColumnLine };
    // A new document (opened, new, saved, recovered): the rows of the one before say
    // nothing true of it, so the list catches up before it draws them again. After an
    // edit it draws the rows as they stand until the edit's reading comes.
    void CatchUpBeforeDrawing() { m_CatchUpBeforeDrawing = true; }
    // The rows of the document as it is now: asking brings them up to date first.
    size_t GetRowCount() const { return Current().GetRows().size(); }
    wxString GetRowText(size_t row, int column) const;
    // The finding behind a row, as check prints it.
    qvFinding GetFinding(size_t row) const { return Current().GetFinding(Current().GetRows()[row]); }
    // Selects the row's record in the tree, opening what holds it; false when the row
    // has none (a line a save drops, of a record that is no longer in the tree).
    bool GoTo(size_t row);
    wxListCtrl* GetList() const;
    // The rows as check lists them, brought up to date first.
    const qvProblemList& GetProblems() const { return Current(); }
    // The menu of a row (its context menu): go to its record and, for a power cut, make
    // power-on restore the schedule (a command of the window's). Null for no row.
    wxMenu* CreateRowMenu(size_t row) const;
    // Where "today" comes from for the power-cut rows; none gives the system's date.
    void SetClock(std::function<qvMoment()> clock);
    qvMoment GetToday() const { return m_Clock(); }
    // How many days from today the power-cut rows look at: the coming week (7) unless set;
    // kept for the next start.
    void SetPowerCutDays(int days);
    int GetPowerCutDays() const { return m_Problems.GetPowerCutDays(); }

protected:
    void ShowReading(const qvDocumentReading& reading) override;

private:
    class List;

    void OnActivated(wxListEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    qvMoment Today() const { return m_Clock(); }
    // The rows, brought up to date when the document changed since.
    const qvProblemList& Current() const;
    // A row's text as the rows stand; the list draws from these, and is told when they
    // change.
    wxString RowText(size_t row, int column) const;

    qvTriggerTreeCtrl* m_Tree;
    List* m_List;
    // The rows: each a finding and the record it goes to, as a place in the tree. Texts
    // are made when the row is drawn: a place stays harmless when the tree changes before
    // the next update, where a record could be gone.
    qvProblemList m_Problems;
    bool m_CatchUpBeforeDrawing = false;
    std::function<qvMoment()> m_Clock;
    // The day the rows were found for: past midnight the power-cut rows are of a new week.
    qvMoment m_Day;
    wxTimer m_DayTimer;
};
