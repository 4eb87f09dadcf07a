/*
 * Picks the first font family that can write a given text, trying the designed one, then three
 * named ones, then the installed families for Traditional Chinese.
 */
#include "platform/widgets/WindowFont.h"

#include <QFontDatabase>
#include <QRawFont>

namespace platform {

namespace {
bool Renders(const QString& family, int pixel_size, const QString& text) {
    QFont font(family);
    font.setPixelSize(pixel_size);
    const QRawFont raw = QRawFont::fromFont(font);
    // Qt substitutes another font for a missing family, so the name of the font really loaded is
    // compared.
    if (!raw.isValid() || raw.familyName() != family) return false;
    // Goes by whole code points, as a character outside the basic plane takes two QChars.
    for (const char32_t ch : text.toUcs4()) {
        if (!raw.supportsCharacter(ch)) return false;
    }
    return true;
}
}  // namespace

QFont WindowFont(const QString& designed_family, int pixel_size, const QString& must_render) {
    QStringList candidates{designed_family, QStringLiteral("WenQuanYi Micro Hei"),
                           QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Sans CJK SC")};
    candidates += QFontDatabase::families(QFontDatabase::TraditionalChinese);
    for (const QString& family : candidates) {
        if (Renders(family, pixel_size, must_render)) {
            QFont font(family);
            font.setPixelSize(pixel_size);
            return font;
        }
    }
    // No candidate passed, so the designed family is asked for anyway and Qt chooses the
    // substitute.
    QFont fallback(designed_family);
    fallback.setPixelSize(pixel_size);
    return fallback;
}

}  // namespace platform
