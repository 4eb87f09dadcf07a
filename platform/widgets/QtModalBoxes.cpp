#include "platform/widgets/QtModalBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {
void Show(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, QStringLiteral("changecam"), QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}
}  // namespace

void QtModalBoxes::ShowError(const std::string& text) { Show(QMessageBox::Critical, text); }
void QtModalBoxes::ShowMessage(const std::string& text) { Show(QMessageBox::NoIcon, text); }

}  // namespace platform
