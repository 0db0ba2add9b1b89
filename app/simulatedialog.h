#pragma once

#include "app/documentviews.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class qvDateField;
class qvResultList;
class qvTriggerTreeCtrl;
class wxButton;
class wxChoice;
class wxListEvent;
class wxScrolledWindow;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

// What an event would start at a moment: the event, the date and time, and the states of
// the inputs the file's conditions name; Simulate lists the triggers it starts as fires,
// may fire or blocked, in the words of "triggertool simulate". One instance beside the
// main window; it follows the tree's edits and closes by hiding.
class qvSimulateDialog : public wxDialog, public qvDocumentView {
public:
    qvSimulateDialog(wxWindow* parent, qvDocumentViews& document);

    // The document changed: the named inputs and the last simulation are made again when
    // the events of the edit are done (several edits in a row once), or when next shown.
    void Rebuild();

    // Runs the simulation the controls describe, as the Simulate button does. False, with
    // the reason in the status line, when they describe no event.
    bool Simulate();
    // The last simulation as "triggertool simulate" prints it; empty before the first.
    wxString GetText() const { return wxString::FromUTF8(m_Text.data(), m_Text.size()); }
    // The event word the controls describe, as the tool takes it ("close:3").
    wxString GetEventWord() const;

    wxChoice* GetEventChoice() const { return m_Kind; }
    wxSpinCtrl* GetNumberCtrl() const { return m_Number; }
    wxChoice* GetButtonChoice() const { return m_Button; }
    wxTextCtrl* GetCustomTextCtrl() const { return m_CustomText; }
    wxTextCtrl* GetParametersCtrl() const { return m_Parameters; }
    qvDateField* GetDatePicker() const { return m_Date; }
    wxTimePickerCtrl* GetTimePicker() const { return m_Time; }
    // The weekday of the chosen date ("Wednesday"), beside the date.
    wxStaticText* GetWeekdayLabel() const { return m_Weekday; }
    // The state choice (unknown, closed, open) of a contact, or (unknown, on, off) of a DMX
    // channel, that a condition names; null for one no condition names.
    wxChoice* GetContactChoice(int contact) const;
    wxChoice* GetDmxChoice(int channel) const;
    wxButton* GetSimulateButton() const { return m_Simulate; }
    wxButton* GetCopyButton() const { return m_Copy; }
    qvResultList* GetResultList() const { return m_Results; }
    wxStaticText* GetStatus() const { return m_Status; }

protected:
    void ShowReading(const qvDocumentReading& reading) override;

private:
    struct Input {
        bool contact;
        int number;
        wxChoice* choice;
    };

    void UpdateInputs(const qvTriggerViews& views);
    void UpdateEventFields();
    void UpdateWeekday();
    void OnKind(wxCommandEvent& event);
    // A control changed after a simulation was asked for: its result follows.
    void OnControlChanged(wxEvent& event);
    void OnSimulate(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnActivated(wxListEvent& event);
    void OnCloseButton(wxCommandEvent& event);

    wxChoice* m_Kind = nullptr;
    wxSpinCtrl* m_Number = nullptr;
    wxChoice* m_Button = nullptr;
    wxTextCtrl* m_CustomText = nullptr;
    wxTextCtrl* m_Parameters = nullptr;
    qvDateField* m_Date = nullptr;
    wxTimePickerCtrl* m_Time = nullptr;
    wxStaticText* m_Weekday = nullptr;
    wxScrolledWindow* m_InputPanel = nullptr;
    std::vector<Input> m_Inputs;
    wxButton* m_Simulate = nullptr;
    wxButton* m_Copy = nullptr;
    qvResultList* m_Results = nullptr;
    wxStaticText* m_Status = nullptr;
    std::vector<size_t> m_RowTriggers; // the trigger of each result row
    std::string m_Text;
    bool m_Simulated = false;     // a simulation is shown: an edit runs it again
    bool m_Live = false;          // Simulate was pressed: the controls' changes run it again
    bool m_ResimulateQueued = false;
};
