#include <wx/app.h>
#include <wx/frame.h>

// A first window; the editor's own frame replaces it.
class qvFlarewickApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Flarewick by Norvane");
        SetTopWindow(frame);
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(qvFlarewickApp);
