// The real message boxes, opened and closed on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "platform/widgets/QtModalBoxes.h"

namespace {

struct Seen {
    bool opened = false;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs `show`, which opens a modal box, and closes the box as a user would, after noting what
// its message label holds. Gives up after a bounded number of looks.
Seen ShowAndClose(const std::function<void()>& show) {
    Seen seen;
    int looks = 0;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        ++looks;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                seen.opened = true;
                seen.text = label->text();
                seen.format = label->textFormat();
                seen.icon = box->icon();
            }
            box->done(QMessageBox::Ok);
            return;
        }
        if (looks > 500) look.stop();
    });
    look.start();
    show();
    look.stop();
    return seen;
}

// What a user typed comes back in the message; a tag in it is text, not markup.
TEST(QtModalBoxes, ShowTheMessageAsPlainText) {
    const std::string message = "'<b>1' is not a valid floating point value.";
    platform::QtModalBoxes boxes;
    struct Row {
        const char* name;
        std::function<void()> show;
        QMessageBox::Icon icon;
    };
    const Row rows[] = {
        {"error", [&] { boxes.ShowError(message); }, QMessageBox::Critical},
        {"message", [&] { boxes.ShowMessage(message); }, QMessageBox::NoIcon},
    };
    for (const Row& row : rows) {
        const Seen seen = ShowAndClose(row.show);
        ASSERT_TRUE(seen.opened) << row.name;
        EXPECT_EQ(seen.text.toStdString(), message) << row.name;
        EXPECT_EQ(seen.format, Qt::PlainText) << row.name;
        EXPECT_EQ(seen.icon, row.icon) << row.name;
    }
}

}  // namespace
