#pragma once

#include <wx/app.h>

// Starts the toolkit and shows the main window; `flarewick FILE` opens FILE at once.
class qvFlarewickApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(qvFlarewickApp);
