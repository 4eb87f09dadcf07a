// How long a snapshot file takes to load: our TBitmap, Qt's QImage, and the floor, the same
// file read whole with one fread. The files are written to a temporary folder first, so
// every run reads them from the page cache.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpWriter.h"

namespace {

namespace fs = std::filesystem;

// The start state is fixed, so every run gets the same bytes. Unsigned arithmetic wraps at 32 bits
// by design, and the top byte is taken because the low bits of such a generator repeat after short
// periods.
std::vector<std::uint8_t> NoisePixels(int width, int height, std::size_t bytes_per_pixel) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytes_per_pixel);
    std::uint32_t state = 12345;
    for (auto& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = static_cast<std::uint8_t>(state >> 24);
    }
    return pixels;
}

// Stores the lowest byte first, as BMP headers need on any host: 1078 (0x0436) becomes 36 04 00
// 00. The vector must already reach at + 4 bytes.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// An 8-bit file with a full palette, as a capture driver in an indexed video format writes it.
std::vector<std::uint8_t> Pal8File(int width, int height) {
    // BMP rows are padded to a multiple of four bytes: width 320 stays 320, while 321 would become
    // 324.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    // File header, info header and 256 palette entries of four bytes: 14 + 40 + 1024 = 1078, where
    // the pixels begin.
    const std::size_t offset = 14 + 40 + 256 * 4;
    std::vector<std::uint8_t> file(offset + stride * static_cast<std::size_t>(height), 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(file.size()));
    Put32(file, 10, static_cast<std::uint32_t>(offset));
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<std::uint32_t>(width));
    // A positive height means the rows are stored bottom up, so the first noise row is the lowest
    // one of the picture.
    Put32(file, 22, static_cast<std::uint32_t>(height));
    // One plane and 8 bits per pixel, each the low byte of a 16-bit field. The header fields left
    // at zero mean no compression and a full 256-colour palette.
    file[26] = 1;
    file[28] = 8;
    const auto palette = NoisePixels(256, 1, 4);
    std::copy(palette.begin(), palette.end(), file.begin() + 54);
    const auto indices = NoisePixels(width, height, 1);
    for (int y = 0; y < height; ++y) {
        // Copies only the width; padding bytes keep the zeros the vector was filled with.
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>(y * width), width,
                    file.begin() + static_cast<std::ptrdiff_t>(offset + static_cast<std::size_t>(y) * stride));
    }
    return file;
}

// The temporary stream is closed at the end of the statement, so the data has left its buffer
// before a benchmark opens the file.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The bitmap is constructed once outside the timed loop and loaded again on each pass, whereas
// QtLoad makes a new image every time.
void OurLoad(benchmark::State& state, const std::string& path) {
    platform::TBitmap bitmap;
    for (auto _ : state) {
        bitmap.LoadFromFile(path);
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
}

// Times the load and the conversion to 24 bits together, the counterpart of QtLoadToRgb888.
void OurLoadToPf24bit(benchmark::State& state, const std::string& path) {
    platform::TBitmap bitmap;
    for (auto _ : state) {
        bitmap.LoadFromFile(path);
        bitmap.SetPixelFormat(platform::TPixelFormat::pf24bit);
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
}

void QtLoad(benchmark::State& state, const std::string& path) {
    // Converted before the loop, so the change of string type is not timed.
    const QString name = QString::fromStdString(path);
    for (auto _ : state) {
        QImage image(name, "BMP");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void QtLoadToRgb888(benchmark::State& state, const std::string& path) {
    const QString name = QString::fromStdString(path);
    for (auto _ : state) {
        QImage image = QImage(name, "BMP").convertToFormat(QImage::Format_RGB888);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The floor: open, size, one fread of the whole file into a fresh buffer, close.
void FreadWhole(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        struct stat info {};
        ::fstat(::fileno(f), &info);
        const auto size = static_cast<std::size_t>(info.st_size);
        // Left uninitialised, so the floor is not charged for clearing memory that fread
        // overwrites.
        auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        benchmark::DoNotOptimize(std::fread(buffer.get(), 1, size, f));
        std::fclose(f);
        benchmark::DoNotOptimize(buffer.get());
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (fs::temp_directory_path() / "changecam-bench-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so pattern holds the real folder
    // name only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return 1;
    }
    const fs::path dir = pattern;
    struct File {
        std::string name;
        std::string path;
    };
    std::vector<File> rgb24;
    for (auto [w, h] : {std::pair{320, 240}, std::pair{640, 480}}) {
        const auto pixels = NoisePixels(w, h, 3);
        File f{"rgb24_" + std::to_string(w) + "x" + std::to_string(h), (dir / ("rgb24_" + std::to_string(w) + ".bmp")).string()};
        // The last argument is the distance between source rows, without padding: 3 * 320 = 960
        // bytes.
        Write(f.path, platform::EncodeBmp24(w, h, pixels.data(), 3 * static_cast<std::size_t>(w)));
        rgb24.push_back(f);
    }
    const File pal8{"pal8_320x240", (dir / "pal8_320.bmp").string()};
    Write(pal8.path, Pal8File(320, 240));

    for (const File& f : rgb24) {
        benchmark::RegisterBenchmark(("Load/ours/" + f.name).c_str(), OurLoad, f.path);
        benchmark::RegisterBenchmark(("Load/qt/" + f.name).c_str(), QtLoad, f.path);
        benchmark::RegisterBenchmark(("Load/fread_floor/" + f.name).c_str(), FreadWhole, f.path);
    }
    benchmark::RegisterBenchmark(("Load/ours/" + pal8.name).c_str(), OurLoad, pal8.path);
    // The indexed file is also timed with conversion, so the gap to the plain load above shows
    // what expanding the palette costs.
    benchmark::RegisterBenchmark(("LoadToPf24bit/ours/" + pal8.name).c_str(), OurLoadToPf24bit, pal8.path);
    benchmark::RegisterBenchmark(("LoadToPf24bit/qt/" + pal8.name).c_str(), QtLoadToRgb888, pal8.path);
    benchmark::RegisterBenchmark(("LoadToPf24bit/fread_floor/" + pal8.name).c_str(), FreadWhole, pal8.path);

    benchmark::Initialize(&argc, argv);
    // Registration only recorded the functions; they run here, so the files must stay in place
    // until this returns.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // With the error code given, a folder that cannot be removed neither throws nor changes the
    // exit status.
    fs::remove_all(dir, ignored);
    return 0;
}
