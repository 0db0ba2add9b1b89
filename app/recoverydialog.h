#pragma once

#include "model/recoveryfile.h"

#include <wx/datetime.h>
#include <wx/dialog.h>

#include <vector>

class wxListBox;

// The question at the start when several recovery copies are left over: each is listed
// with its file and when it was made; Recover (wxID_OK) takes the chosen one, Discard All
// (wxID_NO) removes them all, and Decide Later or Escape (wxID_CANCEL) keeps them all.
class qvRecoveryDialog : public wxDialog {
public:
    qvRecoveryDialog(wxWindow* parent, const std::vector<qvRecoveryFile::Leftover>& leftovers);

    // The copy chosen, as an index into the leftovers; -1 for none.
    int GetSelection() const;
    void SetSelection(int index);
    const wxString& GetMessage() const { return m_Message; }
    wxListBox* GetList() const { return m_List; }

    // A copy as the list shows it: its file's name (or "Untitled") and its time.
    static wxString Describe(const qvRecoveryFile::Leftover& leftover, const wxDateTime& now);
    // The time a copy was made: "14:05" today, with the date another day.
    static wxString When(const wxDateTime& saved, const wxDateTime& now);

private:
    wxString m_Message;
    wxListBox* m_List = nullptr;
};
