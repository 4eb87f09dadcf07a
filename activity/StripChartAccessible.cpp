/*
 * Registers a Qt accessibility factory that answers only for the strip chart's class name and
 * returns null for others, leaving those to Qt's other factories. The interface it makes asks the
 * chart for its description at each query.
 */
#include "activity/StripChartAccessible.h"

#include <QAccessibleWidget>

#include "activity/StripChart.h"

namespace activity {
namespace {

class StripChartAccessible : public QAccessibleWidget {
public:
    explicit StripChartAccessible(StripChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description) return static_cast<const StripChart*>(widget())->Description();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* ForStripChart(const QString& class_name, QObject* object) {
    // This name check is what makes the static_cast below valid, so the two must name the same
    // class.
    if (class_name != QLatin1String(StripChart::staticMetaObject.className()) || !object || !object->isWidgetType()) {
        return nullptr;
    }
    return new StripChartAccessible(static_cast<StripChart*>(object));
}

}  // namespace

void InstallStripChartAccessible() {
    // Qt keeps a list of factories for the whole process: this one goes on it once.
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(ForStripChart), true);
}

}  // namespace activity
