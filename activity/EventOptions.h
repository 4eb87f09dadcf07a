#pragma once
// What is done with change events beyond the list: their pictures kept in a folder, desktop
// notifications. Both off until the user turns them on.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace activity {

class ActivityMonitor;
class FolderChooser;

class EventOptions : public QWidget {
    Q_OBJECT
public:
    EventOptions(ActivityMonitor& monitor, FolderChooser& chooser, QWidget* parent = nullptr);

    // Says how many pictures were kept, or why the last one was not.
    void RefreshStatus();

    QCheckBox* Keep() const { return keep_; }
    QLineEdit* Folder() const { return folder_; }
    QPushButton* Choose() const { return choose_; }
    QLabel* Status() const { return status_; }
    QCheckBox* Notify() const { return notify_; }

private:
    ActivityMonitor& monitor_;
    FolderChooser& chooser_;
    QCheckBox* keep_;
    QLineEdit* folder_;
    QPushButton* choose_;
    QLabel* status_;
    QCheckBox* notify_;
};

}  // namespace activity
