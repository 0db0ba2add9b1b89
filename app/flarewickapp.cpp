#include "app/flarewickapp.h"

#include "app/flarewick.h"
#include "app/recoverydialog.h"
#include "triggerfile/filename.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/persist/toplevel.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>
#ifdef __UNIX__
#include <unistd.h>
#endif

bool qvOfferRecovery(qvFlarewick* frame) {
    // A copy that cannot be recovered stays for the next start; the others are asked again.
    std::vector<qvRecoveryFile::Leftover> left = qvRecoveryFile::FindLeftovers(&frame->GetRecoveryFile());
    while (left.size() > 1) {
        qvRecoveryDialog ask(frame, left);
        const int answer = ask.ShowModal();
        if (answer == wxID_NO) {
            for (const qvRecoveryFile::Leftover& leftover : left)
                qvRecoveryFile::Discard(leftover);
            return false;
        }
        const int chosen = ask.GetSelection();
        if (answer != wxID_OK || chosen < 0 || static_cast<size_t>(chosen) >= left.size())
            return false; // Decide Later, Escape or the close box: all are offered at the next start
        if (frame->Recover(left[static_cast<size_t>(chosen)]))
            return true;
        left.erase(left.begin() + chosen);
    }
    for (const qvRecoveryFile::Leftover& leftover : left) {
        const wxString& original = leftover.info.originalPath;
        const wxString name =
            original.empty() ? wxString("Untitled") : qvFileNameForDisplay(wxFileName(original).GetName());
        const wxString when =
            leftover.saved.IsValid() ? leftover.saved.Format("%H:%M") : wxString("an unknown time");
        wxMessageDialog ask(
            frame,
            wxString::Format(L"Flarewick was closed while \u201c%s\u201d had unsaved changes (saved "
                             L"automatically at %s). Recover them?",
                             name, when),
            "Flarewick", wxYES_NO | wxICON_QUESTION | wxCENTRE);
        ask.SetYesNoLabels("&Recover", "&Discard");
        switch (ask.ShowModal()) {
        case wxID_YES:
            if (frame->Recover(leftover))
                return true;
            break;
        case wxID_NO:
            qvRecoveryFile::Discard(leftover);
            break;
        default: // Escape or the close box: not now; the copy is offered at the next start
            break;
        }
    }
    return false;
}

void qvKeepUnsavedEdits() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<qvFlarewick*>(window))
            if (!frame->IsBeingDeleted() && frame->IsModified())
                frame->WriteRecovery();
}

void qvReportAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                       const wxString& message) {
    wxString text = wxString::Format("flarewick: assertion failed at %s:%d", file, line);
    if (!function.empty())
        text += " in " + function + "()";
    if (!condition.empty())
        text += ": " + condition;
    if (!message.empty())
        text += ": " + message;
    fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
    fflush(stderr);
    // Only the main thread may touch the windows; an assertion met while the copy is
    // written (or inside one the copy raised) must not start another.
    static bool keeping = false;
    if (keeping || !wxThread::IsMain())
        return;
    keeping = true;
    qvKeepUnsavedEdits();
    keeping = false;
}

bool qvRecoverFromException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        // What failed was one request too large (a huge schedule, a paste): the memory
        // it took is free again, so the edits can still be kept and the work go on.
        qvKeepUnsavedEdits();
        wxMessageBox(
            "There was not enough memory for the last command; it was not done. Your unsaved changes "
            "are kept.",
            "Flarewick", wxOK | wxICON_ERROR | wxCENTRE, wxTheApp->GetTopWindow());
        return true;
    }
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

namespace {

// A window no bigger than the display's work area and wholly on it, so that its
// buttons and close box can be reached whatever the settings say.
void KeepOnDisplay(wxTopLevelWindow* frame) {
    const int index = wxDisplay::GetFromWindow(frame);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    if (area.IsEmpty())
        return;
    wxRect rect = frame->GetRect();
    const wxSize least = frame->GetMinSize();
    rect.width = std::max(std::min(rect.width, area.width), std::min(least.x, area.width));
    rect.height = std::max(std::min(rect.height, area.height), std::min(least.y, area.height));
    rect.x = std::max(area.x, std::min(rect.x, area.GetRight() + 1 - rect.width));
    rect.y = std::max(area.y, std::min(rect.y, area.GetBottom() + 1 - rect.height));
    if (rect != frame->GetRect())
        frame->SetSize(rect);
}

// Shows a window for the first time. wxGTK shows the first window of a program only when
// the window manager has told it the size of the window's frame; until then the window is
// 2 pixels wide, and GTK, laying the menu bar out in that, warns that its items do not fit
// ("gtk_distribute_natural_allocation: assertion 'extra_space >= 0' failed"). The menu bar
// is left out of that layout and comes back as soon as the window is shown.
void ShowFirstTime(wxFrame* frame) {
#ifdef __WXGTK__
    wxMenuBar* bar = frame->GetMenuBar();
    if (bar && bar->IsShown()) {
        bar->Show(false);
        auto waiting = std::make_shared<bool>(true);
        frame->Bind(wxEVT_SHOW, [frame, bar, waiting](wxShowEvent& event) {
            event.Skip();
            if (event.IsShown() && *waiting && frame->GetMenuBar() == bar) {
                *waiting = false;
                bar->Show(true);
            }
        });
    }
#endif
    frame->Show(true);
}

} // namespace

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
    KeepOnDisplay(frame);
    ShowFirstTime(frame);
    // The questions and the reader's messages wait until the window has been painted:
    // a box over an empty, unpainted window tells the user nothing of where it belongs.
    const wxString file = args.size() == 1 ? qvAbsoluteFileName(args[0]) : wxString();
    frame->WhenPainted([frame, file] {
        // Recovered edits take the window; the file asked for then waits for File, Open.
        if (qvOfferRecovery(frame) || file.empty())
            return;
        // As File, Open would after its dialog, which gives a full path; made as the
        // system resolves the name, as triggertool makes it.
        frame->OpenFile(file);
    });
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

#ifdef __UNIX__
namespace {

// Counts the dialogs shown modally, so that a signal knows whether the window may close.
class ModalCount : public wxModalDialogHook {
public:
    int Enter(wxDialog*) override {
        ++m_Open;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { --m_Open; }
    bool AnyOpen() const { return m_Open > 0; }

private:
    int m_Open = 0;
};

ModalCount& Modals() {
    static ModalCount count;
    return count;
}

// The signal that ended the program, for its exit status; 0 for none.
int EndSignal = 0;

// A request to end (kill, a closed terminal, Ctrl+C), called from the event loop by the
// toolkit, not inside the signal: unsaved edits are kept in the recovery copy and the
// window closes as at the end of the session, which cannot ask. Over a dialog the loop
// it runs in cannot be left cleanly, nor can a program whose window is gone be closed:
// the copy is written and the program ends.
void OnEndSignal(int signal) {
    EndSignal = signal;
    const bool modal = Modals().AnyOpen();
    bool closing = false;
    for (wxWindow* window : wxTopLevelWindows) {
        auto* frame = dynamic_cast<qvFlarewick*>(window);
        if (!frame || frame->IsBeingDeleted())
            continue;
        if (!modal) {
            frame->CloseWithoutAsking();
            closing = true;
            continue;
        }
        if (frame->IsModified())
            frame->WriteRecovery();
    }
    if (modal || !closing) {
        fflush(nullptr);
        _exit(128 + signal);
    }
}

} // namespace
#endif

bool qvFlarewickApp::OnExceptionInMainLoop() {
    return qvRecoverFromException();
}

int qvFlarewickApp::OnRun() {
    const int status = wxApp::OnRun();
#ifdef __UNIX__
    // As a shell reports a program a signal ended, so that whoever sent it can tell.
    if (EndSignal != 0)
        return 128 + EndSignal;
#endif
    return status;
}

// The toolkit's own argument parsing would refuse a file name: it is not used.
bool qvFlarewickApp::OnInit() {
    // The toolkit's assertion box ends the program on Stop or Escape, and every unsaved
    // edit with it: the assertion is reported and the work goes on.
    wxSetAssertHandler(qvReportAssertion);
#ifdef __UNIX__
    Modals().Register();
    for (int signal : {SIGTERM, SIGHUP, SIGINT})
        SetSignalHandler(signal, OnEndSignal);
    m_SignalCheck.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckSignal(); });
    m_SignalCheck.Start(250);
#endif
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
