#pragma once

#include "analysis/documentreader.h"
#include "model/document.h"

#include <wx/event.h>

#include <cstdint>
#include <vector>

class qvDocumentView;
class qvTriggerTreeCtrl;
class wxWindow;

// One reading of the document: its records as the analysis reads them and where each
// stands in the document and came from in the file. It points into the document's
// records, so it is good until the next change.
struct qvDocumentReading {
    qvTriggerViews views;
    qvDocumentPlaces places;
};

// The views of the document (the problems panel, the schedule, the simulate dialog) fed
// from one place: after a change the document is read once, when the change's events are
// done, and the reading goes to every view that is shown; a hidden view is only marked
// stale and takes the reading when it is shown again. It follows the document's change
// notes; the tree is where a view selects a record.
class qvDocumentViews : public wxEvtHandler, private qvDocumentObserver {
public:
    explicit qvDocumentViews(qvTriggerTreeCtrl* tree);
    ~qvDocumentViews() override;

    // The document changed (an edit, undo, redo, open, save, new document): told by the
    // document itself.
    void Changed();
    // Brings every shown view up to date now, rather than after the change's events.
    void UpdateNow();
    // The document as it is now: read again only when it changed since the last reading.
    const qvDocumentReading& GetReading();
    // No change since the last reading.
    bool IsCurrent() const { return !m_Stale; }
    qvTriggerTreeCtrl* GetTree() const { return m_Tree; }
    const qvDocumentReader& GetReader() const { return m_Reader; }

private:
    void DocumentReplacing() override { Changed(); }
    void DocumentChanged(const qvDocumentChange&) override { Changed(); }
    friend class qvDocumentView;
    void Add(qvDocumentView* view) { m_Views.push_back(view); }
    void Remove(qvDocumentView* view);

    qvTriggerTreeCtrl* m_Tree;
    qvDocument& m_Document;
    qvDocumentReader m_Reader;
    qvDocumentReading m_Reading; // kept up to date by the reader
    bool m_Stale = true;
    bool m_Queued = false;
    std::vector<qvDocumentView*> m_Views;
};

// What every view of the document does to follow it: it is given each reading while
// its window is shown, marks itself stale while hidden and catches up when shown, and a
// view in a window of its own hides when closed, so that it can be shown again.
class qvDocumentView {
public:
    qvDocumentView(wxWindow* window, qvDocumentViews& document);
    virtual ~qvDocumentView();
    qvDocumentView(const qvDocumentView&) = delete;
    qvDocumentView& operator=(const qvDocumentView&) = delete;

    // Brings the view up to date now when it is not.
    void FollowNow();
    // What the view shows is the document as it is now: positions it holds are good.
    bool IsCurrent() const { return !m_Stale && m_Document && m_Document->IsCurrent(); }

protected:
    // Shows the document as `reading` has it; called only with the current reading.
    virtual void ShowReading(const qvDocumentReading& reading) = 0;
    // Shows the document again: for a view whose own settings changed (a date, a span).
    void ShowAgain();
    // Null once the document is gone (the main window closes before its children).
    qvDocumentViews* GetDocument() const { return m_Document; }

private:
    friend class qvDocumentViews;
    bool IsFollowing() const;
    void Take(const qvDocumentReading& reading);

    wxWindow* m_Window;
    qvDocumentViews* m_Document;
    bool m_Stale = true;
};
