#pragma once

#include "analysis/planpages.h"

#include <wx/prntbase.h>

class qvDocumentSession;
class qvProblemList;
struct qvDocumentReading;
class wxWindow;

// The show plan on paper: the pages laid out once (analysis/planpages.h), each drawn on the
// printer's or the preview's device context as the HTML export writes it.
class qvPlanPrintout : public wxPrintout {
public:
    qvPlanPrintout(qvPlanPages pages, const wxString& title);

    bool OnPrintPage(int page) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
    const qvPlanPages& GetPages() const { return m_Pages; }

private:
    qvPlanPages m_Pages;
};

// The plan of the document as the editor holds it (its reading, the problems panel's
// list, its session) for `days` from `from`, worked out with a progress dialog over
// `parent` that can stop it; false when it was stopped.
bool qvMakeEditorPlan(wxWindow* parent, const qvDocumentReading& reading, const qvProblemList& problems,
                      const qvDocumentSession& session, const qvMoment& from, int days, qvShowPlan& plan);

// The page format a printer's paper asks for: Letter for US paper sizes, else A4.
const qvPageFormat& qvPageFormatOf(const wxPrintData& data);
