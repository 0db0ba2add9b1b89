/*
 * Asks the user about files through modal dialogs and turns the replies into a path or a yes or
 * no. The question before replacing a file gathers facts about the path, picks the case they call
 * for and goes through the same yes/no dialog. The check of a recovery copy stays silent unless
 * reading fails. Nothing is kept between calls.
 */
#include "app/questions.h"

#include "model/fileidentity.h"
#include "model/savequestion.h"
#include "triggerfile/filename.h"

#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

wxString qvAskForPath(wxWindow* parent, const wxString& message, const wxString& defaultFile, long style,
                      const wxString& wildcard) {
    auto* dialog = new wxFileDialog(parent, message, wxEmptyString, defaultFile,
                                    wildcard.empty() ? wxString("Trigger file (trigger.txt)|trigger.txt") : wildcard,
                                    style);
    wxString path;
    if (dialog->ShowModal() == wxID_OK)
        path = dialog->GetPath();
    dialog->Destroy();
    return path;
}

bool qvAskYesNo(wxWindow* parent, const wxString& message, const wxString& yes, const wxString& no) {
    // Enter lands on the second answer, so a risky step needs a deliberate choice; closing the
    // dialog counts as no too.
    wxMessageDialog dialog(parent, message, "Flarewick", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING | wxCENTRE);
    dialog.SetYesNoLabels(yes, no);
    return dialog.ShowModal() == wxID_YES;
}

bool qvCanReadRecoveryCopy(wxWindow* parent, const wxString& path) {
    {
        // Silences the toolkit's own log message for a failed open. The scope ends before the
        // message box, so logging is back by then and the user gets one explanation.
        wxLogNull quiet;
        wxFile copy;
        if (wxFileName::FileExists(path) && copy.Open(path))
            return true;
    }
    wxMessageBox(wxString::Format(_(L"The recovery copy \u201c%s\u201d cannot be read. %s"),
                                  qvFileNameForDisplay(path), qvDescribeOpenFailure(path)),
                 "Flarewick", wxOK | wxICON_WARNING | wxCENTRE, parent);
    return false;
}

bool qvAskBeforeReplacing(wxWindow* parent, const wxString& path) {
    const wxString name = qvFileNameForDisplay(wxFileName(path, wxPATH_NATIVE).GetName());
    switch (qvReplaceQuestionFor(qvReplaceFactsOf(path))) {
    case qvReplaceQuestion::ReadOnly:
        return qvAskYesNo(parent, wxString::Format(L"\u201c%s\u201d is read-only. Replace it anyway?", name),
                          "&Replace");
    case qvReplaceQuestion::OtherOwner:
        return qvAskYesNo(
            parent,
            wxString::Format(L"\u201c%s\u201d belongs to another user; saving makes you its owner. "
                             L"Save anyway?",
                             name),
            "&Save");
    // Nothing to ask about: the save goes on without a dialog.
    case qvReplaceQuestion::None:
        break;
    }
    return true;
}
