#pragma once

class wxMenu;

// Ends a context menu that PopupMenu() shows, so that the call returns; false where the
// toolkit gives no way to (the menu then stays until the user closes it).
bool qvEndPopupMenu(wxMenu* menu);
