#include "activity/StripChart.h"

#include <QAccessible>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>

#include "activity/ActivityMonitor.h"
#include "activity/StripChartAccessible.h"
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
    InstallStripChartAccessible();  // before anything asks for the chart's interface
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

QString StripChart::Description() const {
    QStringList parts;
    for (int camera = 1; camera <= 2; ++camera) {
        const CameraState& state = monitor_.Camera(camera);
        parts << tr("camera %1: %2 % changed, level %3 %, %n samples", nullptr, int(state.history.Samples().size()))
                     .arg(camera)
                     .arg(state.percent, 0, 'f', 2)
                     .arg(state.level, 0, 'f', 2);
    }
    return parts.join(QStringLiteral("; ")) + QStringLiteral("; ") + tr("scale 0 to %1 %").arg(TopPercent());
}

void StripChart::Refresh() {
    // The description is made when a screen reader asks for it (StripChartAccessible); one
    // listening is told that it changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
    const double top = TopPercent();
    shown_ms_ = monitor_.NowUnixMs();
    // A tick moves the lines and the time labels; the share scale and the legend move only
    // with the top of the scale. The kept plot is brought to the tick here, so that only the
    // columns it changed are repainted.
    if (top != refreshed_top_) {
        refreshed_top_ = top;
        update();
        return;
    }
    const QRect window = Window();
    if (plot_.Empty() || !(plot_.Scale() == PlotScale{Plot().width(), Plot().height(), top})) {
        update(Moving());
        return;
    }
    const ColumnSpan changed = plot_.Advance(shown_ms_, Lines());
    if (Levels() != refreshed_levels_) {
        refreshed_levels_ = Levels();
        update(window);
    }
    if (changed.from == 0) {
        // Scrolled: the whole plot and the time labels under it, as one rect.
        update(QRect(0, window.top(), width(), height() - window.top()));
        painted_squares_.clear();
    } else if (changed.from <= changed.to) {
        // The newest segments, on the rows that the lines were or now are on, and the newest
        // samples' squares where they were painted and where they go now.
        QRect rect;
        if (changed.top <= changed.bottom) {
            rect = QRect(changed.from, changed.top, changed.to - changed.from + 1, changed.bottom - changed.top + 1);
        }
        const PlotStrip::Overlay overlay = plot_.OverlayFor(Levels(), Lines(), dashes_);
        for (std::size_t camera = 0; camera < 2; ++camera) {
            if (overlay.square[camera]) rect |= QRect(overlay.square_column[camera], overlay.square_row[camera], 6, 6);
        }
        for (const QRect& square : painted_squares_) rect |= square;
        update((rect & QRect(0, 0, plot_.Width(), plot_.Height())).translated(window.topLeft()));
        painted_squares_.clear();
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

QRect StripChart::Window() const { return Plot().adjusted(-1, -2, 1, 1); }

PlotLines StripChart::Lines() const { return {&monitor_.Camera(1).history.Samples(), &monitor_.Camera(2).history.Samples()}; }

std::array<double, 2> StripChart::Levels() const { return {monitor_.Camera(1).level, monitor_.Camera(2).level}; }

PlotLook StripChart::Look() const {
    return {palette().base().color().rgb(), QColor(kGrid).rgb(), palette().text().color().rgb(),
            {CameraColour(1).rgb(), CameraColour(2).rgb()}};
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

const std::vector<std::uint8_t>& StripChart::Dashes(int width) {
    // The pen's own dash pattern, read once per width from a line it drew.
    if (dashes_.size() != static_cast<std::size_t>(width)) {
        QImage image(width, 1, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 0, Qt::DashLine));
        painter.drawLine(QLine(0, 0, width - 1, 0));
        painter.end();
        dashes_.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) dashes_[static_cast<std::size_t>(x)] = qAlpha(image.pixel(x, 0)) != 0;
    }
    return dashes_;
}

void StripChart::paintEvent(QPaintEvent* event) {
    // Every line is one pixel wide on whole pixels and opaque, and none is antialiased. Two such
    // lines side by side make a camera's line or level two pixels wide.
    const double top = TopPercent();
    if (backdrop_.isNull() || backdrop_.size() != size() || backdrop_top_ != top) DrawBackdrop(top);
    const PlotScale scale{Plot().width(), Plot().height(), top};
    if (plot_.Empty() || !(plot_.Scale() == scale) || !(plot_.Look() == Look())) {
        plot_.Reset(scale, Look(), shown_ms_, Lines());
        refreshed_levels_ = Levels();
    }
    QPainter painter(this);
    const QRect window = Window();
    for (const QRect& part : event->region().subtracted(window)) painter.drawPixmap(part.topLeft(), backdrop_, part);
    const QRect plot = Plot();

    // Time labels at whole minutes, every other one where they would crowd, under the frame.
    // The plot's window starts up to a step before the ten minutes do: from the minute before
    // them, those in the window, which changes only when the plot scrolls.
    const std::int64_t start = shown_ms_ - ShareHistory::kSpanMs;
    const std::int64_t first_minute = (start / kMinuteMs) * kMinuteMs;
    while (!minute_labels_.empty() && minute_labels_.begin()->first < first_minute) minute_labels_.erase(minute_labels_.begin());
    const QRect labels(0, window.bottom() + 1, width(), height() - window.bottom() - 1);
    if (event->rect().intersects(labels)) {
        // Every minute line in the plot has its time, those of the columns ahead of now in the
        // step the plot scrolls by too: the labels then move only when the plot scrolls.
        const int every = plot.width() < 560 ? 2 : 1;
        for (std::int64_t t = (first_minute / kMinuteMs + every - 1) / every * every * kMinuteMs;
             plot_.WindowColumn(t) < plot_.Width(); t += every * kMinuteMs) {
            if (plot_.WindowColumn(t) < 0) continue;
            const QPixmap& label = MinuteLabel(t);
            const QSizeF room = label.deviceIndependentSize();
            const int x = window.left() + static_cast<int>(plot_.WindowColumn(t));
            painter.drawPixmap(QPointF(qRound(x - room.width() / 2), qRound(plot.top() + plot.height() + 2 + (14 - room.height()) / 2)),
                               label);
        }
    }
    if (event->rect().intersects(window)) DrawPlot(painter, event->rect() & window);
}

void StripChart::DrawPlot(QPainter& painter, const QRect& dirty) {
    // The kept plot copied in: the ring's two parts side by side.
    const QRect window = Window();
    const int width = plot_.Width();
    const int start = plot_.RingStart();
    const QImage ring(reinterpret_cast<const uchar*>(plot_.Pixels()), width, plot_.Height(), width * 4, QImage::Format_RGB32);
    const QRect in = dirty.translated(-window.topLeft());
    const auto copy = [&](int at, int from, int columns) {
        const QRect part = QRect(at, 0, columns, plot_.Height()) & in;
        if (!part.isEmpty()) painter.drawImage(window.topLeft() + part.topLeft(), ring, part.translated(from - at, 0));
    };
    copy(0, start, width - start);
    copy(width - start, 0, start);
    // Over it what stays in place: the frame's sides, the level lines and the newest squares.
    const PlotStrip::Overlay overlay = plot_.OverlayFor(Levels(), Lines(), Dashes(width - 1));
    std::vector<QRect> over{QRect(0, 0, 2, plot_.Height()), QRect(width - 1, 0, 1, plot_.Height())};
    for (std::size_t camera = 0; camera < 2; ++camera) {
        over.emplace_back(0, overlay.level_rows[camera] - 1, width, 2);
        if (overlay.square[camera]) {
            over.emplace_back(overlay.square_column[camera], overlay.square_row[camera], 6, 6);
            // Where it is on the screen now, to be painted over when it moves.
            const QRect painted = over.back() & in;
            if (!painted.isEmpty() && std::find(painted_squares_.begin(), painted_squares_.end(), painted) == painted_squares_.end()) {
                painted_squares_.push_back(painted);
            }
        }
    }
    for (std::size_t i = 0; i < over.size(); ++i) {
        const QRect& rect = over[i];
        if (std::find(over.begin(), over.begin() + static_cast<std::ptrdiff_t>(i), rect) != over.begin() + static_cast<std::ptrdiff_t>(i)) {
            continue;  // both levels on the same rows
        }
        const QRect part = rect & in & QRect(0, 0, width, plot_.Height());
        if (part.isEmpty()) continue;
        overlay_.resize(static_cast<std::size_t>(part.width()) * static_cast<std::size_t>(part.height()));
        plot_.Compose(overlay, part.x(), part.y(), part.width(), part.height(), overlay_.data());
        const QImage pixels(reinterpret_cast<const uchar*>(overlay_.data()), part.width(), part.height(), part.width() * 4,
                            QImage::Format_RGB32);
        painter.drawImage(window.topLeft() + part.topLeft(), pixels);
    }
}

}  // namespace activity
