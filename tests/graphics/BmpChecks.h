#pragma once
// What the bitmap-file checks share: a loaded bitmap against a reference picture that Qt
// decodes (PNG, PPM), and a load whose every byte is then read, so that ASan sees any read
// past a row.

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"

namespace changecam_test {

// Differences from a reference: the number of pixels that differ, and the first of them.
inline std::string Compare(platform::TBitmap bitmap, const std::filesystem::path& png) {
    QImage reference(QString::fromStdString(png.string()));
    if (reference.isNull()) {
        return "reference " + png.string() + " not readable";
    }
    reference = reference.convertToFormat(QImage::Format_RGB32);
    if (reference.width() != bitmap.Width() || reference.height() != bitmap.Height()) {
        return "size " + std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()) + ", reference " +
               std::to_string(reference.width()) + "x" + std::to_string(reference.height());
    }
    bitmap.SetPixelFormat(platform::TPixelFormat::pf24bit);
    int differing = 0;
    std::string first;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const QRgb want = reference.pixel(x, y);
            const auto at = static_cast<std::size_t>(3 * x);
            if (row[at] != qBlue(want) || row[at + 1] != qGreen(want) || row[at + 2] != qRed(want)) {
                if (differing++ == 0) {
                    first = " first at (" + std::to_string(x) + "," + std::to_string(y) + "): got " +
                            std::to_string(row[at + 2]) + "," + std::to_string(row[at + 1]) + "," +
                            std::to_string(row[at]) + " want " + std::to_string(qRed(want)) + "," +
                            std::to_string(qGreen(want)) + "," + std::to_string(qBlue(want));
                }
            }
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ;" + first;
}

// Loads a file; true when it loaded, false when it was refused with the invalid-bitmap error.
// Whatever loads is converted and walked to its last byte.
inline bool LoadAndWalk(const std::filesystem::path& file, platform::TBitmap& bitmap) {
    try {
        bitmap.LoadFromFile(file.string());
    } catch (const platform::EInvalidGraphic&) {
        return false;
    }
    platform::TBitmap converted(bitmap);
    converted.SetPixelFormat(platform::TPixelFormat::pf24bit);
    EXPECT_EQ(converted.ScanLineBytes(), 3 * static_cast<std::size_t>(converted.Width()));
    volatile unsigned sum = 0;  // every byte is read, so ASan sees any read past a row
    for (int y = 0; y < converted.Height(); ++y) {
        const std::uint8_t* row = converted.ScanLine(y);
        for (std::size_t i = 0; i < converted.ScanLineBytes(); ++i) {
            sum = sum + row[i];
        }
    }
    return true;
}

}  // namespace changecam_test
