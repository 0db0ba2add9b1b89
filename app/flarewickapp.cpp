#include "app/flarewickapp.h"

#include "app/flarewick.h"

#include <wx/filename.h>

bool qvFlarewickApp::OnInit() {
    // The toolkit's own argument parsing would refuse a file name: none is used.
    auto* frame = new qvFlarewick(nullptr, wxID_ANY, "Flarewick", wxDefaultPosition, wxDefaultSize,
                                  (wxDEFAULT_FRAME_STYLE & ~wxRESIZE_BORDER) | wxSUNKEN_BORDER);
    SetTopWindow(frame);
    frame->Show(true);
    if (argc == 2) {
        wxFileName file(argv[1]);
        file.MakeAbsolute();
        frame->OpenFile(file.GetFullPath());
    }
    return true;
}
