#include "app/flarewickapp.h"

#include "app/flarewick.h"

#include <wx/filename.h>

qvFlarewick* qvShowMainWindow(const wxArrayString& args) {
    auto* frame = new qvFlarewick(nullptr, wxID_ANY, "Flarewick", wxDefaultPosition, wxDefaultSize,
                                  (wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER) | wxSUNKEN_BORDER);
    wxTheApp->SetTopWindow(frame);
    frame->Show(true);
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
