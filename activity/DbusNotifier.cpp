#include "activity/DbusNotifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace activity {

DbusNotifier::DbusNotifier(QDBusConnection bus) : bus_(std::move(bus)) {}

void DbusNotifier::NotifyChange(int camera, double percent) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QString summary = tr("Change on camera %1").arg(camera);
    const QString body = tr("%1 % of the picture changed").arg(percent, 0, 'f', 2);
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the
    // server's default).
    call << QStringLiteral("changecam") << 0u << QStringLiteral("changecam") << summary << body << QStringList()
         << QVariantMap() << -1;
    bus_.send(call);
}

}  // namespace activity
