#pragma once
// The chart as a screen reader sees it: its description is made from the monitor when it is
// asked for, not written into the widget at every tick, where nobody may read it.

namespace activity {

// Puts the chart's accessible interface in place of the plain widget's; once a process.
void InstallStripChartAccessible();

}  // namespace activity
