#pragma once
// The share of change of both cameras over the last ten minutes, one line each in its own
// colour, with each camera's event level as a dashed line, on a clock-time axis.

#include <QPixmap>
#include <QWidget>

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

    // Repaints, and says in the accessible description what the chart shows now.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ActivityMonitor& monitor_;
    QPixmap side_title_;
};

}  // namespace activity
