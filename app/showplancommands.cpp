/*
 * Builds a show plan from the open document and sends it to a printer, a preview window, an HTML
 * file or a CSV file. Each of these routes starts with MakePlan and stops when it returns false.
 * Printing, preview and HTML share the page format held in m_Print, which a successful print
 * updates, so later output follows the settings chosen there. The CSV is made from the plan
 * itself, with no page layout. The two export commands only ask for a path; WriteHtml and WriteCsv
 * do the work.
 */
#include "app/showplancommands.h"

#include "analysis/showplan.h"
#include "app/flarewick.h"
#include "app/planprintout.h"
#include "app/problemspanel.h"
#include "app/questions.h"
#include "app/schedulewindow.h"
#include "model/triggerdocument.h"
#include "tree/triggertreectrl.h"

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <memory>

namespace {

// Longer spans ask for a shorter one, as the schedule window's limits do.
const int MostPlanDays = 366;

wxString PlanTitle(const qvFlarewick& window) {
    return wxString::Format(_("Show plan of %s"), window.GetTree()->GetSession().GetName());
}

} // namespace

// Starts from the problems panel's today with seven days, and replaces both values when a schedule
// window exists. The result is false when no plan was made, and callers must then not use `plan`.
bool qvShowPlanCommands::MakePlan(qvShowPlan& plan) {
    qvMoment from = m_Window.GetProblemsPanel()->GetToday();
    int days = 7;
    if (const qvScheduleWindow* schedule = m_Window.GetSchedule()) {
        from = schedule->GetFrom();
        days = schedule->GetDays();
    }
    // Checked before any plan is built: 366 days pass, 367 are refused.
    if (days > MostPlanDays) {
        wxMessageBox(wxString::Format(_("A show plan covers at most %d days: choose a shorter span in the "
                                        "schedule window."),
                                      MostPlanDays),
                     _("Show Plan"), wxOK | wxICON_INFORMATION | wxCENTRE, &m_Window);
        return false;
    }
    return qvMakeEditorPlan(&m_Window, m_Window.GetDocumentViews().GetReading(),
                            m_Window.GetProblemsPanel()->GetProblems(), m_Window.GetTree()->GetSession(), from,
                            days, plan);
}

void qvShowPlanCommands::Print() {
    qvShowPlan plan;
    if (!MakePlan(plan))
        return;
    // The dialog works on a copy, so a cancelled print leaves m_Print as it was.
    wxPrintDialogData data(m_Print);
    wxPrinter printer(&data);
    qvPlanPrintout printout(qvLayOutPlan(plan, qvPageFormatOf(m_Print)), PlanTitle(m_Window));
    // Print also returns false when the user cancels, so only wxPRINTER_ERROR brings up a message.
    if (printer.Print(&m_Window, &printout, true))
        m_Print = printer.GetPrintDialogData().GetPrintData();
    else if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
        wxMessageBox(_("The show plan could not be printed."), _("Print Show Plan"), wxOK | wxICON_ERROR | wxCENTRE,
                     &m_Window);
}

void qvShowPlanCommands::Preview() {
    qvShowPlan plan;
    if (!MakePlan(plan))
        return;
    const qvPlanPages pages = qvLayOutPlan(plan, qvPageFormatOf(m_Print));
    wxPrintDialogData data(m_Print);
    // The preview owns both printouts: the first draws the screen pages, the second prints from
    // the preview window.
    auto* preview = new wxPrintPreview(new qvPlanPrintout(pages, PlanTitle(m_Window)),
                                       new qvPlanPrintout(pages, PlanTitle(m_Window)), &data);
    if (!preview->IsOk()) {
        // No frame has taken the preview yet, so it is deleted here, and its printouts go with it.
        delete preview;
        wxMessageBox(_("The show plan cannot be previewed: no printer is set up."), _("Print Preview"),
                     wxOK | wxICON_ERROR | wxCENTRE, &m_Window);
        return;
    }
    // The frame takes over the preview and deletes it when it closes.
    auto* frame = new wxPreviewFrame(preview, &m_Window, _("Print Preview"), wxDefaultPosition,
                                     m_Window.FromDIP(wxSize(800, 900)));
    // Creates the canvas and the control bar, so it has to come before Show.
    frame->InitializeWithModality(wxPreviewFrame_WindowModal);
    frame->Centre(wxBOTH);
    frame->Show();
}

bool qvShowPlanCommands::Write(const wxString& path, const std::string& bytes) {
    wxString error;
    if (qvWriteFileSafely(path, bytes, &error))
        return true;
    wxMessageBox(wxString::Format(_("The file could not be written:\n%s\n\n%s"), path, error), _("Export"),
                 wxOK | wxICON_ERROR | wxCENTRE, &m_Window);
    return false;
}

bool qvShowPlanCommands::WriteHtml(const wxString& path) {
    qvShowPlan plan;
    // The && keeps Write from running without a plan, so a failed MakePlan leaves the file at
    // `path` untouched.
    return MakePlan(plan) && Write(path, qvPlanPagesHtml(qvLayOutPlan(plan, qvPageFormatOf(m_Print)),
                                                         PlanTitle(m_Window)));
}

bool qvShowPlanCommands::WriteCsv(const wxString& path) {
    qvShowPlan plan;
    return MakePlan(plan) && Write(path, qvPlanCsv(plan));
}

void qvShowPlanCommands::ExportHtml() {
    const wxString path = qvAskForPath(&m_Window, _("Export show plan"), "showplan.html",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, _("Web page (*.html)|*.html"));
    if (!path.empty())
        WriteHtml(path);
}

void qvShowPlanCommands::ExportCsv() {
    const wxString path = qvAskForPath(&m_Window, _("Export checklist"), "checklist.csv",
                                       wxFD_SAVE | wxFD_OVERWRITE_PROMPT, _("Spreadsheet table (*.csv)|*.csv"));
    if (!path.empty())
        WriteCsv(path);
}
