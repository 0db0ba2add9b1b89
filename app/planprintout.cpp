/*
 * Prints a show plan whose pages were laid out beforehand, and works out a plan from the open
 * document. The printout takes over the finished pages in its constructor; for each page asked
 * for, OnPrintPage fits the layout to the sheet's width and draws the items in turn, handing
 * pictures to qvDrawPicture. qvMakeEditorPlan gathers the file's details, the span and the current
 * time, then passes qvMakeShowPlan a callback that shows progress and can stop the work.
 */
#include "app/planprintout.h"

#include "analysis/problemlist.h"
#include "app/documentviews.h"
#include "app/picturedraw.h"
#include "model/documentsession.h"

#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/progdlg.h>
#include <wx/time.h>

#include <memory>

qvPlanPrintout::qvPlanPrintout(qvPlanPages pages, const wxString& title)
    : wxPrintout(title), m_Pages(std::move(pages)) {}

// Pages count from 1. Without the lower bound page 0 would pass, and OnPrintPage would turn it
// into index -1.
bool qvPlanPrintout::HasPage(int page) { return page >= 1 && static_cast<size_t>(page) <= m_Pages.pages.size(); }

void qvPlanPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = static_cast<int>(m_Pages.pages.size());
}

bool qvPlanPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page))
        return false;
    // A unit of the context is a pixel of the screen, where fonts are as many points as
    // they are on the screen; the layout's pixels (96 to the inch) fill the whole sheet
    // (its margins are in the layout).
    MapScreenSizeToPage();
    // The mapping has to be set before this, as the rectangle is given in the units it
    // establishes.
    const wxRect sheet = GetLogicalPageRect();
    // A sheet 1588 units wide and a layout of 794 pixels give k = 2; on a 96 ppi screen one layout
    // pixel is then 2 * 72 / 96 = 1.5 points, so a font size of 12 becomes 18.
    const double k = static_cast<double>(sheet.width) / std::max(1, m_Pages.width);
    int ppiX = 0, ppiY = 0;
    GetPPIScreen(&ppiX, &ppiY);
    const double points = k * 72.0 / std::max(1, ppiY); // of one layout pixel
    auto at = [&](int x, int y) {
        return wxPoint(sheet.x + static_cast<int>(x * k), sheet.y + static_cast<int>(y * k));
    };
    const qvPictureScheme paper; // black on white, as the pages are printed
    for (const qvPageItem& item : m_Pages.pages[static_cast<size_t>(page - 1)].items) {
        switch (item.kind) {
        case qvPageItem::Text: {
            wxFont font(wxFontInfo()
                            .Family(wxFONTFAMILY_SWISS)
                            .FaceName("Liberation Sans") // the widths the layout estimated
                            .Bold(qvPageFontBold(item.style)));
            font.SetFractionalPointSize(qvPageFontSize(item.style) * points);
            dc->SetFont(font);
            dc->SetTextForeground(item.grey ? wxColour(0x55, 0x55, 0x55) : wxColour(0, 0, 0));
            dc->DrawText(item.text, at(item.x, item.y));
            break;
        }
        case qvPageItem::Box:
            dc->SetPen(wxPen(wxColour(0, 0, 0)));
            dc->SetBrush(*wxTRANSPARENT_BRUSH);
            dc->DrawRectangle(wxRect(at(item.x, item.y), wxSize(static_cast<int>(item.w * k), static_cast<int>(item.h * k))));
            break;
        case qvPageItem::Picture:
            if (item.picture < m_Pages.pictures.size()) {
                const qvPicture& picture = m_Pages.pictures[item.picture];
                // Fits the picture to the item's width, and its height follows by the same factor.
                // A picture 400 wide in an item of 200 gives 0.5, which goes into both coordinates
                // and font size so that text stays in proportion.
                const double scale = picture.width > 0 ? static_cast<double>(item.w) / picture.width : 1.0;
                qvDrawPicture(*dc, picture, paper, at(item.x, item.y), scale * k, scale * points);
            }
            break;
        }
    }
    return true;
}

const qvPageFormat& qvPageFormatOf(const wxPrintData& data) {
    switch (data.GetPaperId()) {
    case wxPAPER_LETTER:
    case wxPAPER_LEGAL:
    case wxPAPER_LETTERSMALL:
        return qvPageLetter();
    default:
        return qvPageA4();
    }
}

bool qvMakeEditorPlan(wxWindow* parent, const qvDocumentReading& reading, const qvProblemList& problems,
                      const qvDocumentSession& session, const qvMoment& from, int days, qvShowPlan& plan) {
    qvPlanFile file = qvPlanFileOf(session.GetPath());
    file.unsaved = session.IsModified();
    const wxDateTime now = wxDateTime::Now();
    qvPlanRequest request;
    request.from = from;
    request.days = days;
    // wxDateTime counts months from 0, hence the + 1.
    request.printed = qvMoment{now.GetYear(), static_cast<int>(now.GetMonth()) + 1, now.GetDay(),
                               now.GetHour(), now.GetMinute(), now.GetSecond()};
    // A dialog only where the work takes more than a moment: after the first half second.
    std::unique_ptr<wxProgressDialog> progress;
    const wxLongLong start = wxGetLocalTimeMillis();
    return qvMakeShowPlan(reading.views, file, request,
                          qvPlanProblemsOf(problems, reading.views, from, days), plan, [&](double done) {
                              if (!progress && wxGetLocalTimeMillis() - start > 500)
                                  progress = std::make_unique<wxProgressDialog>(
                                      _("Show Plan"), _("Working out the show plan..."), 1000, parent,
                                      wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
                              // Until the dialog exists the work goes on; after that Update
                              // returns false once the user cancels, which asks for a stop. A done
                              // of 0.25 shows as 250 of the dialog's 1000.
                              return !progress || progress->Update(static_cast<int>(done * 1000));
                          });
}
