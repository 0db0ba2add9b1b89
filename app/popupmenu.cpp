#include "app/popupmenu.h"

#include <wx/menu.h>

bool qvEndPopupMenu(wxMenu* menu) {
#ifdef __WXGTK__
    // GTK's PopupMenu() runs the main loop while this flag is set; the menu's widget
    // goes when the caller deletes the menu.
    menu->m_popupShown = false;
    return true;
#else
    (void)menu;
    return false;
#endif
}
