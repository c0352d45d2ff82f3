#pragma once
// Tiny pictures made in memory for the tests of this folder, one per format the decoder
// reads. Not part of the library: included only by *_test.cpp files.

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>

#include "files/image_codec.h"

namespace files::testing {

// A width x height picture of one opaque color (0xRRGGBB).
inline TImage SolidImage(int width, int height, uint32_t rgb) {
    TImage image;
    image.Width = width;
    image.Height = height;
    for (int index = 0; index < width * height; ++index) {
        image.Rgba.insert(image.Rgba.end(),
                          {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                           static_cast<uint8_t>(rgb), 255});
    }
    return image;
}

inline void AppendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

inline std::string JpegOf(const TImage& image) {
    std::string bytes;
    stbi_write_jpg_to_func(AppendBytes, &bytes, image.Width, image.Height, 4, image.Rgba.data(),
                           95);
    return bytes;
}

inline std::string BmpOf(const TImage& image) {
    std::string bytes;
    stbi_write_bmp_to_func(AppendBytes, &bytes, image.Width, image.Height, 4, image.Rgba.data());
    return bytes;
}

// A 1 x 1 GIF whose one pixel is red (palette entry 0).
inline std::string RedPixelGif() {
    return std::string(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00"
        "\xFF\x00\x00\x00\x00\x00"
        ",\x00\x00\x00\x00\x01\x00\x01\x00\x00"
        "\x02\x02\x44\x01\x00;",
        35);
}

}  // namespace files::testing
