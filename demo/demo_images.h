#pragma once
// Pictures of the demo drawn in code, so the repository holds no binary files: the logo of
// the product form, product photos and their list thumbnails, all as PNG bytes.

#include <string>

namespace demo {

// The company logo shown as the static picture of the product form.
std::string LogoPng();

// A product "photo" of 160 x 120 pixels; `variant` picks colours and shape.
std::string ProductPhotoPng(int variant);

// The list thumbnail of that photo as the server stores it: a size x size white square with
// the photo scaled to fit and centred.
std::string ProductThumbnailPng(int variant, int size);

// The bytes as the hexadecimal lines of a binary property of a form definition.
std::string HexLines(const std::string& bytes, const std::string& indent);

}  // namespace demo
