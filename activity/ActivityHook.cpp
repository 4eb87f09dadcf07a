#include "activity/ActivityHook.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QSlider>
#include <QWidget>

#include "activity/ActivityWindow.h"
#include "activity/DbusNotifier.h"
#include "activity/FolderChooser.h"

namespace activity {

ActivityHook::ActivityHook(const platform::TimerHost& timers, QWidget* main_window, std::array<QWidget*, 2> views,
                           std::array<QSlider*, 2> sliders)
    : chooser_(std::make_unique<QtFolderChooser>()),
      main_window_(main_window),
      monitor_(ClockTime::FromSystemClock(timers), pictures_, [this]() -> Notifier& { return NotifierInUse(); }) {
    for (std::size_t i = 0; i < 2; ++i) {
        QWidget* view = views[i];
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connections_.push_back(QObject::connect(view, &QWidget::customContextMenuRequested, view,
                                                [this, view](const QPoint& at) { ShowMenu(view, at); }));
        sliders_[i] = sliders[i];
        const int camera = static_cast<int>(i) + 1;
        // Qt's own signal: the slider's change handler of the main window stays its own.
        connections_.push_back(QObject::connect(sliders[i], &QSlider::valueChanged, sliders[i], [this, camera](int value) {
            if (window_) window_->ThresholdMoved(camera, value);
        }));
    }
    shortcut_ = new QShortcut(QKeySequence(QString::fromLatin1(kShortcut)), main_window);
    shortcut_->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut_, &QShortcut::activated, shortcut_, [this] { Open(); });
    // A closed window is brought up to date when it opens again.
    monitor_.OnTick = [this](int camera, const platform::TBitmap& mask) {
        if (window_ && window_->isVisible()) window_->TickTaken(camera, &mask);
    };
}

ActivityHook::~ActivityHook() {
    // The main window's views, sliders and shortcut may outlive the hook by a moment.
    for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
    delete shortcut_;
    monitor_.OnTick = nullptr;
    window_.reset();
    delete menu_;
}

void ActivityHook::Open() {
    if (!window_) {
        window_ = std::make_unique<ActivityWindow>(monitor_, *chooser_);
        // Beside the main window, not over it: both are meant to be watched at once.
        if (main_window_) window_->move(main_window_->frameGeometry().topRight() + QPoint(8, 0));
    }
    for (int camera = 1; camera <= 2; ++camera) {
        window_->TickTaken(camera);
        const QSlider* slider = sliders_[static_cast<std::size_t>(camera - 1)];
        if (slider) window_->ThresholdMoved(camera, slider->value());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void ActivityHook::ShowMenu(QWidget* view, const QPoint& at) {
    delete menu_;
    menu_ = new QMenu(view);
    QAction* open = menu_->addAction(QCoreApplication::translate("ActivityHook", "Activity…") + QLatin1Char('\t') + QString::fromLatin1(kShortcut));
    open->setObjectName(QStringLiteral("OpenActivity"));
    QObject::connect(open, &QAction::triggered, view, [this] { Open(); });
    menu_->popup(view->mapToGlobal(at));
}

void ActivityHook::UseFolderChooser(std::unique_ptr<FolderChooser> chooser) { chooser_ = std::move(chooser); }
void ActivityHook::UseNotifier(std::unique_ptr<Notifier> notifier) { notifier_ = std::move(notifier); }

Notifier& ActivityHook::NotifierInUse() {
    if (!notifier_) notifier_ = std::make_unique<DbusNotifier>();
    return *notifier_;
}

}  // namespace activity
