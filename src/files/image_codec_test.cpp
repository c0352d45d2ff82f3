/*
 * GoogleTest checks for the codec: each format is recognised and decoded from its content,
 * unreadable or oversized input yields nothing, rounding and placement follow worked cases, and
 * thumbnails and scaling keep their colors and alpha. Test pictures come from the test_images
 * helpers and from EncodePng itself.
 */
#include "files/image_codec.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "files/test_images.h"

namespace files {
namespace {

using testing::BmpOf;
using testing::JpegOf;
using testing::RedPixelGif;
using testing::SolidImage;

// Channels of 0xRRGGBBAA within a tolerance (JPEG is lossy).
void ExpectColorNear(uint32_t actual, uint32_t expected, int tolerance) {
    // Steps through the four bytes of 0xRRGGBBAA, alpha first, so each channel is checked and
    // reported on its own.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(actual >> shift & 0xFF);
        const int e = static_cast<int>(expected >> shift & 0xFF);
        EXPECT_LE(std::abs(a - e), tolerance) << std::hex << actual << " vs " << expected;
    }
}

TEST(ImageCodec, DecodesEachFormatFromItsContent) {
    const TImage green = SolidImage(3, 2, 0x00C000);
    // Expected colors include the alpha byte 0xFF; the JPEG case allows 12 per channel for lossy
    // compression, the others must match exactly.
    const struct {
        const char* name;
        std::string bytes;
        TImageFormat format;
        int width, height;
        uint32_t color;
        int tolerance;
    } cases[] = {
        {"png", EncodePng(green), TImageFormat::Png, 3, 2, 0x00C000FF, 0},
        {"jpeg", JpegOf(green), TImageFormat::Jpeg, 3, 2, 0x00C000FF, 12},
        {"bmp", BmpOf(green), TImageFormat::Bmp, 3, 2, 0x00C000FF, 0},
        {"gif", RedPixelGif(), TImageFormat::Gif, 1, 1, 0xFF0000FF, 0},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(SniffImageFormat(item.bytes), item.format);
        const std::optional<TImage> image = DecodeImage(item.bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width, item.width);
        EXPECT_EQ(image->Height, item.height);
        ExpectColorNear(image->PixelAt(0, 0), item.color, item.tolerance);
    }
}

TEST(ImageCodec, RefusesWhatIsNotAReadablePicture) {
    std::string truncated_png = EncodePng(SolidImage(40, 40, 0x123456));
    // Half of the file keeps the PNG signature, so the bytes reach the decoder and fail there
    // rather than at SniffImageFormat.
    truncated_png.resize(truncated_png.size() / 2);
    std::string corrupt_jpeg = JpegOf(SolidImage(16, 16, 0xFFFFFF));
    // Starting at 4 leaves the three-byte JPEG signature intact, so this case too is refused by
    // the decoder.
    for (size_t index = 4; index < corrupt_jpeg.size(); ++index)
        corrupt_jpeg[index] = 'x';
    // A BMP header claiming 100000 x 100000 pixels: refused before any pixel memory is taken.
    std::string huge_bmp = BmpOf(SolidImage(1, 1, 0));
    // The eight bytes at offset 18 replace the header's claimed dimensions, so the refusal must
    // come from the header check in DecodeImage.
    huge_bmp.replace(18, 8, std::string("\xA0\x86\x01\x00\xA0\x86\x01\x00", 8));
    // The empty and text cases fail at SniffImageFormat; "signature only" passes it but has no
    // header for stbi_info to read.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "hello, this is not a picture"},
        {"truncated png", truncated_png},
        {"corrupt jpeg", corrupt_jpeg},
        {"oversized bmp", huge_bmp},
        {"signature only", "GIF89a"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DecodeImage(bytes));
    }
}

TEST(ImageCodec, RoundsHalvesToEven) {
    // 0.5 and 2.5 go down and 1.5 and 3.5 go up, which shows halves go to the even neighbour
    // rather than away from zero.
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {2.4, 2}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(RoundHalfEven(value), expected);
    }
}

TEST(ImageCodec, PlacesThumbnailsCentredAtTheSmallerFactor) {
    // Worked: 10 x 20 into 100 takes min(10, 5) = 5, giving 50 x 100 at Left 25, the same
    // placement as the unscaled 50 x 100 case.
    const struct {
        int width, height, size;
        TPlacement expected;
    } cases[] = {
        {50, 100, 100, {25, 0, 50, 100}},   // fits by height: drawn at its own size
        {400, 200, 100, {0, 25, 100, 50}},  // reduced
        {10, 20, 100, {25, 0, 50, 100}},    // enlarged
        {3, 1, 5, {0, 1, 5, 2}},            // 1.666.. rounds to 2; (5-2) div 2 = 1
        {8, 1, 4, {0, 2, 4, 0}},            // 0.5 rounds to the even 0
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::to_string(item.width) + "x" + std::to_string(item.height));
        // Compares all four fields through the defaulted operator==.
        EXPECT_EQ(ThumbnailPlacement(item.width, item.height, item.size), item.expected);
    }
}

TEST(ImageCodec, ThumbnailIsAWhiteSquareWithThePictureInside) {
    const TImage thumbnail = RenderThumbnail(SolidImage(400, 200, 0x0000FF), 100);
    ASSERT_EQ(thumbnail.Width, 100);
    ASSERT_EQ(thumbnail.Height, 100);
    // The 400 x 200 picture is placed at {0, 25, 100, 50}, so rows 25 to 74 are blue and the rest
    // white; the probes sit clearly outside that band and exactly on its corners.
    EXPECT_EQ(thumbnail.PixelAt(50, 10), 0xFFFFFFFFu);  // above the picture
    EXPECT_EQ(thumbnail.PixelAt(50, 90), 0xFFFFFFFFu);  // below it
    EXPECT_EQ(thumbnail.PixelAt(0, 25), 0x0000FFFFu);   // its corners, edge to edge
    EXPECT_EQ(thumbnail.PixelAt(99, 74), 0x0000FFFFu);
    // Encoded and read back it stays opaque: no transparent pixel anywhere.
    const std::optional<TImage> decoded = DecodeImage(EncodePng(thumbnail));
    ASSERT_TRUE(decoded);
    // Byte-for-byte equality holds because every pixel is opaque: premultiplication then changes
    // nothing and the PNG carries no alpha.
    EXPECT_EQ(decoded->Rgba, thumbnail.Rgba);
}

TEST(ImageCodec, ScalingKeepsTransparencyAndColor) {
    TImage image = SolidImage(4, 4, 0xFF0000);
    for (size_t index = 3; index < image.Rgba.size(); index += 4)
        image.Rgba[index] = 0;
    image.Rgba[3] = 255;  // only the top left pixel is opaque
    const TImage scaled = ScaleImage(image, 8, 8);
    // The bottom right corner lies in the transparent area, so its alpha must stay 0.
    EXPECT_EQ(scaled.PixelAt(7, 7) & 0xFF, 0u);
    // Filtering blends the single opaque pixel with transparent neighbours, hence the wide
    // tolerance of 70 per channel at the top left.
    ExpectColorNear(scaled.PixelAt(0, 0), 0xFF0000FF, 70);
}

}  // namespace
}  // namespace files
