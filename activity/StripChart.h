#pragma once
// The share of change of both cameras over the last ten minutes, one line each in its own
// colour, with each camera's event level as a dashed line, on a clock-time axis.

#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "activity/PlotStrip.h"

namespace activity {

class ActivityMonitor;

class StripChart : public QWidget {
    Q_OBJECT
public:
    StripChart(const ActivityMonitor& monitor, QWidget* parent = nullptr);

    // The colours of the cameras' lines, also used for their names elsewhere in the window.
    static QColor CameraColour(int camera);
    // The share that the top of the chart stands for, in percent: a round figure above every
    // value and level shown.
    double TopPercent() const;

    QSize sizeHint() const override { return {720, 220}; }

    // Repaints what the last ticks changed.
    void Refresh();
    // What the chart shows now, in words: its accessible description.
    QString Description() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect Plot() const;
    // What a tick may change at the same scale: the plot and the time labels under it.
    QRect Moving() const;
    // Where the kept plot goes: the frame, a column left of it and two rows above it.
    QRect Window() const;
    int YOf(double percent, double top) const;
    PlotLines Lines() const;
    PlotLook Look() const;
    std::array<double, 2> Levels() const;
    void DrawBackdrop(double top);
    void DrawPlot(QPainter& painter, const QRect& dirty);
    const QPixmap& MinuteLabel(std::int64_t minute_ms);
    const std::vector<std::uint8_t>& Dashes(int width);

    const ActivityMonitor& monitor_;
    QPixmap backdrop_;  // frame, share scale, titles and legend at backdrop_top_
    double backdrop_top_ = 0;
    double refreshed_top_ = -1;  // the scale at the last refresh
    std::array<double, 2> refreshed_levels_{};
    std::int64_t shown_ms_ = 0;  // the clock time that the chart shows: the last refresh's
    PlotStrip plot_;
    std::vector<std::uint8_t> dashes_;  // a dashed level line's pixels, from the frame's left side on
    std::vector<QRect> painted_squares_;  // the newest samples' squares painted since the last refresh, in the window
    std::vector<std::uint32_t> overlay_;  // the pixels laid over the kept plot, one rect at a time
    std::map<std::int64_t, QPixmap> minute_labels_;  // the time labels on the chart now, drawn on the base
};

}  // namespace activity
