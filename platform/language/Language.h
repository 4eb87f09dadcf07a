#pragma once
// Which of our translations a user gets, and putting it in place for the whole program.
// Only our own texts are translated; the window's captions and the error texts it shows are
// the program's own and read the same in every language.

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <string_view>

namespace platform {

// "zh_TW" for Chinese written in Han Traditional (zh_TW, zh_HK, zh_MO, zh_Hant), "en" for
// everyone else.
std::string_view TranslationFor(const QLocale& locale);

// Our translation for `locale`, installed for as long as this lives.
class Translation {
public:
    Translation(QCoreApplication& application, const QLocale& locale);
    ~Translation();
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

    // False when the translation embedded in the program could not be read.
    bool Loaded() const { return loaded_; }

private:
    QCoreApplication& application_;
    QTranslator translator_;
    bool loaded_ = false;
};

}  // namespace platform
