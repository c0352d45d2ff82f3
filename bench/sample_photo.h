#pragma once
// Pictures for the benchmarks. A camera-sized JPEG made in memory: smooth colour fields with fine
// noise, so the file has the size and the decoding cost of a real photo (a flat colour would
// compress to almost nothing and decode far faster than anything a user uploads).

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "db/db_engine.h"
#include "db/query.h"
#include "files/stored_content.h"
#include "forms/components.h"
#include "forms/form_sql.h"

namespace bench {

inline std::string SamplePhotoJpeg(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-12, 12);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    size_t index = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int base[3] = {(x * 255 / width + static_cast<int>(seed) * 40) % 256,
                                 y * 255 / height, ((x + y) / 16) % 256};
            for (const int channel : base)
                rgb[index++] = static_cast<uint8_t>(std::clamp(channel + noise(random), 0, 255));
        }
    }
    std::string bytes;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
        },
        &bytes, width, height, 3, rgb.data(), 90);
    return bytes;
}

// Stores the picture file `source` in the image field of row `id` of `table` as an upload
// does (picture and thumbnail); the caller commits.
inline void StorePhotoInRow(db::TDBEngine& engine, const std::string& table, int id,
                            const forms::TovDBImage& field, const std::string& source) {
    const std::string column = forms::ColumnName(field.Id);
    const auto row =
        engine.OpenQuery("select id, " + column + ", " + column + "src, " + column + "dest, " +
                             column + "thumb from " + table + " where id = ?",
                         {db::TValue(id)});
    row->Edit();
    files::StoreImage(source, field, *row);
    row->Post();
    engine.ApplyQuery(*row);
}

}  // namespace bench
