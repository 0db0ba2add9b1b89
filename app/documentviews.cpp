/*
 * Keeps two levels of staleness: one flag for the shared reading and one for each view. A change
 * sets them all and queues one deferred update, which reads the document only if a shown view is
 * behind. Views register themselves on construction and take the reading through Take(), whether
 * pushed by UpdateNow() or pulled by their own show event.
 */
#include "app/documentviews.h"

#include "tree/triggertreectrl.h"

#include <wx/toplevel.h>

#include <algorithm>

qvDocumentViews::qvDocumentViews(qvTriggerTreeCtrl* tree)
    : m_Tree(tree), m_Document(tree->GetDocument()), m_Reader(m_Document) {
    m_Document.AddObserver(this);
}

qvDocumentViews::~qvDocumentViews() {
    m_Document.RemoveObserver(this);
    // The views are child windows, destroyed after the main window's members.
    for (qvDocumentView* view : m_Views)
        view->m_Document = nullptr;
}

void qvDocumentViews::Changed() {
    m_Stale = true;
    for (qvDocumentView* view : m_Views)
        view->m_Stale = true;
    // Three changes before the event loop runs again set the flags three times but queue one call,
    // so the document is read once.
    if (m_Queued)
        return;
    m_Queued = true;
    CallAfter([this] {
        // Cleared first, so that a change made while the views take the reading queues another
        // update.
        m_Queued = false;
        UpdateNow();
    });
}

void qvDocumentViews::UpdateNow() {
    bool wanted = false;
    for (qvDocumentView* view : m_Views)
        wanted |= view->m_Stale && view->IsFollowing();
    if (!wanted)
        return; // hidden views catch up when shown
    const qvDocumentReading& reading = GetReading();
    // A view may show or hide another while it takes the reading: go by a copy.
    const std::vector<qvDocumentView*> views = m_Views;
    // The list and flags are checked again at each step: an earlier view may have removed this
    // one, hidden it, or shown it so that it already took the reading.
    for (qvDocumentView* view : views)
        if (std::find(m_Views.begin(), m_Views.end(), view) != m_Views.end() && view->m_Stale &&
            view->IsFollowing())
            view->Take(reading);
}

const qvDocumentReading& qvDocumentViews::GetReading() {
    if (m_Stale) {
        m_Reader.Read(m_Reading.views, m_Reading.places);
        m_Stale = false;
    }
    return m_Reading;
}

void qvDocumentViews::Remove(qvDocumentView* view) {
    m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
}

qvDocumentView::qvDocumentView(wxWindow* window, qvDocumentViews& document)
    : m_Window(window), m_Document(&document) {
    m_Document->Add(this);
    m_Window->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            FollowNow();
    });
    // A window of its own closes by hiding: the main window shows it again.
    if (m_Window->IsTopLevel())
        m_Window->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            // A close that cannot be vetoed goes on to the default handling.
            if (event.CanVeto()) {
                m_Window->Hide();
                return;
            }
            event.Skip();
        });
}

qvDocumentView::~qvDocumentView() {
    if (m_Document)
        m_Document->Remove(this);
}

bool qvDocumentView::IsFollowing() const { return m_Window->IsShown(); }

void qvDocumentView::FollowNow() {
    if (m_Document && (m_Stale || !m_Document->IsCurrent()))
        Take(m_Document->GetReading());
}

void qvDocumentView::ShowAgain() {
    if (m_Document)
        Take(m_Document->GetReading());
}

void qvDocumentView::Take(const qvDocumentReading& reading) {
    // Cleared before the view draws, so that IsCurrent() can hold inside ShowReading() and a
    // change made there marks the view stale again.
    m_Stale = false;
    ShowReading(reading);
}
