/*
 * Builds the edit page's picture of an image field. MakeThumbnail reads the stored bytes and
 * decodes them, shrinks the picture with FitPictureSize only when a side exceeds the square, and
 * writes the result as PNG through WriteFileAtomically.
 */
#include "files/edit_picture.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "files/image_codec.h"
#include "files/stored_content.h"
#include "support/file_utils.h"

namespace files {

TPictureSize FitPictureSize(int width, int height, int size) {
    if (width <= size && height <= size)
        return {width, height};
    // The ratio picks the longer side. For 400x200 it is 2, so with size 100 the result is {100,
    // 50}; a square takes the first branch and comes out size x size.
    const double ratio = static_cast<double>(width) / height;
    if (ratio >= 1)
        return {size, std::max(1, RoundHalfEven(size / ratio))};
    return {std::max(1, RoundHalfEven(size * ratio)), size};
}

bool MakeThumbnail(const std::string& target, int size, const forms::TovDBImage& field,
                   const db::TQuery& record) {
    if (size <= 0)
        return false;
    const TStoredStream stream = OpenStoredImage(field, record);
    if (!stream)
        return false;
    const std::string bytes{std::istreambuf_iterator<char>(*stream),
                            std::istreambuf_iterator<char>()};
    const std::optional<TImage> image = DecodeImage(bytes);
    if (!image)
        return false;
    const TPictureSize fitted = FitPictureSize(image->Width, image->Height, size);
    // A picture that already fits is written as decoded, with no rescaling.
    const TImage picture = fitted == TPictureSize{image->Width, image->Height}
                               ? *image
                               : ScaleImage(*image, fitted.Width, fitted.Height);
    support::WriteFileAtomically(target, EncodePng(picture));
    return true;
}

}  // namespace files
