#pragma once

#include "analysis/planpictures.h"

#include <wx/gdicmn.h>

class wxDC;

// Draws a picture worked out without the GUI (analysis/planpictures.h) on a device
// context: the schedule's pictures on a printed page, in `scheme`'s colours, each layout
// pixel `scale` of the context's units from `origin`; a text of the layout's pixel is
// `points` points high.
void qvDrawPicture(wxDC& dc, const qvPicture& picture, const qvPictureScheme& scheme, const wxPoint& origin,
                   double scale, double points);
