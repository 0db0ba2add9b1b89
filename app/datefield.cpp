/*
 * A combo box that takes a date either typed as year-month-day text or picked from a drop-down
 * calendar. The text may be incomplete while it is being typed, whereas m_Date keeps the last date
 * accepted. Both ways in compare the new date with m_Date and send wxEVT_DATE_CHANGED only when
 * the day differs.
 */
#include "app/datefield.h"

#include "analysis/readings.h"

#include <wx/calctrl.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

wxString IsoText(const wxDateTime& date) {
    return date.IsValid() ? date.Format("%Y-%m-%d") : wxString();
}

// Text that does not parse gives an invalid date, which callers must test for. The toolkit counts
// months from 0, so 12 in "2026-12-16" becomes 11, December.
wxDateTime ParseIso(const wxString& text) {
    qvMoment moment;
    if (!qvParseDate(text, moment))
        return wxDefaultDateTime;
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(moment.day),
                      static_cast<wxDateTime::Month>(moment.month - 1), moment.year);
}

// The calendar that drops down: a day picked is taken at once, a double-click or Enter
// also closes it.
class CalendarPopup : public wxCalendarCtrl, public wxComboPopup {
public:
    explicit CalendarPopup(qvDateField* field) : m_Field(field) {}

    // The constructor only stores the field; the window exists from here on, so the handlers are
    // bound after the base class has created it.
    bool Create(wxWindow* parent) override {
        if (!wxCalendarCtrl::Create(parent, wxID_ANY, wxDateTime::Today(), wxDefaultPosition, wxDefaultSize,
                                    wxCAL_SHOW_SURROUNDING_WEEKS | wxCAL_SEQUENTIAL_MONTH_SELECTION))
            return false;
        // The field changes with each selection, so closing the calendar later does not take the
        // pick back.
        Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent&) { m_Field->PickDate(GetDate()); });
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Dismiss(); });
        // Escape closes the calendar alone: the window around must not take it as its own.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE)
                Dismiss();
            else
                event.Skip();
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
                Dismiss();
            else
                event.Skip();
        });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    // Text that is not a date leaves the calendar on the day it already shows.
    void SetStringValue(const wxString& text) override {
        const wxDateTime date = ParseIso(text);
        if (date.IsValid())
            SetDate(date);
    }
    wxString GetStringValue() const override { return IsoText(GetDate()); }
    // At least as wide as the combo asks and never narrower than the calendar needs: a minimum of
    // 120 with a best width of 200 gives 200.
    wxSize GetAdjustedSize(int minWidth, int, int) override {
        const wxSize best = GetBestSize();
        return wxSize(std::max(minWidth, best.x), best.y);
    }

private:
    // Not owned: the field owns this popup and outlives it.
    qvDateField* m_Field;
};

} // namespace

qvDateField::qvDateField(wxWindow* parent, wxWindowID id, const wxDateTime& date)
    : wxComboCtrl(parent, id, IsoText(date)), m_Date(date.IsValid() ? date.GetDateOnly() : date) {
    SetPopupControl(new CalendarPopup(this));
    GetTextCtrl()->SetMaxLength(10);
    // The toolkit sizes a combo for no text in particular: room for a whole date.
    SetMinSize(wxSize(GetTextExtent("0000-00-00").x + GetButtonSize().x + FromDIP(36), -1));
    // Bound after the base class has received the initial text, so the starting date is not
    // announced as a change.
    Bind(wxEVT_TEXT, &qvDateField::OnText, this);
    GetTextCtrl()->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // Leaving the field with unfinished text, such as "2026-1", puts the last accepted date
        // back.
        if (GetValue() != IsoText(m_Date))
            SetText(IsoText(m_Date));
        event.Skip();
    });
}

// Sends no date event itself. m_Date is set before the text, so a text handler running for this
// change would find the same day and stay silent.
void qvDateField::SetDate(const wxDateTime& date) {
    m_Date = date.IsValid() ? date.GetDateOnly() : date;
    SetText(IsoText(date));
}

void qvDateField::PickDate(const wxDateTime& date) {
    if (!date.IsValid())
        return;
    // Compared before SetDate overwrites m_Date. Picking the same day again still rewrites the
    // text but sends no event.
    const bool changed = !m_Date.IsValid() || !m_Date.IsSameDate(date);
    SetDate(date);
    if (!changed)
        return;
    wxDateEvent event(this, m_Date, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
}

void qvDateField::OnText(wxCommandEvent& event) {
    event.Skip();
    // A date is taken once it is whole; until then the last one stands.
    const wxDateTime date = ParseIso(GetValue());
    if (date.IsValid() && (!m_Date.IsValid() || !m_Date.IsSameDate(date))) {
        // Stored before the event goes out, because handlers run at once and may read the field's
        // date.
        m_Date = date;
        wxDateEvent changed(this, m_Date, wxEVT_DATE_CHANGED);
        ProcessWindowEvent(changed);
    }
}
