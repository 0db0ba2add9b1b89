#pragma once

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/timer.h>

// Starts the toolkit and shows the main window; `flarewick FILE` opens FILE at once.
class qvFlarewickApp : public wxApp {
public:
    bool OnInit() override;
    bool OnExceptionInMainLoop() override;
    // The main loop's status, or 128 + the signal's number when a signal ended it.
    int OnRun() override;

private:
    // Looks for the signals that end the program: the toolkit notes them but only its
    // console event loop, not the GUI one, is woken to handle them.
    wxTimer m_SignalCheck;
};

class qvFlarewick;

// Builds, shows and returns the main window; with one argument, opens that file. Edits
// left by an editor that did not close cleanly are offered first.
qvFlarewick* qvShowMainWindow(const wxArrayString& args);
// Makes the toolkit's configuration the editor's settings file, once.
void qvUseConfiguration();
// Called inside a catch of what an event handler threw: running out of memory keeps the
// program and the user's edits (each window's recovery copy is written) and says so;
// true when the program may go on. Anything else is rethrown.
bool qvRecoverFromException();
// Writes the recovery copy of every window with unsaved edits.
void qvKeepUnsavedEdits();
// The editor's assertion handler: the assertion goes to stderr, unsaved edits to their
// recovery copies, and the program goes on (the toolkit's box would end it).
void qvReportAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                       const wxString& message);
// Offers each left-over recovery file; true when one was recovered into `frame`.
bool qvOfferRecovery(qvFlarewick* frame);

wxDECLARE_APP(qvFlarewickApp);
