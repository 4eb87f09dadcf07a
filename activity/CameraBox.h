#pragma once
// One camera in the activity window: its share of change, its threshold, its event level and
// the last tick's mask at the threshold the slider has now.

#include <QGroupBox>
#include <QString>

#include "platform/graphics/Bitmap.h"

class QDoubleSpinBox;

namespace activity {

class ActivityMonitor;
class BoxText;
class PreviewPicture;

class CameraBox : public QGroupBox {
    Q_OBJECT
public:
    CameraBox(int camera, ActivityMonitor& monitor, QWidget* parent = nullptr);

    // The last tick's share and threshold.
    void ShowTick();
    // The last tick's frame masked anew at threshold: what the slider would give now.
    void ShowPreview(int threshold);
    // The tick's own mask, which is that preview at the tick's threshold.
    void ShowTickMask(const platform::TBitmap& mask);
    // How many times the preview has been drawn: a slider move that does not redraw it shows
    // here as well as on the screen.
    int PreviewsDrawn() const { return previews_drawn_; }

    BoxText* Share() const { return share_; }
    BoxText* Threshold() const { return threshold_; }
    PreviewPicture* Preview() const { return preview_; }
    BoxText* PreviewCaption() const { return preview_caption_; }
    QDoubleSpinBox* Level() const { return level_; }

private:
    void ShowMask(const platform::TBitmap& mask, int threshold, double percent);

    int camera_;
    ActivityMonitor& monitor_;
    // The texts a tick fills in, translated once: a lookup in the translator at every tick
    // would cost more than the figures' formatting.
    const QString changed_;
    const QString not_ticked_;
    const QString threshold_text_;
    const QString caption_;
    BoxText* share_;
    BoxText* threshold_;
    QDoubleSpinBox* level_;
    PreviewPicture* preview_;
    BoxText* preview_caption_;
    int previews_drawn_ = 0;
};

}  // namespace activity
