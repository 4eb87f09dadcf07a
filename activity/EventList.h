#pragma once
// The change events, newest first, each with a thumbnail of its frame and of its mask; a click
// on one shows both larger beside the list.

#include <QWidget>
#include <cstddef>

class QLabel;
class QListView;

namespace activity {

class ActivityMonitor;
class EventRows;

class EventList : public QWidget {
    Q_OBJECT
public:
    EventList(const ActivityMonitor& monitor, QWidget* parent = nullptr);

    // Takes in the events that came since the last call.
    void Refresh();
    QListView* List() const { return list_; }
    const EventRows& Rows() const { return *rows_; }
    QLabel* Large() const { return large_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void LayOutAndScroll();
    void ShowLarge(int row);
    void UseLook();

    const ActivityMonitor& monitor_;
    EventRows* rows_;
    QListView* list_;
    QLabel* large_;
    std::size_t shown_ = 0;  // events taken in so far
    // Before the rows that came since the last layout: the top of the newest row then, and
    // how many rows have come above it.
    static constexpr int kNoRow = -1'000'000;
    int old_top_ = kNoRow;
    int moved_by_ = 0;
};

}  // namespace activity
