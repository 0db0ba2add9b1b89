#pragma once

#include <wx/listctrl.h>

#include <vector>

// A report list of rows of text, each row in its own colour, made when shown: thousands of
// rows cost no more to show than a few.
// Shows a report list's cell whose text is cut at its column's width whole in a tooltip
// while the pointer is over it.
void qvShowCutCellsInToolTips(wxListCtrl* list);
// Shows `tip` as the window's tooltip, none when empty; `shown` is the tip shown now, so
// that moving within what one tip is about does not set it again.
void qvShowToolTip(wxWindow* window, wxString& shown, const wxString& tip);

class qvResultList : public wxListCtrl {
public:
    struct Row {
        std::vector<wxString> cells;
        wxColour colour;
    };

    qvResultList(wxWindow* parent, wxWindowID id, const wxSize& size);

    void SetRows(std::vector<Row> rows);

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    std::vector<Row> m_Rows;
    mutable wxItemAttr m_Attr;
};
