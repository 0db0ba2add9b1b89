#pragma once

#include <wx/cmndata.h>
#include <wx/string.h>

class qvFlarewick;
struct qvShowPlan;

// File, Print Show Plan, Print Preview, Export Show Plan and Export Checklist: the plan of
// the document as the window holds it now, for the schedule window's span (the week from
// today until it was opened), printed through the toolkit's printing (the desktop's print
// dialog, so that "Print to File" gives a PDF), or written as one HTML file or the
// checklist as CSV. The page setup is kept for the session.
class qvShowPlanCommands {
public:
    explicit qvShowPlanCommands(qvFlarewick& window) : m_Window(window) {}

    void Print();
    void Preview();
    void ExportHtml();
    void ExportCsv();
    // Writes the plan's HTML (or the checklist's CSV) to `path`; false, after a message box,
    // when it could not be made or written.
    bool WriteHtml(const wxString& path);
    bool WriteCsv(const wxString& path);
    wxPrintData& GetPrintData() { return m_Print; }

private:
    bool MakePlan(qvShowPlan& plan);
    bool Write(const wxString& path, const std::string& bytes);

    qvFlarewick& m_Window;
    wxPrintData m_Print;
};
