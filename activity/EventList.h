#pragma once
// The change events, newest first, each with a thumbnail of its frame and of its mask; a click
// on one shows both larger beside the list.

#include <QSize>
#include <QWidget>
#include <cstddef>

class QLabel;
class QListWidget;

namespace activity {

class ActivityMonitor;

class EventList : public QWidget {
    Q_OBJECT
public:
    EventList(const ActivityMonitor& monitor, QWidget* parent = nullptr);

    // Takes in the events that came since the last call.
    void Refresh();
    QListWidget* List() const { return list_; }
    QLabel* Large() const { return large_; }

private:
    void ShowLarge(int row);

    const ActivityMonitor& monitor_;
    QListWidget* list_;
    QLabel* large_;
    std::size_t shown_ = 0;  // events taken in so far
    QSize row_size_;         // of the first row laid out
};

}  // namespace activity
