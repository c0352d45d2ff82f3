#pragma once
// The picture an image field shows on the edit page: the stored image reduced to fit a square
// of the control's size, written as PNG. Unlike the list thumbnail it is made from the stored
// picture each time the page is drawn, so it follows every upload.

#include <string>

namespace db {
class TQuery;
}
namespace forms {
class TovDBImage;
}

namespace files {

// Width and height of a width x height picture fitted into size x size: unchanged when it
// fits; otherwise the longer side becomes `size` and the other keeps the aspect ratio
// (rounded half to even, at least 1).
struct TPictureSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TPictureSize&, const TPictureSize&) = default;
};
TPictureSize FitPictureSize(int width, int height, int size);

// Writes the field's stored picture, fitted into `size`, as a PNG file `target`. False, and
// nothing written, when nothing is stored or the content is not a picture that can be read.
bool MakeThumbnail(const std::string& target, int size, const forms::TovDBImage& field,
                   const db::TQuery& record);

}  // namespace files
