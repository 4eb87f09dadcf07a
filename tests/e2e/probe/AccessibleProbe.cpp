// Reads a running program's window the way a screen reader does, over AT-SPI: every object's
// accessible name and description, one line each as "name<TAB>description", depth first.
// The end-to-end runs check through it what the activity window says. It also presses a button
// as a screen reader's user does, where no keys or pointer can be sent (a Wayland compositor
// takes input from its own devices only).
//
//   accessible_probe [APPLICATION_NAME]          only the objects of that application
//   accessible_probe --showing [APPLICATION_NAME]
//                                                only the objects on screen now (a closed
//                                                dialog stays on the bus, hidden)
//   accessible_probe --press NAME [APPLICATION_NAME]
//                                                the first object on screen of that name (spaces
//                                                at its ends aside) that can act, its first action
//                                                done; exits 1 when there is none
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>
#include <QStringList>
#include <cstdio>

namespace {

struct ObjectRef {
    QString service;
    QDBusObjectPath path;
};

const QDBusArgument& operator>>(const QDBusArgument& in, ObjectRef& ref) {
    in.beginStructure();
    in >> ref.service >> ref.path;
    in.endStructure();
    return in;
}
QDBusArgument& operator<<(QDBusArgument& out, const ObjectRef& ref) {
    out.beginStructure();
    out << ref.service << ref.path;
    out.endStructure();
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(ObjectRef)

namespace {

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

QString Property(QDBusConnection& bus, const ObjectRef& ref, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(ref.service, ref.path.path(),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kAccessible << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant().toString();
}

QList<ObjectRef> Children(QDBusConnection& bus, const ObjectRef& ref) {
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path.path(), kAccessible,
                                                       QStringLiteral("GetChildren"));
    const QDBusReply<QList<ObjectRef>> reply = bus.call(call, QDBus::Block, 3000);
    return reply.isValid() ? reply.value() : QList<ObjectRef>{};
}

QString OneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' ')); }

// AT-SPI's "showing" state: the object and all around it are shown, which a hidden dialog's
// buttons are not.
bool Showing(QDBusConnection& bus, const ObjectRef& ref) {
    constexpr uint kStateShowing = 25;
    QDBusMessage call = QDBusMessage::createMethodCall(ref.service, ref.path.path(), kAccessible,
                                                       QStringLiteral("GetState"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    QList<uint> words;
    reply.arguments().at(0).value<QDBusArgument>() >> words;
    return !words.isEmpty() && (words.first() & (1U << kStateShowing)) != 0;
}

// The first object at or under ref named `name`, on screen, that answers DoAction; true once
// it has.
bool Press(QDBusConnection& bus, const ObjectRef& ref, const QString& name, int depth, int& left) {
    if (depth > 40 || left-- <= 0) return false;
    if (Property(bus, ref, QStringLiteral("Name")).trimmed() == name && Showing(bus, ref)) {
        QDBusMessage act = QDBusMessage::createMethodCall(ref.service, ref.path.path(), QStringLiteral("org.a11y.atspi.Action"),
                                                          QStringLiteral("DoAction"));
        act << 0;
        // A button that opens a modal dialog may answer only once the dialog has shown.
        const QDBusMessage reply = bus.call(act, QDBus::Block, 10000);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
        if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply")) return true;
    }
    for (const ObjectRef& child : Children(bus, ref)) {
        if (Press(bus, child, name, depth + 1, left)) return true;
    }
    return false;
}

void Walk(QDBusConnection& bus, const ObjectRef& ref, bool showing_only, int depth, int& left) {
    if (depth > 40 || left-- <= 0) return;
    const QString name = Property(bus, ref, QStringLiteral("Name"));
    const QString description = Property(bus, ref, QStringLiteral("Description"));
    if ((!name.isEmpty() || !description.isEmpty()) && (!showing_only || Showing(bus, ref))) {
        std::printf("%s\t%s\n", OneLine(name).toUtf8().constData(), OneLine(description).toUtf8().constData());
    }
    for (const ObjectRef& child : Children(bus, ref)) Walk(bus, child, showing_only, depth + 1, left);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<ObjectRef>();
    qDBusRegisterMetaType<QList<ObjectRef>>();
    QStringList args = app.arguments().mid(1);
    QString press;
    if (!args.isEmpty() && args.first() == QStringLiteral("--press")) {
        if (args.size() < 2) {
            std::fprintf(stderr, "accessible_probe: --press needs a name\n");
            return 2;
        }
        press = args.at(1).trimmed();
        args = args.mid(2);
    }
    const bool showing_only = press.isEmpty() && !args.isEmpty() && args.first() == QStringLiteral("--showing");
    if (showing_only) args = args.mid(1);
    const QString only = args.isEmpty() ? QString() : args.first();

    QDBusConnection session = QDBusConnection::sessionBus();
    const QDBusReply<QString> address = session.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    if (!address.isValid()) {
        std::fprintf(stderr, "accessible_probe: no accessibility bus: %s\n", address.error().message().toUtf8().constData());
        return 2;
    }
    QDBusConnection bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fprintf(stderr, "accessible_probe: cannot reach the accessibility bus\n");
        return 2;
    }
    const ObjectRef root{QStringLiteral("org.a11y.atspi.Registry"), QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    int left = 20000;
    for (const ObjectRef& application : Children(bus, root)) {
        if (!only.isEmpty() && Property(bus, application, QStringLiteral("Name")) != only) continue;
        if (press.isEmpty()) {
            Walk(bus, application, showing_only, 0, left);
        } else if (Press(bus, application, press, 0, left)) {
            return 0;
        }
    }
    if (!press.isEmpty()) {
        std::fprintf(stderr, "accessible_probe: nothing named '%s' can be pressed\n", press.toUtf8().constData());
        return 1;
    }
    return 0;
}
