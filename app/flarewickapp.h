#pragma once

#include <wx/app.h>
#include <wx/arrstr.h>

// Starts the toolkit and shows the main window; `flarewick FILE` opens FILE at once.
class qvFlarewickApp : public wxApp {
public:
    bool OnInit() override;
};

class qvFlarewick;

// Builds, shows and returns the main window; with one argument, opens that file. Edits
// left by an editor that did not close cleanly are offered first.
qvFlarewick* qvShowMainWindow(const wxArrayString& args);
// Makes the toolkit's configuration the editor's settings file, once.
void qvUseConfiguration();
// Offers each left-over recovery file; true when one was recovered into `frame`.
bool qvOfferRecovery(qvFlarewick* frame);

wxDECLARE_APP(qvFlarewickApp);
