#pragma once
#include <QFont>
#include <QString>

namespace platform {

// The window font: the designed face at 11 pixels where it is installed and can write the
// window's Chinese captions, otherwise an installed sans face that can.
QFont WindowFont(const QString& designed_family, int pixel_size, const QString& must_render);

}  // namespace platform
