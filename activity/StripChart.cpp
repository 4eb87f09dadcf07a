#include "activity/StripChart.h"

#include <QPainter>
#include <QPolygon>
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
        parts << tr("camera %1: %2 % changed, level %3 %, %4 samples")
                     .arg(camera)
                     .arg(state.percent, 0, 'f', 2)
                     .arg(state.level, 0, 'f', 2)
                     .arg(state.history.Samples().size());
    }
    setAccessibleDescription(parts.join(QStringLiteral("; ")) + QStringLiteral("; ") +
                             tr("scale 0 to %1 %").arg(TopPercent()));
    update();
}

void StripChart::paintEvent(QPaintEvent*) {
    // Every line is one pixel wide on whole pixels and opaque, and none is antialiased: the
    // raster engine draws such lines directly, where blended, stroked or antialiased ones cost
    // it milliseconds a paint, more than the whole tick. Two such lines side by side make a
    // camera's line or level two pixels wide.
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QRectF plot(kLeft, kTop, width() - kLeft - kRight, height() - kTop - kBottom);
    const double top = TopPercent();
    const std::int64_t now = monitor_.NowUnixMs();
    const std::int64_t start = now - ShareHistory::kSpanMs;
    const auto x_of = [&](std::int64_t t) {
        return plot.left() + plot.width() * static_cast<double>(t - start) / static_cast<double>(ShareHistory::kSpanMs);
    };
    const auto y_of = [&](double percent) { return plot.bottom() - plot.height() * std::clamp(percent / top, 0.0, 1.0); };
    const QColor ink = palette().text().color();
    const QFontMetrics metrics(font());

    const QPen grid(QColor(0xdc, 0xdc, 0xdc), 0);
    const int left = qRound(plot.left());
    const int right = qRound(plot.right());
    // Grid and share labels: five steps up the side.
    for (int i = 0; i <= 4; ++i) {
        const double value = top * i / 4;
        const int y = qRound(y_of(value));
        painter.setPen(grid);
        painter.drawLine(QLine(left, y, right, y));
        painter.setPen(ink);
        painter.drawText(QRect(0, y - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter, Percent(value));
    }
    // Time labels at whole minutes, every other one where they would crowd.
    const std::int64_t first_minute = (start / kMinuteMs + 1) * kMinuteMs;
    const int every = plot.width() < 560 ? 2 : 1;
    for (std::int64_t t = first_minute; t <= now; t += kMinuteMs) {
        const int x = qRound(x_of(t));
        painter.setPen(grid);
        painter.drawLine(QLine(x, qRound(plot.top()), x, qRound(plot.bottom())));
        if ((t / kMinuteMs) % every != 0) continue;
        painter.setPen(ink);
        painter.drawText(QRectF(x - 30, plot.bottom() + 2, 60, 14), Qt::AlignCenter,
                         QString::fromStdString(MinuteText(t)));
    }
    painter.setPen(QPen(ink, 0));
    painter.drawRect(plot.toRect());
    // Axis titles.
    painter.drawText(QRectF(plot.left(), height() - 16, plot.width(), 16), Qt::AlignCenter, tr("Clock time"));
    // Turned text is drawn from outlines, without the glyph cache: drawn once, then kept.
    if (side_title_.isNull() || side_title_.height() != qRound(plot.height())) {
        QImage title(16, qRound(plot.height()), QImage::Format_ARGB32_Premultiplied);
        title.fill(Qt::transparent);
        QPainter turned(&title);
        turned.setPen(ink);
        turned.setFont(font());
        turned.translate(0, title.height());
        turned.rotate(-90);
        turned.drawText(QRect(0, 0, title.height(), 16), Qt::AlignCenter, tr("Changed (%)"));
        side_title_ = QPixmap::fromImage(title);
    }
    painter.drawPixmap(4, qRound(plot.top()), side_title_);

    painter.setClipRect(plot.toRect().adjusted(-1, -2, 1, 1));
    for (int camera = 1; camera <= 2; ++camera) {
        const CameraState& state = monitor_.Camera(camera);
        const QColor colour = CameraColour(camera);
        painter.setPen(QPen(colour, 0, Qt::DashLine));
        const int level = qRound(y_of(state.level));
        painter.drawLine(QLine(left, level, right, level));
        painter.drawLine(QLine(left, level - 1, right, level - 1));
        QPolygon line;
        line.reserve(static_cast<qsizetype>(state.history.Samples().size()));
        for (const ShareSample& sample : state.history.Samples()) {
            line << QPoint(qRound(x_of(sample.unix_ms)), qRound(y_of(sample.percent)));
        }
        painter.setPen(QPen(colour, 0));
        painter.drawPolyline(line);
        painter.drawPolyline(line.translated(0, -1));
        if (!line.isEmpty()) painter.fillRect(QRect(line.back() - QPoint(3, 3), QSize(6, 6)), colour);
    }
    painter.setClipping(false);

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

}  // namespace activity
