#include "platform/widgets/QtModalBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
void Show(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, QStringLiteral("changecam"), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    // A message quotes what the user typed: left to guess, the box would take "<b>1" for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
}  // namespace

void QtModalBoxes::ShowError(const std::string& text) { Show(QMessageBox::Critical, text); }
void QtModalBoxes::ShowMessage(const std::string& text) { Show(QMessageBox::NoIcon, text); }

}  // namespace platform
