#include "app/flarewickapp.h"

#include "app/flarewick.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

bool qvOfferRecovery(qvFlarewick* frame) {
    for (const qvRecoveryFile::Leftover& leftover : qvRecoveryFile::FindLeftovers(wxGetProcessId())) {
        const wxString name =
            leftover.originalPath.empty() ? wxString("Untitled") : wxFileName(leftover.originalPath).GetName();
        const wxString when = leftover.saved.IsValid() ? leftover.saved.Format("%H:%M") : wxString("an unknown time");
        wxMessageDialog ask(frame,
                            wxString::Format(L"Flarewick was closed while \u201c%s\u201d had unsaved changes (saved "
                                             L"automatically at %s). Recover them?",
                                             name, when),
                            "Flarewick", wxYES_NO | wxICON_QUESTION | wxCENTRE);
        ask.SetYesNoLabels("&Recover", "&Discard");
        if (ask.ShowModal() != wxID_YES) {
            qvRecoveryFile::Discard(leftover);
            continue;
        }
        if (frame->Recover(leftover))
            return true;
    }
    return false;
}

qvFlarewick* qvShowMainWindow(const wxArrayString& args) {
    auto* frame = new qvFlarewick(nullptr, wxID_ANY, "Flarewick", wxDefaultPosition, wxDefaultSize,
                                  (wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER) | wxSUNKEN_BORDER);
    wxTheApp->SetTopWindow(frame);
    frame->Show(true);
    // Recovered edits take the window; the file asked for then waits for File, Open.
    if (qvOfferRecovery(frame))
        return frame;
    if (args.size() == 1) {
        // As File, Open would after its dialog, which gives a full path.
        wxFileName file(args[0]);
        file.MakeAbsolute();
        frame->OpenFile(file.GetFullPath());
    }
    return frame;
}

// The toolkit's own argument parsing would refuse a file name: it is not used.
bool qvFlarewickApp::OnInit() {
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    qvShowMainWindow(args);
    return true;
}
