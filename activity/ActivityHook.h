#pragma once
// The activity feature beside the main window: it watches the detection ticks, and opens its
// window from a context menu on either view and from Ctrl+Shift+A in the main window. The main
// window's own controls, texts and timing stay as they are.

#include <QPointer>
#include <array>
#include <memory>
#include <vector>

#include "activity/ActivityMonitor.h"
#include "activity/EventPictures.h"

#include <QMenu>
#include <QShortcut>
#include <QSlider>

namespace activity {

class ActivityWindow;
class DbusNotifier;
class FolderChooser;

class ActivityHook {
public:
    static constexpr const char* kShortcut = "Ctrl+Shift+A";

    // views: the main window's two views; sliders: their threshold sliders.
    ActivityHook(const platform::TimerHost& timers, QWidget* main_window, std::array<QWidget*, 2> views,
                 std::array<QSlider*, 2> sliders);
    ~ActivityHook();
    ActivityHook(const ActivityHook&) = delete;
    ActivityHook& operator=(const ActivityHook&) = delete;

    TickObserver& Observer() { return monitor_; }
    ActivityMonitor& Monitor() { return monitor_; }
    EventPictures& Pictures() { return pictures_; }

    // Shows the window, made at its first opening, and brings it to the front.
    void Open();
    // Null until the first opening.
    ActivityWindow* Window() const { return window_.get(); }
    // The views' context menu, as it was last shown; null before.
    QMenu* ContextMenu() const { return menu_.data(); }
    // Tests choose folders without a dialog, and notify on a bus of their own; both before the
    // window first opens.
    void UseFolderChooser(std::unique_ptr<FolderChooser> chooser);
    void UseNotifier(std::unique_ptr<Notifier> notifier);

private:
    void ShowMenu(QWidget* view, const QPoint& at);
    Notifier& NotifierInUse();

    EventPictures pictures_;
    std::unique_ptr<Notifier> notifier_;
    std::unique_ptr<FolderChooser> chooser_;
    QPointer<QWidget> main_window_;
    ActivityMonitor monitor_;
    std::unique_ptr<ActivityWindow> window_;
    std::array<QPointer<QSlider>, 2> sliders_;
    QPointer<QMenu> menu_;
    QPointer<QShortcut> shortcut_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace activity
