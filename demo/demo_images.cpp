/*
 * Renders the demo pictures with cairo. DrawPng creates an ARGB surface and a context for it, runs
 * a painting lambda and streams the result as PNG bytes into a string. The surface and context are
 * freed by unique_ptr deleters, including when encoding throws. The product photo and its
 * thumbnail share PaintPhoto; the thumbnail scales the 160 x 120 picture to fit a square. HexLines
 * turns bytes into indented lines of hex digits.
 */
#include "demo_images.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace demo {

namespace {

constexpr int kPhotoWidth = 160;
constexpr int kPhotoHeight = 120;

struct TSurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct TContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using TSurface = std::unique_ptr<cairo_surface_t, TSurfaceDeleter>;
using TContext = std::unique_ptr<cairo_t, TContextDeleter>;

// This is the write callback for cairo_surface_write_to_png_stream. closure is the std::string
// that DrawPng passes in, and each chunk is appended to it.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Draws `paint` on a new width x height surface and returns it as PNG bytes.
template <class TPaint>
std::string DrawPng(int width, int height, TPaint paint) {
    TSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // The context is declared after the surface, so it is destroyed first.
    TContext context(cairo_create(surface.get()));
    paint(context.get());
    // The flush makes the drawing visible in the surface's pixels before they are encoded.
    cairo_surface_flush(surface.get());
    std::string bytes;
    if (cairo_surface_write_to_png_stream(surface.get(), &AppendBytes, &bytes) !=
        CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot encode a demo picture as PNG");
    return bytes;
}

struct TRgb {
    double Red, Green, Blue;
};

constexpr TRgb kPalette[] = {
    {0.86, 0.24, 0.20}, {0.20, 0.52, 0.84}, {0.18, 0.64, 0.36}, {0.95, 0.66, 0.12},
    {0.55, 0.33, 0.75}, {0.10, 0.62, 0.66}, {0.84, 0.40, 0.60}, {0.45, 0.45, 0.48},
};

void SetColor(cairo_t* context, const TRgb& color, double alpha = 1.0) {
    cairo_set_source_rgba(context, color.Red, color.Green, color.Blue, alpha);
}

// The photo in its own 160 x 120 coordinates: a tinted backdrop and a parcel, bottle or
// ball standing on a shelf, depending on the variant.
void PaintPhoto(cairo_t* context, int variant) {
    // For example, variant 0 pairs colours 0 and 3, while variant 8 pairs 0 and (8 + 3 + 1) % 8 =
    // 4. The variant / 8 term changes the pairing each time the palette repeats.
    const TRgb& main = kPalette[variant % std::size(kPalette)];
    const TRgb& second = kPalette[(variant + 3 + variant / 8) % std::size(kPalette)];
    cairo_set_source_rgb(context, 0.96, 0.96, 0.94);
    cairo_paint(context);
    SetColor(context, second, 0.25);
    // The tinted band covers the bottom 32 pixels and serves as the shelf.
    cairo_rectangle(context, 0, 88, kPhotoWidth, 32);
    cairo_fill(context);
    SetColor(context, main);
    // The shape follows variant % 3 and the colours follow variant % 8, so for example variant 3
    // is a parcel in colour 3.
    switch (variant % 3) {
        case 0:  // a parcel with a band
            cairo_rectangle(context, 45, 30, 70, 58);
            cairo_fill(context);
            SetColor(context, second);
            cairo_rectangle(context, 74, 30, 12, 58);
            cairo_fill(context);
            break;
        case 1:  // a bottle
            cairo_rectangle(context, 70, 14, 20, 20);
            cairo_rectangle(context, 58, 34, 44, 54);
            cairo_fill(context);
            SetColor(context, second);
            cairo_rectangle(context, 58, 52, 44, 18);
            cairo_fill(context);
            break;
        default:  // a ball
            cairo_arc(context, 80, 56, 32, 0, 2 * M_PI);
            cairo_fill(context);
            SetColor(context, second);
            cairo_set_line_width(context, 5);
            cairo_arc(context, 80, 56, 20, 0.2, 2.2);
            cairo_stroke(context);
            break;
    }
}

}  // namespace

std::string LogoPng() {
    return DrawPng(120, 40, [](cairo_t* context) {
        // A fully transparent fill leaves the logo's background clear.
        cairo_set_source_rgba(context, 0, 0, 0, 0);
        cairo_paint(context);
        for (int ring = 0; ring < 3; ++ring) {
            SetColor(context, kPalette[ring], 0.8);
            // Three circles of radius 15 at x = 20, 36 and 52 overlap because their centres are 16
            // apart.
            cairo_arc(context, 20 + ring * 16, 20, 15, 0, 2 * M_PI);
            cairo_fill(context);
        }
        SetColor(context, kPalette[7]);
        cairo_rectangle(context, 72, 12, 44, 6);
        cairo_rectangle(context, 72, 23, 30, 6);
        cairo_fill(context);
    });
}

std::string ProductPhotoPng(int variant) {
    return DrawPng(kPhotoWidth, kPhotoHeight,
                   [variant](cairo_t* context) { PaintPhoto(context, variant); });
}

std::string ProductThumbnailPng(int variant, int size) {
    return DrawPng(size, size, [variant, size](cairo_t* context) {
        cairo_set_source_rgb(context, 1, 1, 1);
        cairo_paint(context);
        // The smaller scale fits the whole photo inside the square. For example, size 100 gives
        // min(0.625, 0.833) = 0.625, so the photo becomes 100 x 75 and is shifted down by 12.5.
        const double scale = std::min(static_cast<double>(size) / kPhotoWidth,
                                      static_cast<double>(size) / kPhotoHeight);
        cairo_translate(context, (size - kPhotoWidth * scale) / 2,
                        (size - kPhotoHeight * scale) / 2);
        cairo_scale(context, scale, scale);
        cairo_rectangle(context, 0, 0, kPhotoWidth, kPhotoHeight);
        // The clip confines the backdrop's paint to the photo's area, so the margins stay white.
        cairo_clip(context);
        PaintPhoto(context, variant);
    });
}

std::string HexLines(const std::string& bytes, const std::string& indent) {
    static const char digits[] = "0123456789ABCDEF";
    constexpr size_t kBytesPerLine = 32;
    std::string text;
    // Each byte becomes two digits, high nibble first. A newline plus indent starts every 32
    // bytes, so the text begins with a newline, and empty input gives an empty string.
    for (size_t index = 0; index < bytes.size(); ++index) {
        if (index % kBytesPerLine == 0)
            text += "\n" + indent;
        const auto byte = static_cast<unsigned char>(bytes[index]);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

}  // namespace demo
