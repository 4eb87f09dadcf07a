#include "activity/StripChart.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QStaticText>
#include <algorithm>
#include <cmath>

#include "activity/ActivityMonitor.h"
#include "activity/TimeText.h"

namespace activity {
namespace {

constexpr int kLeft = 56;    // room for the share labels and the axis title
constexpr int kRight = 12;
constexpr int kTop = 24;     // room for the legend
constexpr int kBottom = 34;  // room for the time labels and the axis title
constexpr std::int64_t kMinuteMs = 60'000;

constexpr QRgb kGrid = 0xffdcdcdc;  // the grid lines

QString Percent(double value) { return QString::number(value, 'f', value < 10 ? 1 : 0); }

}  // namespace

StripChart::StripChart(const ActivityMonitor& monitor, QWidget* parent) : QWidget(parent), monitor_(monitor) {
    setMinimumSize(480, 180);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the paint fills every pixel: nothing under it to draw
    setAccessibleName(tr("Change over the last 10 minutes"));
    Refresh();
}

QColor StripChart::CameraColour(int camera) { return camera == 1 ? QColor(0x1f, 0x6f, 0xd0) : QColor(0xe0, 0x6a, 0x00); }

double StripChart::TopPercent() const {
    double top = 0;
    for (int camera = 1; camera <= 2; ++camera) {
        const CameraState& state = monitor_.Camera(camera);
        top = std::max(top, state.level);
        for (const ShareSample& sample : state.history.Samples()) top = std::max(top, sample.percent);
    }
    // 1, 2, 5, 10, 20, 50, 100: the first that holds everything with a little room above.
    for (const double step : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        if (top * 1.1 <= step) return step;
    }
    return 100.0;
}

void StripChart::Refresh() {
    QStringList parts;
    for (int camera = 1; camera <= 2; ++camera) {
        const CameraState& state = monitor_.Camera(camera);
        parts << tr("camera %1: %2 % changed, level %3 %, %n samples", nullptr, int(state.history.Samples().size()))
                     .arg(camera)
                     .arg(state.percent, 0, 'f', 2)
                     .arg(state.level, 0, 'f', 2);
    }
    const double top = TopPercent();
    setAccessibleDescription(parts.join(QStringLiteral("; ")) + QStringLiteral("; ") + tr("scale 0 to %1 %").arg(top));
    // A tick moves the lines and the time labels; the share scale and the legend move only
    // with the top of the scale.
    if (top != refreshed_top_) {
        refreshed_top_ = top;
        update();
    } else {
        update(Moving());
    }
}

QRect StripChart::Moving() const {
    const QRect plot = Plot();
    return QRect(0, plot.top() - 3, width(), height() - plot.top() + 3);
}

void StripChart::resizeEvent(QResizeEvent* event) {
    backdrop_ = QPixmap();
    QWidget::resizeEvent(event);
}

void StripChart::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::LanguageChange) {
        backdrop_ = QPixmap();
        minute_labels_.clear();
    }
    QWidget::changeEvent(event);
}

QRect StripChart::Plot() const { return QRect(kLeft, kTop, width() - kLeft - kRight, height() - kTop - kBottom); }

int StripChart::YOf(double percent, double top) const {
    const QRectF plot = Plot();
    return qRound(plot.bottom() - plot.height() * std::clamp(percent / top, 0.0, 1.0));
}

void StripChart::DrawBackdrop(double top) {
    // What moves neither with the clock nor with the figures: the frame, the share scale, the
    // titles and the legend. Text costs the raster engine a layout per string, so these are
    // drawn once per size and scale and then copied in as one picture.
    backdrop_ = QPixmap(size());
    backdrop_top_ = top;
    QPainter painter(&backdrop_);
    painter.fillRect(rect(), palette().base());
    const QRectF plot = Plot();
    const QColor ink = palette().text().color();
    const QFontMetrics metrics(font());
    const QPen grid(QColor(kGrid), 0);
    const int left = qRound(plot.left());
    const int right = qRound(plot.left() + plot.width());
    // Grid and share labels: five steps up the side.
    for (int i = 0; i <= 4; ++i) {
        const double value = top * i / 4;
        const int y = YOf(value, top);
        painter.setPen(grid);
        painter.drawLine(QLine(left, y, right, y));
        painter.setPen(ink);
        painter.drawText(QRect(0, y - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter, Percent(value));
    }
    painter.setPen(QPen(ink, 0));
    painter.drawRect(Plot());
    // Axis titles; turned text is drawn from outlines, which the glyph cache does not hold.
    painter.drawText(QRectF(plot.left(), height() - 16, plot.width(), 16), Qt::AlignCenter, tr("Clock time"));
    painter.save();
    painter.translate(4, plot.top() + plot.height());
    painter.rotate(-90);
    painter.drawText(QRectF(0, 0, plot.height(), 16), Qt::AlignCenter, tr("Changed (%)"));
    painter.restore();
    // Legend.
    double x = plot.left();
    for (int camera = 1; camera <= 2; ++camera) {
        const QString name = tr("Camera %1").arg(camera);
        painter.fillRect(QRectF(x, 11, 20, 3), CameraColour(camera));
        painter.setPen(ink);
        painter.drawText(QPointF(x + 26, 16), name);
        x += 26 + metrics.horizontalAdvance(name) + 24;
    }
    painter.setPen(QPen(ink, 0, Qt::DashLine));
    painter.drawLine(QLine(qRound(x), 12, qRound(x) + 20, 12));
    painter.drawLine(QLine(qRound(x), 11, qRound(x) + 20, 11));
    painter.setPen(ink);
    painter.drawText(QPointF(x + 26, 16), tr("event level"));
}

const QPixmap& StripChart::MinuteLabel(std::int64_t minute_ms) {
    // The labels that scroll with the clock: each minute's text laid out and drawn once on the
    // base, while it is on the chart, and then copied in. Drawing text costs the raster engine a
    // blend of each glyph at every paint.
    auto found = minute_labels_.find(minute_ms);
    if (found == minute_labels_.end()) {
        QStaticText text(QString::fromStdString(MinuteText(minute_ms)));
        text.prepare(QTransform(), font());
        const QSize size = text.size().toSize() + QSize(1, 1);
        const qreal ratio = devicePixelRatioF();
        QPixmap label(size * ratio);
        label.setDevicePixelRatio(ratio);
        label.fill(palette().base().color());
        QPainter painter(&label);
        painter.setFont(font());
        painter.setPen(palette().text().color());
        painter.drawStaticText(QPointF(0, 0), text);
        painter.end();
        found = minute_labels_.emplace(minute_ms, label).first;
    }
    return found->second;
}

const QPixmap& StripChart::LevelLine(int camera, int width) {
    // A dashed line costs the raster engine a pattern walk at every paint: it is drawn once,
    // two pixels high, and copied in where the level is.
    QPixmap& line = level_lines_.at(static_cast<std::size_t>(camera - 1));
    if (line.width() != width) {
        QImage image(width, 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(CameraColour(camera), 0, Qt::DashLine));
        painter.drawLine(QLine(0, 1, width - 1, 1));
        painter.drawLine(QLine(0, 0, width - 1, 0));
        painter.end();
        line = QPixmap::fromImage(image);
    }
    return line;
}

void StripChart::paintEvent(QPaintEvent* event) {
    // Every line is one pixel wide on whole pixels and opaque, and none is antialiased: the
    // raster engine draws such lines directly, where blended, stroked or antialiased ones cost
    // it milliseconds a paint, more than the whole tick. Two such lines side by side make a
    // camera's line or level two pixels wide.
    const double top = TopPercent();
    if (backdrop_.isNull() || backdrop_.size() != size() || backdrop_top_ != top) DrawBackdrop(top);
    QPainter painter(this);
    const QRect plot = Plot();
    // Inside the frame the backdrop is the base and the share grid: filled and drawn anew, which
    // writes those pixels once where copying them in would read them as well.
    const QRect inside = plot.adjusted(1, 1, 0, 0);
    for (const QRect& part : event->region().subtracted(inside)) painter.drawPixmap(part.topLeft(), backdrop_, part);
    painter.fillRect(inside, palette().base());
    // Grid lines as rectangles one pixel wide: the raster engine fills a rectangle row by row,
    // where it draws a line of a pen pixel by pixel.
    for (int i = 1; i < 4; ++i) painter.fillRect(QRect(inside.left(), YOf(top * i / 4, top), inside.width(), 1), QColor(kGrid));
    const std::int64_t now = monitor_.NowUnixMs();
    const std::int64_t start = now - ShareHistory::kSpanMs;
    const auto x_of = [&](std::int64_t t) {
        return plot.left() + plot.width() * static_cast<double>(t - start) / static_cast<double>(ShareHistory::kSpanMs);
    };
    const int left = plot.left();
    const int right = plot.left() + plot.width();

    // Time grid and labels at whole minutes, every other label where they would crowd; inside
    // the frame, which the backdrop holds.
    const std::int64_t first_minute = (start / kMinuteMs + 1) * kMinuteMs;
    while (!minute_labels_.empty() && minute_labels_.begin()->first < first_minute) minute_labels_.erase(minute_labels_.begin());
    const int every = plot.width() < 560 ? 2 : 1;
    for (std::int64_t t = first_minute; t <= now; t += kMinuteMs) {
        const int x = qRound(x_of(t));
        painter.fillRect(QRect(x, plot.top() + 1, 1, plot.height() - 1), QColor(kGrid));
        if ((t / kMinuteMs) % every != 0) continue;
        const QPixmap& label = MinuteLabel(t);
        const QSizeF room = label.deviceIndependentSize();
        painter.drawPixmap(QPointF(qRound(x - room.width() / 2), qRound(plot.top() + plot.height() + 2 + (14 - room.height()) / 2)),
                           label);
    }

    painter.setClipRect(plot.adjusted(-1, -2, 1, 1));
    for (int camera = 1; camera <= 2; ++camera) {
        const CameraState& state = monitor_.Camera(camera);
        const QColor colour = CameraColour(camera);
        painter.drawPixmap(left, YOf(state.level, top) - 1, LevelLine(camera, right - left + 1));
        QPolygon line;
        line.reserve(static_cast<qsizetype>(state.history.Samples().size()));
        for (const ShareSample& sample : state.history.Samples()) {
            line << QPoint(qRound(x_of(sample.unix_ms)), YOf(sample.percent, top));
        }
        painter.setPen(QPen(colour, 0));
        painter.drawPolyline(line);
        painter.drawPolyline(line.translated(0, -1));
        if (!line.isEmpty()) painter.fillRect(QRect(line.back() - QPoint(3, 3), QSize(6, 6)), colour);
    }
}

}  // namespace activity
