/*
 * Paints a picture's shapes in list order, so a later shape covers an earlier one. Layout pixels
 * become units of the context through scale and origin, while text is sized separately in points,
 * and colours are resolved through the scheme as each shape is drawn.
 */
#include "app/picturedraw.h"

#include <wx/dc.h>

#include <cmath>

namespace {

// The resolved value is read as 0xRRGGBB, the casts keeping the low eight bits: 0x336699 gives 51,
// 102, 153.
wxColour ColourOf(const qvPictureScheme& scheme, const qvPictureColour& colour) {
    const uint32_t rgb = scheme.Resolve(colour);
    return wxColour(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                    static_cast<unsigned char>(rgb));
}

} // namespace

void qvDrawPicture(wxDC& dc, const qvPicture& picture, const qvPictureScheme& scheme, const wxPoint& origin,
                   double scale, double points) {
    // Each point is rounded from the origin by itself, so errors do not add up along the picture:
    // at scale 1.25, x = 3 lands 4 units and x = 6 lands 8 units from it.
    auto at = [&](int x, int y) {
        return wxPoint(origin.x + static_cast<int>(std::lround(x * scale)),
                       origin.y + static_cast<int>(std::lround(y * scale)));
    };
    // At least one unit, so that a thin line or narrow box still shows: 1 pixel at scale 0.3 would
    // round to 0.
    auto length = [scale](int v) { return std::max(1, static_cast<int>(std::lround(v * scale))); };
    // The face whose widths the layout's estimate has (Arial and Helvetica share them).
    wxFont font(wxFontInfo().Family(wxFONTFAMILY_SWISS).FaceName("Liberation Sans"));
    font.SetFractionalPointSize(picture.fontSize * points);
    dc.SetFont(font);
    for (const qvShape& shape : picture.shapes) {
        const wxPen pen = shape.stroke == qvShape::NoStroke
                              ? *wxTRANSPARENT_PEN
                              : wxPen(ColourOf(scheme, shape.strokeColour), length(shape.strokeWidth),
                                      shape.stroke == qvShape::DotStroke ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID);
        const wxBrush brush = shape.fill == qvShape::NoFill ? *wxTRANSPARENT_BRUSH
                              : shape.fill == qvShape::Hatch
                                  ? wxBrush(ColourOf(scheme, shape.fillColour), wxBRUSHSTYLE_BDIAGONAL_HATCH)
                                  : wxBrush(ColourOf(scheme, shape.fillColour));
        switch (shape.kind) {
        case qvShape::Rect:
            dc.SetPen(pen);
            dc.SetBrush(brush);
            dc.DrawRectangle(wxRect(at(shape.x, shape.y), wxSize(length(shape.w), length(shape.h))));
            break;
        case qvShape::Line:
            dc.SetPen(pen);
            dc.DrawLine(at(shape.x, shape.y), at(shape.x2, shape.y2));
            break;
        case qvShape::Text:
            dc.SetTextForeground(ColourOf(scheme, shape.textColour));
            dc.DrawText(shape.text, at(shape.x, shape.y));
            break;
        case qvShape::Triangle: {
            const wxPoint points[] = {at(shape.x, shape.y), at(shape.x2, shape.y2), at(shape.x3, shape.y3)};
            dc.SetPen(pen);
            dc.SetBrush(brush);
            dc.DrawPolygon(3, points);
            break;
        }
        }
    }
}
