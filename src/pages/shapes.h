#pragma once
// Shapes drawn as transparent PNG pictures, and the geometry they are drawn with.

#include <cairo.h>

#include <string>
#include <vector>

#include "forms/components.h"

namespace pages {

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The rectangle the shape's outline is drawn over: inset by the pen width, and for the square
// kinds (square, rounded square, circle, squared diamond) the centred square of its shorter side.
TRect ShapeRect(const forms::TovShape& shape);
// The corners of the diamond kinds and the triangle; empty for the other kinds.
std::vector<TPoint> ShapePolygon(const forms::TovShape& shape);

// Draws the shape with its pen and brush onto a canvas of the component's size.
void DrawShape(const forms::TovShape& shape, cairo_t* canvas);
// A Width x Height picture, fully transparent, with the shape drawn on it, saved as PNG.
// False when the picture could not be made or written.
bool ShapeToFile(const forms::TovShape& shape, const std::string& file_name);

}  // namespace pages
