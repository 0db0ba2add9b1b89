#include "widgets/messagebox.h"

#include <wx/msgdlg.h>

int qvShowMessageBox(wxWindow* parent, const wxString& message, const wxString& caption, long style) {
    wxMessageDialog box(parent, message, caption, style);
#ifdef __WXGTK__
    // Set on the native box once it exists: the toolkit skips the default caption.
    box.CallAfter([&box] {
        if (box.GetHandle())
            box.wxTopLevelWindow::SetTitle(box.GetTitle());
    });
#endif
    return box.ShowModal();
}
