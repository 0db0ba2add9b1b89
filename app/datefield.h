#pragma once

#include <wx/combo.h>
#include <wx/datetime.h>

// A date written YYYY-MM-DD, as the schedule's lists and triggertool write dates, typed
// or picked from a calendar that drops down. The toolkit's date picker writes the
// locale's way (12/30/2027 in the C locale) and cannot be told another. A date typed
// whole, or picked, sends wxEVT_DATE_CHANGED; leaving the field with a date half typed
// puts the last date back.
class qvDateField : public wxComboCtrl {
public:
    qvDateField(wxWindow* parent, wxWindowID id, const wxDateTime& date);

    wxDateTime GetDate() const { return m_Date; }
    // Shows the date, without an event (as the toolkit's setters).
    void SetDate(const wxDateTime& date);
    // Takes a date as if the person had picked it: shows it and sends the event.
    void PickDate(const wxDateTime& date);

private:
    void OnText(wxCommandEvent& event);

    wxDateTime m_Date;
};
