// Desktop notifications over D-Bus, against a notification service of our own on a private
// session bus that the test starts: what arrives, and no more than one per camera in 10 s.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QVariantMap>

#include "activity/ActivityMonitor.h"
#include "activity/DbusNotifier.h"
#include "platform/core/VirtualTimerHost.h"
#include "platform/language/Language.h"

namespace {

// One call of Notify as the service got it. Only the three texts the tests compare are kept; the
// other arguments are dropped.
struct Received {
    QString app;
    QString summary;
    QString body;
};

// The freedesktop notification service, as far as a sender sees it.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::vector<Received> received;

public slots:
    // The parameter types and their order make up the D-Bus signature that callers' messages are
    // matched against, so the unused ones must stay, unnamed. The slot runs from the event loop of
    // the test's own thread, so nothing is recorded until a test processes events.
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        received.push_back({app, summary, body});
        // The size after the push serves as the notification's id: 1 for the first, 2 for the
        // second, so it is not 0, which the protocol keeps from being an id.
        return static_cast<uint>(received.size());
    }
};

// Gives each test its own daemon with two connections to it, one for the service and one for the
// sender, so that messages really cross a bus and the desktop's own notification service is not
// involved.
class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        // Without forking, the daemon stays the very process that daemon_ started, so TearDown can
        // end it. Its address goes to descriptor 1, standard output, where SetUp reads it.
        daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                              QStringLiteral("--print-address=1")});
        daemon_.start();
        ASSERT_TRUE(daemon_.waitForStarted(5000)) << "dbus-daemon did not start (scripts/setup.sh installs it)";
        // Output can come in pieces, so this waits for a whole line. If none comes in 5 s, the
        // read below gives an empty address and the assertion after it stops the set-up.
        QDeadlineTimer deadline(5000);
        while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty()) << "dbus-daemon gave no address";
        // Qt keeps connections by name for the whole process, and asking for a name in use returns
        // the connection already there. The two different names are what make service and client
        // separate.
        service_bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("service")));
        ASSERT_TRUE(service_bus_->isConnected());
        ASSERT_TRUE(service_bus_->registerService(QStringLiteral("org.freedesktop.Notifications")));
        // Notify is reachable over the bus only because slots are exported here; the interface
        // name comes from the class info of the service.
        ASSERT_TRUE(service_bus_->registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                                 QDBusConnection::ExportAllSlots));
        client_bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("client")));
        ASSERT_TRUE(client_bus_->isConnected());
    }
    void TearDown() override {
        // Qt closes a named connection only when no QDBusConnection object refers to it any more,
        // so these copies go before the disconnects. Both connections are closed before the daemon
        // ends, and their names are free for the next test.
        client_bus_.reset();
        service_bus_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        daemon_.terminate();
        daemon_.waitForFinished(3000);
    }
    // Runs the event loop until `count` notifications have come, 5 s at most.
    void WaitFor(std::size_t count) {
        QElapsedTimer waited;
        waited.start();
        // Running out of time is not a failure here: the loop just ends, and the caller's check of
        // the count reports it.
        while (service.received.size() < count && waited.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    }

    NotificationService service;
    std::unique_ptr<QDBusConnection> client_bus_;

private:
    QProcess daemon_;
    QString address_;
    std::unique_ptr<QDBusConnection> service_bus_;
};

// The share is rounded to two decimals, 3.456 to 3.46, and the camera number appears as it was
// passed.
TEST_F(PrivateBus, AChangeArrivesAsADesktopNotification) {
    activity::DbusNotifier notifier(*client_bus_);
    notifier.NotifyChange(2, 3.456);
    WaitFor(1);
    // Stops the test here if nothing came, since the lines below index the first element.
    ASSERT_EQ(service.received.size(), 1u);
    EXPECT_EQ(service.received[0].app, QStringLiteral("changecam"));
    EXPECT_EQ(service.received[0].summary, QStringLiteral("Change on camera 2"));
    EXPECT_EQ(service.received[0].body, QStringLiteral("3.46 % of the picture changed"));
}

// Said in the user's language, the share with its figures as in the window.
TEST_F(PrivateBus, TheNotificationSpeaksTraditionalChineseOrEnglishAsTheLocaleAsks) {
    struct LocaleRow {
        QLocale locale;
        QString summary;
        QString body;
    };
    const LocaleRow rows[] = {
        {QLocale(QStringLiteral("zh_TW")), QStringLiteral("攝影機 2 有變化"), QStringLiteral("畫面有 3.46 % 變化")},
        {QLocale::c(), QStringLiteral("Change on camera 2"), QStringLiteral("3.46 % of the picture changed")},
    };
    // One notifier serves both rows, so the language has to be looked up when a change is
    // notified, not when the notifier is made.
    activity::DbusNotifier notifier(*client_bus_);
    for (const LocaleRow& row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        // Lives for one pass of the loop, so each row's translation is gone before the next one is
        // made.
        platform::Translation translation(*QCoreApplication::instance(), row.locale);
        ASSERT_TRUE(translation.Loaded());
        // The service keeps what earlier rows sent, so the count is relative: the second row
        // starts at 1 and waits for 2.
        const std::size_t before = service.received.size();
        notifier.NotifyChange(2, 3.456);
        WaitFor(before + 1);
        ASSERT_EQ(service.received.size(), before + 1);
        EXPECT_EQ(service.received.back().summary.toStdString(), row.summary.toStdString());
        EXPECT_EQ(service.received.back().body.toStdString(), row.body.toStdString());
    }
}

// Events fall at seconds 0 to 14 on both cameras. With one notification per camera in ten seconds,
// those at 0 and 10 get through, which makes two for each camera.
TEST_F(PrivateBus, EventsEverySecondNotifyOncePerCameraInTenSeconds) {
    platform::VirtualTimerHost timers;
    activity::EventPictures pictures;
    activity::DbusNotifier notifier(*client_bus_);
    activity::ActivityMonitor monitor(activity::ClockTime(timers, 0), pictures,
                                      [&]() -> activity::Notifier& { return notifier; });
    monitor.Settings().notify = true;
    platform::TBitmap frame;
    frame.SetSize(320, 240);
    for (int second = 0; second < 15; ++second) {
        for (int camera = 1; camera <= 2; ++camera) {
            monitor.FrameTaken(camera, frame);
            monitor.MaskBuilt(camera, frame, frame, {50, 100}, 20);
        }
        // Virtual time: the 15 seconds pass without waiting, while the D-Bus messages still need
        // the real event loop below.
        timers.Advance(1000);
    }
    // Messages of one connection arrive in order: once this one is in, all before it are.
    notifier.NotifyChange(9, 0);
    // Two cameras twice, and the closing message for camera 9. A notification too many would
    // arrive ahead of that one and upset the count or the order.
    WaitFor(5);
    ASSERT_EQ(service.received.size(), 5u);
    const QStringList expected{QStringLiteral("Change on camera 1"), QStringLiteral("Change on camera 2"),
                               QStringLiteral("Change on camera 1"), QStringLiteral("Change on camera 2"),
                               QStringLiteral("Change on camera 9")};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(service.received[i].summary, expected[static_cast<int>(i)]) << i;
    // 15 seconds times 2 cameras: the limit holds back notifications, not the counting of events.
    EXPECT_EQ(monitor.EventsSeen(), 30u);
}

}  // namespace

#include "DbusNotifierTest.moc"
