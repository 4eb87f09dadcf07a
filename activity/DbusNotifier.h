#pragma once
// Desktop notifications through the freedesktop notification service on the session bus.

#include <QDBusConnection>
#include <QObject>

#include "activity/Notifier.h"

namespace activity {

class DbusNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    // The session bus by default; tests hand in a bus of their own.
    explicit DbusNotifier(QDBusConnection bus = QDBusConnection::sessionBus());

    // The call is sent without waiting for its answer; a desktop without the service leaves
    // it unanswered and nothing else happens.
    void NotifyChange(int camera, double percent) override;

private:
    QDBusConnection bus_;
};

}  // namespace activity
