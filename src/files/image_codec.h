#pragma once
// Pictures in memory: decoding the stored bytes (PNG, JPEG, GIF, BMP, recognised by their
// leading bytes, never by a file name), scaling with a smoothing filter, and PNG output.
//
// Decoding is the one place where bytes from outside meet a complex parser, so the header is
// read first and a picture too large to handle is refused before any pixel memory is taken.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

enum class TImageFormat { Unknown, Png, Jpeg, Gif, Bmp };

// Limits on what DecodeImage accepts; a 40 megapixel picture takes 160 MB while decoded.
inline constexpr int kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = 40'000'000;

// The format named by the leading bytes ("\x89PNG", "\xFF\xD8\xFF", "GIF8", "BM").
TImageFormat SniffImageFormat(std::string_view bytes);

// A decoded picture: 8-bit red, green, blue, alpha per pixel, rows top to bottom, not
// premultiplied.
struct TImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgba;  // Width * Height * 4 bytes

    uint32_t PixelAt(int x, int y) const;  // 0xRRGGBBAA, for tests and checks
};

// The picture, or nothing when the bytes are not one of the four formats, are damaged, or
// exceed the limits above. The first frame of an animated GIF.
std::optional<TImage> DecodeImage(std::string_view bytes);

// Rounds to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4).
int RoundHalfEven(double value);

// Where a picture of width x height goes in a size x size thumbnail: scaled by the smaller of
// the two factors and centred.
struct TPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TPlacement&, const TPlacement&) = default;
};
TPlacement ThumbnailPlacement(int width, int height, int size);

// A size x size opaque white square with the picture drawn at ThumbnailPlacement.
TImage RenderThumbnail(const TImage& image, int size);

// The picture scaled to width x height (each at least 1).
TImage ScaleImage(const TImage& image, int width, int height);

// The PNG file of the picture.
std::string EncodePng(const TImage& image);

}  // namespace files
