#pragma once

#include <wx/app.h>
#include <wx/arrstr.h>

// Starts the toolkit and shows the main window; `flarewick FILE` opens FILE at once.
class qvFlarewickApp : public wxApp {
public:
    bool OnInit() override;
};

class qvFlarewick;

// Builds, shows and returns the main window; with one argument, opens that file.
qvFlarewick* qvShowMainWindow(const wxArrayString& args);

wxDECLARE_APP(qvFlarewickApp);
