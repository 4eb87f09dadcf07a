#pragma once
// The change events, newest first, each with a thumbnail of its frame and of its mask; a click
// on one shows both larger beside the list.

#include <QWidget>
#include <cstddef>

class QLabel;

namespace activity {

class ActivityMonitor;
class EventRows;
class EventStrip;

class EventList : public QWidget {
    Q_OBJECT
public:
    EventList(const ActivityMonitor& monitor, QWidget* parent = nullptr);

    // Takes in the events that came since the last call.
    void Refresh();
    EventStrip* List() const { return list_; }
    const EventRows& Rows() const { return *rows_; }
    QLabel* Large() const { return large_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ShowLarge(int row);
    void UseLook();

    const ActivityMonitor& monitor_;
    EventRows* rows_;
    EventStrip* list_;
    QLabel* large_;
    std::size_t shown_ = 0;  // events taken in so far
};

}  // namespace activity
