#include "activity/StripChart.h"

#include <QPainter>
#include <QPainterPath>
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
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

    // Grid and share labels: five steps up the side.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    for (int i = 0; i <= 4; ++i) {
        const double value = top * i / 4;
        const double y = y_of(value);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(ink);
        const QString label = Percent(value);
        painter.drawText(QRectF(0, y - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter, label);
        painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
    }
    // Time labels at whole minutes, every other one where they would crowd.
    const std::int64_t first_minute = (start / kMinuteMs + 1) * kMinuteMs;
    const int every = plot.width() < 560 ? 2 : 1;
    for (std::int64_t t = first_minute; t <= now; t += kMinuteMs) {
        const double x = x_of(t);
        painter.setPen(QPen(QColor(0, 0, 0, 40), 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        if ((t / kMinuteMs) % every != 0) continue;
        painter.setPen(ink);
        painter.drawText(QRectF(x - 30, plot.bottom() + 2, 60, 14), Qt::AlignCenter,
                         QString::fromStdString(MinuteText(t)));
    }
    painter.setPen(QPen(ink, 1));
    painter.drawRect(plot);
    // Axis titles.
    painter.drawText(QRectF(plot.left(), height() - 16, plot.width(), 16), Qt::AlignCenter, tr("Clock time"));
    painter.save();
    painter.translate(12, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -8, plot.height(), 16), Qt::AlignCenter, tr("Changed (%)"));
    painter.restore();

    painter.setClipRect(plot.adjusted(-1, -1, 1, 1));
    for (int camera = 1; camera <= 2; ++camera) {
        const CameraState& state = monitor_.Camera(camera);
        const QColor colour = CameraColour(camera);
        painter.setPen(QPen(colour, 1.5, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), y_of(state.level)), QPointF(plot.right(), y_of(state.level)));
        QPainterPath line;
        bool first = true;
        for (const ShareSample& sample : state.history.Samples()) {
            const QPointF point(x_of(sample.unix_ms), y_of(sample.percent));
            if (first) line.moveTo(point);
            else line.lineTo(point);
            first = false;
        }
        painter.setPen(QPen(colour, 2.5));
        painter.drawPath(line);
        if (!state.history.Samples().empty()) {
            painter.setBrush(colour);
            const ShareSample& last = state.history.Samples().back();
            painter.drawEllipse(QPointF(x_of(last.unix_ms), y_of(last.percent)), 3, 3);
            painter.setBrush(Qt::NoBrush);
        }
    }
    painter.setClipping(false);

    // Legend.
    double x = plot.left();
    for (int camera = 1; camera <= 2; ++camera) {
        const QString name = tr("Camera %1").arg(camera);
        painter.setPen(QPen(CameraColour(camera), 3));
        painter.drawLine(QPointF(x, 12), QPointF(x + 20, 12));
        painter.setPen(ink);
        painter.drawText(QPointF(x + 26, 16), name);
        x += 26 + metrics.horizontalAdvance(name) + 24;
    }
    painter.setPen(QPen(ink, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(x, 12), QPointF(x + 20, 12));
    painter.setPen(ink);
    painter.drawText(QPointF(x + 26, 16), tr("event level"));
}

}  // namespace activity
