/*
 * Draws form shapes with cairo and saves them as PNG files. ShapeRect fixes the drawing rectangle
 * from the component size and pen width, and ShapePolygon derives corner points. DrawShape builds
 * a path from either, fills it with the brush and strokes it with the pen. ShapeToFile runs
 * DrawShape on a transparent image surface of the component's size and writes it out.
 */
#include "pages/shapes.h"

#include <algorithm>
#include <memory>
#include <numbers>

#include "pages/styles.h"

namespace pages {
namespace {

using forms::TShapeKind;

bool IsSquareKind(TShapeKind kind) {
    return kind == TShapeKind::Square || kind == TShapeKind::RoundSquare ||
           kind == TShapeKind::Circle || kind == TShapeKind::SquaredDiamond;
}

void SetSourceColor(cairo_t* canvas, forms::TColor color) {
    const TRgb rgb = ColorRgb(color);
    cairo_set_source_rgb(canvas, rgb.Red / 255.0, rgb.Green / 255.0, rgb.Blue / 255.0);
}

// Pen styles as dash patterns in pen widths; the frame style draws solid.
void SetPenDashes(cairo_t* canvas, const forms::TovPen& pen) {
    // Dash lengths scale with the pen but never drop below one pixel, so a 3-pixel Dash pen draws
    // 18 on and 6 off.
    const double unit = std::max(pen.Width, 1);
    auto dashes = [&](std::initializer_list<double> pattern) {
        std::vector<double> lengths;
        for (double length : pattern)
            lengths.push_back(length * unit);
        cairo_set_dash(canvas, lengths.data(), static_cast<int>(lengths.size()), 0);
    };
    switch (pen.Style) {
        case forms::TPenStyle::Dash:
            dashes({6, 2});
            break;
        case forms::TPenStyle::Dot:
            dashes({1, 1});
            break;
        case forms::TPenStyle::DashDot:
            dashes({6, 2, 1, 2});
            break;
        case forms::TPenStyle::DashDotDot:
            dashes({6, 2, 1, 2, 1, 2});
            break;
        default:
            // Any other style clears the dash array, so a pattern set earlier on the same canvas
            // does not carry over.
            cairo_set_dash(canvas, nullptr, 0, 0);
            break;
    }
}

// Paths run through pixel centres: a rectangle (l, t, r, b) covers the pixels l..r-1, t..b-1
// as an outline with its pen centred on the edge.
void RectanglePath(cairo_t* canvas, const TRect& rect) {
    cairo_rectangle(canvas, rect.Left + 0.5, rect.Top + 0.5, rect.Right - rect.Left - 1,
                    rect.Bottom - rect.Top - 1);
}

void RoundRectanglePath(cairo_t* canvas, const TRect& rect, double radius) {
    const double left = rect.Left + 0.5;
    const double top = rect.Top + 0.5;
    const double right = rect.Right - 0.5;
    const double bottom = rect.Bottom - 0.5;
    // The radius is capped at half of each side, so the corner arcs never overlap. A 10-pixel
    // rounded square asks for 2 and keeps it.
    radius = std::min({radius, (right - left) / 2, (bottom - top) / 2});
    constexpr double kQuarter = std::numbers::pi / 2;
    cairo_new_sub_path(canvas);
    cairo_arc(canvas, right - radius, top + radius, radius, -kQuarter, 0);
    cairo_arc(canvas, right - radius, bottom - radius, radius, 0, kQuarter);
    cairo_arc(canvas, left + radius, bottom - radius, radius, kQuarter, 2 * kQuarter);
    cairo_arc(canvas, left + radius, top + radius, radius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(canvas);
}

void EllipsePath(cairo_t* canvas, const TRect& rect) {
    const double radius_x = (rect.Right - rect.Left - 1) / 2.0;
    const double radius_y = (rect.Bottom - rect.Top - 1) / 2.0;
    // A rectangle one pixel wide or tall gives no ellipse, and the fill and stroke that follow
    // then draw nothing.
    if (radius_x <= 0 || radius_y <= 0)
        return;
    // The scale is undone before stroking: the path keeps its place, but the pen width is not
    // stretched by the radii.
    cairo_save(canvas);
    cairo_translate(canvas, rect.Left + 0.5 + radius_x, rect.Top + 0.5 + radius_y);
    cairo_scale(canvas, radius_x, radius_y);
    cairo_new_sub_path(canvas);
    cairo_arc(canvas, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_restore(canvas);
}

void PolygonPath(cairo_t* canvas, const std::vector<TPoint>& points) {
    for (size_t index = 0; index < points.size(); ++index) {
        const double x = points[index].X + 0.5;
        const double y = points[index].Y + 0.5;
        if (index == 0)
            cairo_move_to(canvas, x, y);
        else
            cairo_line_to(canvas, x, y);
    }
    cairo_close_path(canvas);
}

struct TSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct TCanvasDeleter {
    void operator()(cairo_t* canvas) const { cairo_destroy(canvas); }
};

}  // namespace

TRect ShapeRect(const forms::TovShape& shape) {
    // The pen is centred on the path, so the rectangle is inset by half the pen at the top-left
    // and by the other half at the bottom-right. Pen 4 gives 2 and 1, and pen 0 gives 0 and 0.
    const int half_pen = shape.Pen.Width / 2;
    const int other_half = (shape.Pen.Width - 1) / 2;
    TRect rect{half_pen, half_pen, shape.Width - other_half, shape.Height - other_half};
    // A zero-size rectangle is widened to one pixel so that later paths still have an extent.
    if (rect.Left == rect.Right)
        ++rect.Right;
    if (rect.Top == rect.Bottom)
        ++rect.Bottom;
    if (!IsSquareKind(shape.Shape))
        return rect;
    // Square kinds take the shorter side and centre it. 20x10 with pen 3 gives {1,1,19,9}, side 8,
    // and the square {6,1,14,9}.
    const int width = rect.Right - rect.Left;
    const int height = rect.Bottom - rect.Top;
    const int side = std::min(width, height);
    rect.Left += (width - side) / 2;
    rect.Top += (height - side) / 2;
    rect.Right = rect.Left + side;
    rect.Bottom = rect.Top + side;
    return rect;
}

std::vector<TPoint> ShapePolygon(const forms::TovShape& shape) {
    if (shape.Shape == TShapeKind::SquaredDiamond || shape.Shape == TShapeKind::Diamond) {
        const TRect rect = ShapeRect(shape);
        // The corners are the midpoints of the four edges, using the last covered pixel (Right-1,
        // Bottom-1). 20x10 with pen 1 gives (0,5), (10,0), (19,5) and (10,9).
        const int middle_x = (rect.Left + rect.Right) / 2;
        const int middle_y = (rect.Top + rect.Bottom) / 2;
        return {{rect.Left, middle_y},
                {middle_x, rect.Top},
                {rect.Right - 1, middle_y},
                {middle_x, rect.Bottom - 1}};
    }
    if (shape.Shape == TShapeKind::Triangle) {
        // The triangle does not use ShapeRect: it is the full component size inset by half the
        // pen, with its apex at the top middle.
        const int half_pen = shape.Pen.Width / 2;
        return {{(shape.Width - 1) / 2, half_pen},
                {shape.Width - half_pen - 1, shape.Height - half_pen - 1},
                {half_pen, shape.Height - half_pen - 1}};
    }
    return {};
}

void DrawShape(const forms::TovShape& shape, cairo_t* canvas) {
    const TRect rect = ShapeRect(shape);
    // Only the rounded kinds use side. side / 4 is integer division, so a side of 10 gives radius
    // 2.
    const int side = std::min(rect.Right - rect.Left, rect.Bottom - rect.Top);
    cairo_new_path(canvas);
    switch (shape.Shape) {
        case TShapeKind::Rectangle:
        case TShapeKind::Square:
            RectanglePath(canvas, rect);
            break;
        case TShapeKind::RoundRect:
        case TShapeKind::RoundSquare:
            RoundRectanglePath(canvas, rect, side / 4);
            break;
        case TShapeKind::Ellipse:
        case TShapeKind::Circle:
            EllipsePath(canvas, rect);
            break;
        case TShapeKind::SquaredDiamond:
        case TShapeKind::Diamond:
        case TShapeKind::Triangle:
            PolygonPath(canvas, ShapePolygon(shape));
            break;
        default:
            // An unknown kind draws nothing and leaves the canvas untouched.
            return;
    }
    SetSourceColor(canvas, shape.Brush.Color);
    cairo_fill_preserve(canvas);
    if (shape.Pen.Style == forms::TPenStyle::Clear || shape.Pen.Width <= 0) {
        // The path runs through the centres of the edge pixels; without an outline the brush
        // still covers them whole.
        cairo_set_line_width(canvas, 1);
        cairo_stroke(canvas);
        return;
    }
    // The source becomes the pen colour only here. In the clear-pen branch above, the stroke still
    // uses the brush colour.
    SetSourceColor(canvas, shape.Pen.Color);
    cairo_set_line_width(canvas, shape.Pen.Width);
    SetPenDashes(canvas, shape.Pen);
    cairo_stroke(canvas);
}

bool ShapeToFile(const forms::TovShape& shape, const std::string& file_name) {
    // Non-positive sizes give false before any surface is made.
    if (shape.Width <= 0 || shape.Height <= 0)
        return false;
    // The unique_ptrs destroy the surface and the canvas on every return path.
    std::unique_ptr<cairo_surface_t, TSurfaceDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, shape.Width, shape.Height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    {
        // The canvas lives in its own block, so it is destroyed before the surface is flushed and
        // written.
        std::unique_ptr<cairo_t, TCanvasDeleter> canvas(cairo_create(surface.get()));
        // A new image surface is already fully transparent.
        DrawShape(shape, canvas.get());
        // Cairo records errors on the canvas rather than in each call's result, so one status
        // check covers all the drawing.
        if (cairo_status(canvas.get()) != CAIRO_STATUS_SUCCESS)
            return false;
    }
    cairo_surface_flush(surface.get());
    return cairo_surface_write_to_png(surface.get(), file_name.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace pages
