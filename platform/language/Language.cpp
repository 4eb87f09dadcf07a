#include "platform/language/Language.h"

#include <QString>

namespace platform {

std::string_view TranslationFor(const QLocale& locale) {
    // QLocale fills in the script a territory writes in: zh_TW and zh_HK come as Han Traditional.
    const bool traditional = locale.language() == QLocale::Chinese && locale.script() == QLocale::TraditionalHanScript;
    return traditional ? "zh_TW" : "en";
}

Translation::Translation(QCoreApplication& application, const QLocale& locale) : application_(application) {
    const std::string_view name = TranslationFor(locale);
    const QString file = QStringLiteral(":/i18n/changecam_") + QString::fromLatin1(name.data(), qsizetype(name.size()));
    loaded_ = translator_.load(file);
    if (loaded_) application_.installTranslator(&translator_);
}

Translation::~Translation() {
    if (loaded_) application_.removeTranslator(&translator_);
}

}  // namespace platform
