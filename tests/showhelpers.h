#pragma once

// Driving the schedule and simulate windows as a user would, and the tool to compare with.
#include "analysis/readings.h"
#include "editorfixture.h"
#include "tools/triggertool.h"

#include <wx/button.h>

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/listctrl.h>

#include <initializer_list>

// What triggertool prints on stdout for the arguments; a failure if it reports anything.
inline std::string ToolOut(std::initializer_list<wxString> args) {
    wxArrayString list;
    for (const wxString& arg : args)
        list.push_back(arg);
    std::string out, err;
    EXPECT_EQ(qvRunTriggerTool(list, out, err), 0) << err;
    return out;
}

inline std::string ClipboardText() {
    wxTextDataObject data;
    if (!wxTheClipboard->Open())
        return "(clipboard not opened)";
    wxTheClipboard->UsePrimarySelection(false);
    const bool got = wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    return got ? std::string(data.GetText().utf8_str()) : "(nothing)";
}

inline void PressButton(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->HandleWindowEvent(event);
    Pump();
}

inline void Choose(wxChoice* choice, int selection) {
    choice->SetSelection(selection);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(selection);
    event.SetEventObject(choice);
    choice->HandleWindowEvent(event);
}

inline void PickDate(wxDatePickerCtrl* picker, const wxDateTime& date) {
    picker->SetValue(date);
    wxDateEvent event(picker, date, wxEVT_DATE_CHANGED);
    picker->HandleWindowEvent(event);
}

// A double-click (or Enter) on a row.
inline void ActivateRow(wxListCtrl* list, long row) {
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.m_itemIndex = row;
    event.SetEventObject(list);
    list->HandleWindowEvent(event);
    Pump();
}

// Every row of a list, its cells joined by " | ".
inline std::vector<std::string> ListRows(wxListCtrl* list) {
    std::vector<std::string> rows;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        wxString text;
        for (int column = 0; column < list->GetColumnCount(); ++column)
            text << (column ? " | " : "") << list->GetItemText(row, column);
        rows.push_back(std::string(text.utf8_str()));
    }
    return rows;
}
