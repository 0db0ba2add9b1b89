#pragma once

#include <wx/combo.h>
#include <wx/datetime.h>

class wxTimePickerCtrl;

// A date written YYYY-MM-DD, as the schedule's lists and triggertool write dates, typed
// or picked from a calendar that drops down. The toolkit's date picker writes the
// locale's way (12/30/2027 in the C locale) and cannot be told another. A date typed
// whole, or picked, sends wxEVT_DATE_CHANGED; leaving the field with a date half typed
// puts the last date back.
class qvDateField : public wxComboCtrl {
public:
    // A label made just before the field names it: Alt and the label's letter put the
    // focus into the field's text.
    qvDateField(wxWindow* parent, wxWindowID id, const wxDateTime& date);
    ~qvDateField() override;

    wxDateTime GetDate() const { return m_Date; }
    // Shows the date, without an event (as the toolkit's setters).
    void SetDate(const wxDateTime& date);
    // Takes a date as if the person had picked it: shows it and sends the event.
    void PickDate(const wxDateTime& date);

private:
    void OnText(wxCommandEvent& event);
    void OnWindowKey(wxKeyEvent& event);

    wxDateTime m_Date;
    wxChar m_Mnemonic = 0; // the letter of the label made before the field, in lower case
    wxWindow* m_Window = nullptr; // the top-level window, which sees every key first
};

// Makes typing into a time field go part by part as a person expects: the toolkit's own
// field (its generic one, on GTK) moves to the next part by itself once two digits are
// typed, so that "11", Right, "00" sets the seconds. Here a part that is typed whole stays
// highlighted until Right, ":" or the next digit moves on, and a Right moves one part. A
// native field (Windows') types as its system does and is left as it is.
void qvTypeTimeByParts(wxTimePickerCtrl* time);
