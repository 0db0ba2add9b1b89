#include "app/flarewickapp.h"

#include "app/flarewick.h"
#include "triggerfile/filename.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/persist/toplevel.h>
#include <wx/utils.h>

#include <fstream>
#include <string>
#include <vector>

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

void qvUseConfiguration() {
    if (wxConfigBase::Get(false))
        return;
#ifdef __WINDOWS__
    wxConfigBase::Set(wxConfigBase::Create()); // the registry, as Windows programs keep settings
#else
    // The XDG configuration folder, where desktop programs keep their settings.
    wxString folder;
    if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || !wxFileName(folder).IsAbsolute())
        folder = wxFileName::GetHomeDir() + "/.config";
    folder += "/flarewick";
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    wxConfigBase::Set(new wxFileConfig("flarewick", "Norvane", folder + "/flarewick.conf", wxEmptyString,
                                       wxCONFIG_USE_LOCAL_FILE));
#endif
}

qvFlarewick* qvShowMainWindow(const wxArrayString& args) {
    qvUseConfiguration();
    auto* frame = new qvFlarewick(nullptr, wxID_ANY, "Flarewick", wxDefaultPosition, wxDefaultSize,
                                  (wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER) | wxSUNKEN_BORDER);
    wxTheApp->SetTopWindow(frame);
    // Where the user left the window last time, if that is still on a screen.
    if (wxPersistentRegisterAndRestore(frame, "MainWindow") && wxDisplay::GetFromWindow(frame) == wxNOT_FOUND) {
        frame->SetSize(580, 580);
        frame->Centre(wxBOTH);
    }
    frame->Show(true);
    // Recovered edits take the window; the file asked for then waits for File, Open.
    if (qvOfferRecovery(frame))
        return frame;
    if (args.size() == 1) {
        // As File, Open would after its dialog, which gives a full path; made as the
        // system resolves the name, as triggertool makes it.
        frame->OpenFile(qvAbsoluteFileName(args[0]));
    }
    return frame;
}

namespace {

// The arguments as the system's bytes, where the system keeps them (Linux): the toolkit
// decodes them in the locale and drops one that is no text there.
std::vector<std::string> SystemArguments() {
    std::vector<std::string> args;
#ifdef __linux__
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    for (std::string arg; std::getline(in, arg, '\0');)
        args.push_back(arg);
    if (!args.empty())
        args.erase(args.begin());
#endif
    return args;
}

} // namespace

// The toolkit's own argument parsing would refuse a file name: it is not used.
bool qvFlarewickApp::OnInit() {
    wxArrayString args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    // A file name is the system's bytes, text or not: taken from there when they line up
    // with what the toolkit kept (it removes its own options) or it dropped the only one.
    const std::vector<std::string> bytes = SystemArguments();
    if (bytes.size() == args.size() || (args.empty() && bytes.size() == 1 && bytes[0].rfind("--", 0) != 0)) {
        args.clear();
        for (const std::string& arg : bytes)
            args.push_back(qvFileNameFromBytes(arg.c_str()));
    }
    qvShowMainWindow(args);
    return true;
}
