#pragma once
// A user's hands on the real source dialog: find it open, find one of its camera controls,
// click one as a user would. For the dialog tests and the same on the webcam bench.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QScrollArea>
#include <QTest>
#include <cstdint>

namespace testing_support {

inline QDialog* OpenSourceDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("VideoSourceDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// The widget that shows the control with this V4L2 id.
template <typename W>
W* ControlWidget(QDialog& dialog, std::uint32_t id) {
    return dialog.findChild<W*>(QStringLiteral("Control%1").arg(id, 8, 16, QLatin1Char('0')));
}

// Scrolls the controls to `widget`, as a user would, and clicks it.
inline void ClickControl(QDialog& dialog, QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    dialog.findChild<QScrollArea*>()->ensureWidgetVisible(widget);
    QApplication::processEvents();
    QTest::mouseClick(widget, Qt::LeftButton);
}

}  // namespace testing_support
