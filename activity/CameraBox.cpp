#include "activity/CameraBox.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <initializer_list>

#include "activity/ActivityMonitor.h"
#include "activity/BoxText.h"
#include "activity/PreviewMask.h"
#include "activity/PreviewPicture.h"
#include "activity/StripChart.h"

namespace activity {
namespace {
constexpr int kPreviewWidth = 240;
constexpr int kPreviewHeight = 180;
}  // namespace

CameraBox::CameraBox(int camera, ActivityMonitor& monitor, QWidget* parent)
    : QGroupBox(tr("Camera %1").arg(camera), parent),
      camera_(camera),
      monitor_(monitor),
      changed_(tr("Changed: %1 %")),
      not_ticked_(tr("Changed: –")),
      threshold_text_(tr("Threshold: %1")),
      caption_(tr("At threshold %1: %2 % changed")),
      share_(new BoxText(this)),
      threshold_(new BoxText(this)),
      level_(new QDoubleSpinBox(this)),
      preview_(new PreviewPicture(kPreviewWidth, kPreviewHeight, this)),
      preview_caption_(new BoxText(this)) {
    setObjectName(QStringLiteral("Camera%1").arg(camera));
    // The camera's colour of the chart, for its title and figures. Palettes and fonts rather
    // than style sheets: a style-sheet style paints every child the slow way, at every tick.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, StripChart::CameraColour(camera));
    setPalette(colours);
    QFont title = font();
    title.setBold(true);
    // Whole-pixel advances, so that the changing texts can be put together from pieces drawn
    // once and still fall where the line drawn whole would.
    title.setHintingPreference(QFont::PreferFullHinting);
    setFont(title);
    auto* grid = new QGridLayout(this);
    QFont big = title;
    big.setPointSizeF(big.pointSizeF() * 1.6);
    share_->setFont(big);
    QFont plain = title;
    plain.setBold(false);
    for (QWidget* child : std::initializer_list<QWidget*>{threshold_, level_, preview_caption_}) child->setFont(plain);
    share_->FitTo(changed_.arg(100.0, 0, 'f', 2));
    threshold_->FitTo(threshold_text_.arg(888));
    preview_caption_->SetText(tr("No tick yet"));
    preview_caption_->setFixedSize(kPreviewWidth, preview_caption_->fontMetrics().height());
    share_->setAccessibleName(tr("Camera %1 changed").arg(camera));
    threshold_->setAccessibleName(tr("Camera %1 threshold").arg(camera));
    level_->setRange(0.0, 100.0);
    level_->setDecimals(2);
    level_->setSingleStep(0.5);
    level_->setSuffix(QStringLiteral(" %"));
    level_->setValue(monitor.Camera(camera).level);
    level_->setAccessibleName(tr("Camera %1 event level").arg(camera));
    preview_->setAccessibleName(tr("Camera %1 mask at the slider's threshold").arg(camera));
    auto* level_label = new QLabel(tr("Event level:"), this);
    level_label->setFont(plain);
    level_label->setBuddy(level_);
    // Held in the middle of rows that share the preview's height, as labels stand in theirs.
    grid->addWidget(share_, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(threshold_, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(level_label, 2, 0);
    grid->addWidget(level_, 2, 1);
    grid->addWidget(preview_, 0, 2, 4, 1);
    grid->addWidget(preview_caption_, 4, 2);
    grid->setColumnStretch(1, 1);
    connect(level_, &QDoubleSpinBox::valueChanged, this, [this](double value) { monitor_.SetLevel(camera_, value); });
    ShowTick();
}

void CameraBox::ShowTick() {
    const CameraState& state = monitor_.Camera(camera_);
    const QString share = state.ticked ? changed_.arg(state.percent, 0, 'f', 2) : not_ticked_;
    if (share_->SetText(share)) share_->setAccessibleDescription(share);
    const QString threshold = threshold_text_.arg(state.threshold);
    if (threshold_->SetText(threshold)) threshold_->setAccessibleDescription(threshold);
}

void CameraBox::ShowPreview(int threshold) {
    const CameraState& state = monitor_.Camera(camera_);
    if (!state.ticked) return;
    platform::TBitmap mask;
    const changecam::MaskCount count = PreviewMask(*state.frame, *state.background, threshold, mask);
    ShowMask(mask, threshold, count.Percent());
}

void CameraBox::ShowTickMask(const platform::TBitmap& mask) {
    const CameraState& state = monitor_.Camera(camera_);
    ShowMask(mask, state.threshold, state.percent);
}

void CameraBox::ShowMask(const platform::TBitmap& mask, int threshold, double percent) {
    preview_->Show(mask);
    const QString caption = caption_.arg(threshold).arg(percent, 0, 'f', 2);
    if (preview_caption_->SetText(caption)) preview_->setAccessibleDescription(caption);
    ++previews_drawn_;
}

}  // namespace activity
