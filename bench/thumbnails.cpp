// Cost of storing pictures: 200 camera-sized JPEG photos (3000 x 2000) stored into an image
// field with a 100-pixel thumbnail, each the way an upload stores it (picture into the record,
// thumbnail made at once, row posted and committed). Prints images per second beside the cost
// of decoding one photo alone, and the process's peak memory while storing.
//
//   bench_thumbnails [--images N]

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/db_engine.h"
#include "files/image_codec.h"
#include "forms/components.h"
#include "sample_photo.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;
constexpr int kDistinctPhotos = 4;

double SecondsSince(TClock::time_point start) {
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    }
    return 0;
}

// Starts the peak (VmHWM) afresh from the current resident size.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BenchStoring(int image_count) {
    const fs::path folder =
        fs::temp_directory_path() / ("ov_bench_thumbs_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);

    std::vector<std::string> photos;
    for (int seed = 0; seed < kDistinctPhotos; ++seed) {
        const std::string path = (folder / ("photo" + std::to_string(seed) + ".jpg")).string();
        const std::string bytes = bench::SamplePhotoJpeg(kWidth, kHeight, seed);
        std::ofstream(path, std::ios::binary) << bytes;
        photos.push_back(path);
    }
    const std::string first_bytes = bench::SamplePhotoJpeg(kWidth, kHeight, 0);
    std::printf("source: %d distinct %dx%d JPEG photos, %.2f MB each\n", kDistinctPhotos, kWidth,
                kHeight, first_bytes.size() / 1e6);

    // Decoding alone, the step no thumbnail can avoid.
    const auto decode_start = TClock::now();
    constexpr int kDecodes = 5;
    for (int i = 0; i < kDecodes; ++i) {
        if (!files::DecodeImage(first_bytes))
            throw std::runtime_error("the sample photo does not decode");
    }
    const double decode_ms = SecondsSince(decode_start) * 1000 / kDecodes;

    db::TDBEngine engine;
    engine.SetDatabase((folder / "bench.fdb").string());
    engine.CreateDatabase();
    engine.Execute(
        "create table t1 (id integer not null primary key, f1 blob sub_type binary, "
        "f1src varchar(1000), f1dest varchar(255), f1thumb blob sub_type binary)");
    forms::TovDBImage field;
    field.Id = 1;
    field.ThumbSize = 100;

    ResetPeakMemory();
    const long resident_before = StatusKiB("VmRSS");
    const auto start = TClock::now();
    for (int id = 1; id <= image_count; ++id) {
        engine.ExecuteStatement("insert into t1 (id) values (?)", {db::TValue(id)});
        bench::StorePhotoInRow(engine, "t1", id, field, photos[id % kDistinctPhotos]);
        engine.Commit();
    }
    const double seconds = SecondsSince(start);
    const long peak = StatusKiB("VmHWM");

    const auto check = engine.OpenQuery("select count(*) from t1 where f1thumb is not null");
    const int64_t thumbnails = check->Fields(0).AsInteger();
    engine.Commit();
    engine.Disconnect();
    fs::remove_all(folder);

    std::printf("\nstored %d photos in %.1f s: %.2f images/s, %.0f ms per image (%ld thumbnails)\n",
                image_count, seconds, image_count / seconds, seconds * 1000 / image_count,
                static_cast<long>(thumbnails));
    std::printf("decoding one photo alone: %.0f ms; store/decode = %.2f\n", decode_ms,
                seconds * 1000 / image_count / decode_ms);
    std::printf("memory: resident %.1f MB before storing, peak %.1f MB while storing (+%.1f MB)\n",
                resident_before / 1024.0, peak / 1024.0, (peak - resident_before) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    int image_count = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--images")
            image_count = std::stoi(argv[i + 1]);
    }
    try {
        BenchStoring(image_count);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_thumbnails: %s\n", error.what());
        return 1;
    }
    return 0;
}
