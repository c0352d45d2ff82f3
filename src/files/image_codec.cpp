/*
 * Converts between encoded picture bytes, the straight-alpha RGBA buffer of TImage and cairo image
 * surfaces. Decoding checks the signature, then reads the header through stb_image to enforce the
 * size limits, then decodes to four channels. Scaling and thumbnails copy a TImage into a
 * premultiplied ARGB32 surface, draw it through a smoothing filter onto a target surface, and copy
 * the result back into a new TImage. PNG output goes through the same premultiplied surface and
 * drops alpha when every pixel is opaque. The unique_ptr deleters release stb and cairo resources
 * on every path, including thrown exceptions.
 */
#include "files/image_codec.h"

#include <cairo.h>
#include <stb/stb_image.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace files {
namespace {

// Deleter for stb_image's pixel buffer, so an early return after decoding cannot leak it.
struct TStbiFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};
struct TSurfaceFree {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct TContextFree {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using TSurface = std::unique_ptr<cairo_surface_t, TSurfaceFree>;
using TContext = std::unique_ptr<cairo_t, TContextFree>;

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// Both sides must be positive and at most kMaxImageSide, and their product, computed as int64_t,
// at most kMaxImagePixels: 16384 x 2441 passes, 16384 x 2442 fails on the pixel count.
bool WithinLimits(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           int64_t{width} * height <= kMaxImagePixels;
}

TSurface NewSurface(cairo_format_t format, int width, int height) {
    TSurface surface(cairo_image_surface_create(format, width, height));
    // cairo reports a failed creation through the surface status rather than a null pointer, so
    // the status is turned into an exception here.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("Cannot create a picture of " + std::to_string(width) + "x" +
                                 std::to_string(height) + " pixels");
    }
    return surface;
}

// Cairo keeps pixels as native-endian 32-bit words with premultiplied alpha.
TSurface ToSurface(const TImage& image) {
    TSurface surface = NewSurface(CAIRO_FORMAT_ARGB32, image.Width, image.Height);
    // Flush before writing the pixel memory directly.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < image.Height; ++y) {
        // Rows are addressed by the surface stride, which may exceed Width * 4, while the TImage
        // buffer has no row padding.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const uint8_t* source = image.Rgba.data() + static_cast<size_t>(y) * image.Width * 4;
        for (int x = 0; x < image.Width; ++x, source += 4) {
            const uint32_t alpha = source[3];
            // Premultiplies with truncating division: red 200 at alpha 128 becomes 200 * 128 / 255
            // = 100, and at alpha 255 every channel is unchanged.
            const auto premultiply = [alpha](uint32_t channel) { return channel * alpha / 255; };
            // Packs alpha, red, green, blue from the high to the low byte of a native word, the
            // layout CAIRO_FORMAT_ARGB32 uses.
            row[x] = alpha << 24 | premultiply(source[0]) << 16 | premultiply(source[1]) << 8 |
                     premultiply(source[2]);
        }
    }
    // Tells cairo its pixel memory was changed outside its own drawing calls.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

TImage FromSurface(cairo_surface_t* surface) {
    // Flush so any drawing still pending in cairo is in memory before it is read.
    cairo_surface_flush(surface);
    TImage image;
    image.Width = cairo_image_surface_get_width(surface);
    image.Height = cairo_image_surface_get_height(surface);
    image.Rgba.resize(static_cast<size_t>(image.Width) * image.Height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* target = image.Rgba.data();
    for (int y = 0; y < image.Height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.Width; ++x, target += 4) {
            const uint32_t pixel = row[x];
            const uint32_t alpha = pixel >> 24;
            const auto unpremultiply = [alpha](uint32_t channel) {
                // Undoes the premultiplication with rounding: the 100 above at alpha 128 gives
                // (25500 + 64) / 128 = 199, so a round trip can lose a step; fully transparent
                // pixels come back as black with alpha 0.
                return static_cast<uint8_t>(alpha == 0 ? 0 : (channel * 255 + alpha / 2) / alpha);
            };
            target[0] = unpremultiply(pixel >> 16 & 0xFF);
            target[1] = unpremultiply(pixel >> 8 & 0xFF);
            target[2] = unpremultiply(pixel & 0xFF);
            target[3] = static_cast<uint8_t>(alpha);
        }
    }
    return image;
}

// Draws the picture scaled into the rectangle. The edge pixels are repeated outwards while
// filtering, so a reduced picture does not get a faded border.
void DrawScaled(cairo_surface_t* target, const TImage& image, const TPlacement& place) {
    const TSurface source = ToSurface(image);
    const TContext context(cairo_create(target));
    // The translation and scale map the picture's own pixel coordinates onto the placement, so the
    // rectangle filled below, given in the picture's size, covers exactly the placement on the
    // target.
    cairo_translate(context.get(), place.Left, place.Top);
    cairo_scale(context.get(), static_cast<double>(place.Width) / image.Width,
                static_cast<double>(place.Height) / image.Height);
    cairo_set_source_surface(context.get(), source.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(context.get());
    // A smoothing filter, so reduced pictures are not just sampled pixel by pixel.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(context.get(), 0, 0, image.Width, image.Height);
    cairo_fill(context.get());
    // cairo errors stick to the context, so one check after the fill covers a failure in any of
    // the calls above.
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("Cannot draw the picture");
    }
    cairo_surface_flush(target);
}

// Write callback for cairo's PNG stream; closure is the std::string EncodePng passes, and each
// chunk is appended in order.
cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool IsOpaque(const TImage& image) {
    // Only every fourth byte, the alpha, is checked; an empty picture counts as opaque.
    for (size_t index = 3; index < image.Rgba.size(); index += 4) {
        if (image.Rgba[index] != 255)
            return false;
    }
    return true;
}

}  // namespace

// Only prefixes are compared, so a buffer shorter than a signature never matches and the empty
// buffer gives Unknown.
TImageFormat SniffImageFormat(std::string_view bytes) {
    if (StartsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return TImageFormat::Png;
    if (StartsWith(bytes, "\xFF\xD8\xFF"))
        return TImageFormat::Jpeg;
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a"))
        return TImageFormat::Gif;
    if (StartsWith(bytes, "BM"))
        return TImageFormat::Bmp;
    return TImageFormat::Unknown;
}

uint32_t TImage::PixelAt(int x, int y) const {
    // Byte offset (y * Width + x) * 4: pixel (1, 1) of a 3 pixel wide picture starts at byte 16.
    // Coordinates must lie inside the picture.
    const uint8_t* pixel = Rgba.data() + (static_cast<size_t>(y) * Width + x) * 4;
    return uint32_t{pixel[0]} << 24 | uint32_t{pixel[1]} << 16 | uint32_t{pixel[2]} << 8 | pixel[3];
}

std::optional<TImage> DecodeImage(std::string_view bytes) {
    // The decoder also reads formats without a signature (TGA), which would turn arbitrary
    // bytes into a "picture"; only the four signed formats are handed to it.
    if (SniffImageFormat(bytes) == TImageFormat::Unknown || bytes.size() > INT_MAX) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The header alone gives the dimensions, so an oversized picture is refused here before any
    // pixel memory is allocated.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) ||
        !WithinLimits(width, height)) {
        return std::nullopt;
    }
    const std::unique_ptr<stbi_uc, TStbiFree> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    // The sizes are filled in again by the full decode, so the limits are checked once more.
    if (!pixels || !WithinLimits(width, height))
        return std::nullopt;
    TImage image;
    image.Width = width;
    image.Height = height;
    image.Rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
    return image;
}

int RoundHalfEven(double value) {
    // std::nearbyint follows the current rounding mode, which by default rounds halves to even.
    return static_cast<int>(std::nearbyint(value));
}

TPlacement ThumbnailPlacement(int width, int height, int size) {
    // Example: 400 x 200 into 100 gives min(0.25, 0.5) = 0.25, a 100 x 50 placement, Left 0 and
    // Top (100 - 50) / 2 = 25.
    const double factor =
        std::min(static_cast<double>(size) / width, static_cast<double>(size) / height);
    TPlacement place;
    place.Width = RoundHalfEven(width * factor);
    place.Height = RoundHalfEven(height * factor);
    // Integer division puts an odd leftover pixel on the right or bottom side.
    place.Left = (size - place.Width) / 2;
    place.Top = (size - place.Height) / 2;
    return place;
}

TImage RenderThumbnail(const TImage& image, int size) {
    const TSurface surface = NewSurface(CAIRO_FORMAT_ARGB32, size, size);
    {
        // The context lives only for this white paint; DrawScaled creates its own on the same
        // surface.
        const TContext context(cairo_create(surface.get()));
        cairo_set_source_rgba(context.get(), 1, 1, 1, 1);
        cairo_paint(context.get());
    }
    const TPlacement place = ThumbnailPlacement(image.Width, image.Height, size);
    // A picture far wider than high can round to no height at all; it then leaves the
    // square white.
    if (place.Width > 0 && place.Height > 0)
        DrawScaled(surface.get(), image, place);
    // Drawing over the opaque white keeps every pixel at alpha 255, so EncodePng writes thumbnails
    // without an alpha channel.
    return FromSurface(surface.get());
}

TImage ScaleImage(const TImage& image, int width, int height) {
    const TSurface surface = NewSurface(CAIRO_FORMAT_ARGB32, width, height);
    // The placement covers the whole target, so the picture is stretched to width x height with no
    // border and no kept aspect ratio.
    DrawScaled(surface.get(), image, {0, 0, width, height});
    return FromSurface(surface.get());
}

std::string EncodePng(const TImage& image) {
    // An opaque picture is written without an alpha channel: smaller, and nothing to blend.
    TSurface surface = ToSurface(image);
    if (IsOpaque(image)) {
        // Painting onto an RGB24 surface drops the alpha byte; with every pixel opaque the
        // premultiplied colors equal the straight ones, so no color changes.
        TSurface opaque = NewSurface(CAIRO_FORMAT_RGB24, image.Width, image.Height);
        const TContext context(cairo_create(opaque.get()));
        cairo_set_source_surface(context.get(), surface.get(), 0, 0);
        cairo_paint(context.get());
        surface = std::move(opaque);
    }
    std::string png;
    // A failure in cairo's encoder comes back as one status and is turned into an exception.
    if (cairo_surface_write_to_png_stream(surface.get(), AppendToString, &png) !=
        CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("Cannot encode the picture as PNG");
    }
    return png;
}

}  // namespace files
