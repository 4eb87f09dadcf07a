// The real video-source dialog, driven as a user would, with the credentials of network
// cameras: where they go when a URL is typed or pasted, that a kept password is never readable
// from the dialog, and what location comes back; and what it refuses to take as a camera or a
// video file, saying why and staying open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "platform/capture/QtVideoSourceDialog.h"
#include "platform/language/Language.h"
#include "platform/video/RedactUrl.h"

namespace platform {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QDialog* OpenDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("VideoSourceDialog") && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// Opens the real dialog on `current`, runs `act` on it once it shows and returns what the
// dialog gave back. A dialog that act leaves open is cancelled; one that never shows is closed
// after about five seconds.
std::optional<SourceChoice> Drive(const SourceChoice& current, const std::function<void(QDialog&)>& act,
                                  const CameraOffer& offer = {}) {
    bool acted = false;
    int polls = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QDialog* dialog = OpenDialog()) {
            poll.stop();
            acted = true;
            act(*dialog);
            if (dialog->isVisible()) dialog->reject();
        } else if (++polls > 1000) {
            poll.stop();
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        }
    });
    poll.start();
    QtVideoSourceDialog dialog;
    std::optional<SourceChoice> chosen = dialog.Ask("Camera 1", current, offer, nullptr);
    EXPECT_TRUE(acted) << "the dialog never showed";
    return chosen;
}

SourceChoice UrlSource(const std::string& location) {
    SourceChoice choice;
    choice.kind = SourceChoice::Kind::Url;
    choice.location = location;
    choice.label = RedactLocation(location);
    return choice;
}

struct Fields {
    QLineEdit* url = nullptr;
    QLineEdit* user = nullptr;
    QLineEdit* password = nullptr;
};

Fields FieldsOf(QDialog& dialog) {
    return {dialog.findChild<QLineEdit*>(QStringLiteral("Url")), dialog.findChild<QLineEdit*>(QStringLiteral("User")),
            dialog.findChild<QLineEdit*>(QStringLiteral("Password"))};
}

void ChooseNetworkCamera(QDialog& dialog) {
    auto* source = dialog.findChild<QComboBox*>(QStringLiteral("Source"));
    ASSERT_NE(source, nullptr);
    const int entry = source->findText(QStringLiteral("Network camera (rtsp:// or http:// URL)"));
    ASSERT_GE(entry, 0);
    source->setCurrentIndex(entry);
}

void ClickOk(QDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// Every text the dialog shows or hands to a screen reader.
QStringList ShownTexts(QDialog& dialog) {
    QStringList texts;
    QList<QWidget*> widgets = dialog.findChildren<QWidget*>();
    widgets.prepend(&dialog);
    for (QWidget* widget : widgets) {
        texts << widget->windowTitle() << widget->toolTip() << widget->whatsThis() << widget->statusTip()
              << widget->accessibleName() << widget->accessibleDescription();
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            texts << edit->text() << edit->displayText() << edit->placeholderText();
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
        }
        if (QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(widget)) {
            for (const auto kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
                texts << reader->text(kind);
            }
        }
    }
    return texts;
}

// The password as written into a URL.
std::string Encoded(const std::string& password) {
    const std::string url = ComposeUrl("a://h", "", password);  // "a://:<encoded>@h"
    return url.substr(5, url.size() - 7);
}

void ExpectNowhere(QDialog& dialog, const std::string& password) {
    const QStringList texts = ShownTexts(dialog);
    EXPECT_GT(texts.size(), 20);
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(Q(password))) << "a dialog text shows the password: " << text.toStdString();
        EXPECT_FALSE(text.contains(Q(Encoded(password)))) << "a dialog text shows the password: " << text.toStdString();
    }
}

struct StoredRow {
    int line;
    std::string location;
    std::string password;  // as the camera takes it
};

TEST(VideoSourceDialog, AKeptPasswordIsNowhereInTheDialogAndOkKeepsTheLocation) {
    const std::string url = "rtsp://127.0.0.1:8554/live?to=a@b";
    const StoredRow rows[] = {
        {__LINE__, ComposeUrl(url, "admin", "90817/"), "90817/"},
        {__LINE__, ComposeUrl(url, "admin", "90817"), "90817"},
        {__LINE__, ComposeUrl(url, "admin", "p@ss:w#rd?"), "p@ss:w#rd?"},
        {__LINE__, ComposeUrl(url, "Jürgen", "Grüße ✓ 42"), "Grüße ✓ 42"},
        {__LINE__, ComposeUrl(url, "", "%41%42xyz"), "%41%42xyz"},
        // Written by hand rather than composed: the last "@" of the authority ends the password.
        {__LINE__, "rtsp://admin:n0t@here@127.0.0.1:8554/live?to=x@y", "n0t@here"},
        {__LINE__, "http://admin:66 77 88@127.0.0.1/snap.jpg", "66 77 88"},
    };
    for (const StoredRow& row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        const UrlCredentials parts = SplitUrlCredentials(row.location);
        ASSERT_EQ(parts.password, row.password);
        const auto chosen = Drive(UrlSource(row.location), [&](QDialog& dialog) {
            const Fields fields = FieldsOf(dialog);
            ASSERT_NE(fields.password, nullptr);
            EXPECT_EQ(fields.url->text().toStdString(), parts.url);
            EXPECT_EQ(fields.user->text().toStdString(), parts.user);
            EXPECT_EQ(fields.password->echoMode(), QLineEdit::Password);
            EXPECT_FALSE(fields.password->placeholderText().isEmpty()) << "nothing says the password is kept";
            ExpectNowhere(dialog, row.password);
            ClickOk(dialog);
        });
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->location, row.location);
        EXPECT_EQ(chosen->label, RedactLocation(row.location));
        EXPECT_FALSE(Q(chosen->label).contains(Q(row.password)));
    }
}

TEST(VideoSourceDialog, APasswordTypedIntoItsFieldIsHiddenWhenTheDialogReopens) {
    // A password of digits followed by "/" was read as a port and shown in clear.
    const std::string secret = "90817/";
    const auto first = Drive(SourceChoice{}, [&](QDialog& dialog) {
        ChooseNetworkCamera(dialog);
        const Fields fields = FieldsOf(dialog);
        ASSERT_NE(fields.password, nullptr);
        QTest::keyClicks(fields.url, QStringLiteral("rtsp://127.0.0.1:8554/live?to=a@b"));
        QTest::keyClicks(fields.user, QStringLiteral("admin"));
        QTest::keyClicks(fields.password, Q(secret));
        EXPECT_FALSE(fields.password->displayText().contains(QStringLiteral("908")));
        ClickOk(dialog);
    });
    ASSERT_TRUE(first.has_value());
    const UrlCredentials parts = SplitUrlCredentials(first->location);
    EXPECT_EQ(parts.url, "rtsp://127.0.0.1:8554/live?to=a@b");
    EXPECT_EQ(parts.user, "admin");
    EXPECT_EQ(parts.password, secret);
    EXPECT_FALSE(Q(first->label).contains(QStringLiteral("90817")));

    const auto again = Drive(*first, [&](QDialog& dialog) {
        ExpectNowhere(dialog, "90817");
        ClickOk(dialog);
    });
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->location, first->location);
}

TEST(VideoSourceDialog, CredentialsTypedIntoTheUrlMoveToTheirFieldsWhenEntered) {
    // Typed key by key, so the URL holds "@" long before it is complete.
    const auto chosen = Drive(SourceChoice{}, [](QDialog& dialog) {
        ChooseNetworkCamera(dialog);
        const Fields fields = FieldsOf(dialog);
        ASSERT_NE(fields.password, nullptr);
        QTest::keyClicks(fields.url, QStringLiteral("rtsp://admin:p@ss:w0rd@127.0.0.1:8554/live?to=a@b"));
        QTest::keyClick(fields.url, Qt::Key_Return);
        EXPECT_EQ(fields.url->text(), QStringLiteral("rtsp://127.0.0.1:8554/live?to=a@b"));
        EXPECT_EQ(fields.user->text(), QStringLiteral("admin"));
        EXPECT_EQ(fields.password->text(), QStringLiteral("p@ss:w0rd"));
        EXPECT_FALSE(fields.password->displayText().contains(QStringLiteral("w0rd")));
        if (dialog.isVisible()) ClickOk(dialog);
    });
    ASSERT_TRUE(chosen.has_value());
    const UrlCredentials parts = SplitUrlCredentials(chosen->location);
    EXPECT_EQ(parts.url, "rtsp://127.0.0.1:8554/live?to=a@b");
    EXPECT_EQ(parts.user, "admin");
    EXPECT_EQ(parts.password, "p@ss:w0rd");
    EXPECT_FALSE(Q(chosen->label).contains(QStringLiteral("w0rd")));
}

struct PasteRow {
    int line;
    std::string current;  // the source the dialog opens on
    std::string before;   // what the URL field holds when the paste replaces all of it
    std::string pasted;
    std::string url;      // the URL field right after the paste
    std::string user;     // the user field right after the paste
    std::string password; // what the chosen location carries
};

TEST(VideoSourceDialog, CredentialsPastedIntoTheUrlMoveAtOnce) {
    const std::string kept = ComposeUrl("rtsp://127.0.0.1:8554/old", "admin", "k3pt/pw");
    const PasteRow rows[] = {
        {__LINE__, "", "", "rtsp://cam:s3cr3t@127.0.0.1/live", "rtsp://127.0.0.1/live", "cam", "s3cr3t"},
        {__LINE__, kept, "", "http://other:n3w%2Fpw@127.0.0.1/x?y=a@b", "http://127.0.0.1/x?y=a@b", "other", "n3w/pw"},
        {__LINE__, "", "", "rtsp://admin:1234%2F5@127.0.0.1:8554/live?to=a@b", "rtsp://127.0.0.1:8554/live?to=a@b", "admin", "1234/5"},
        // Read as RFC 3986 has it, this is host "admin", port 1234: no credentials to move.
        {__LINE__, "", "", "rtsp://admin:1234/5@127.0.0.1/", "rtsp://admin:1234/5@127.0.0.1/", "", ""},
        {__LINE__, kept, "rtsp://127.0.0.1:8554/old", "rtsp://u:a1b2c3@127.0.0.1:8554/new", "rtsp://127.0.0.1:8554/new", "u", "a1b2c3"},
        // A redacted label copied back carries the mask, not a password: the kept one stays.
        {__LINE__, kept, "", "rtsp://admin:***@127.0.0.1:8554/new", "rtsp://127.0.0.1:8554/new", "admin", "k3pt/pw"},
        // Only a user: the kept password stays with it.
        {__LINE__, kept, "", "rtsp://root@127.0.0.1:8554/new", "rtsp://127.0.0.1:8554/new", "root", "k3pt/pw"},
        // Another host, port or scheme is another camera: the kept password does not go there.
        {__LINE__, kept, "", "rtsp://admin@127.0.0.2:8554/old", "rtsp://127.0.0.2:8554/old", "admin", ""},
        {__LINE__, kept, "", "rtsp://admin@127.0.0.1:9554/old", "rtsp://127.0.0.1:9554/old", "admin", ""},
        {__LINE__, kept, "", "rtsps://admin@127.0.0.1:8554/old", "rtsps://127.0.0.1:8554/old", "admin", ""},
        {__LINE__, kept, "", "RTSP://admin@127.0.0.1:8554/other", "RTSP://127.0.0.1:8554/other", "admin", "k3pt/pw"},
    };
    for (const PasteRow& row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        const SourceChoice current = row.current.empty() ? SourceChoice{} : UrlSource(row.current);
        const auto chosen = Drive(current, [&](QDialog& dialog) {
            ChooseNetworkCamera(dialog);
            const Fields fields = FieldsOf(dialog);
            ASSERT_NE(fields.password, nullptr);
            if (!row.before.empty()) {
                EXPECT_EQ(fields.url->text().toStdString(), row.before);
            }
            fields.url->selectAll();
            QApplication::clipboard()->setText(Q(row.pasted));
            QTest::keyClick(fields.url, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(fields.url->text().toStdString(), row.url);
            EXPECT_EQ(fields.user->text().toStdString(), row.user);
            if (row.url != row.pasted) {
                // Undo must not bring the moved credentials back into the URL.
                QTest::keyClick(fields.url, Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(fields.url->text().toStdString(), row.url);
            }
            QApplication::clipboard()->clear();
            ClickOk(dialog);
        });
        ASSERT_TRUE(chosen.has_value());
        const UrlCredentials parts = SplitUrlCredentials(chosen->location);
        EXPECT_EQ(parts.url, row.url);
        EXPECT_EQ(parts.user, row.user);
        EXPECT_EQ(parts.password, row.password);
    }
}

struct EditRow {
    int line;
    QString url_keys;       // typed at the end of the URL field
    QString user_keys;      // typed at the end of the user field
    QString password_keys;  // typed into the password field
    std::string url;
    std::string user;
    std::string password;
};

TEST(VideoSourceDialog, EditingTheUrlOrUserKeepsThePasswordUnlessANewOneIsTyped) {
    const std::string location = ComposeUrl("rtsp://127.0.0.1:8554/live", "admin", "k33p/me@1");
    const EditRow rows[] = {
        {__LINE__, "/hd", "", "", "rtsp://127.0.0.1:8554/live/hd", "admin", "k33p/me@1"},
        {__LINE__, "", "2", "", "rtsp://127.0.0.1:8554/live", "admin2", "k33p/me@1"},
        {__LINE__, "?ch=2", "x", "", "rtsp://127.0.0.1:8554/live?ch=2", "adminx", "k33p/me@1"},
        {__LINE__, "", "", "n3w:pw", "rtsp://127.0.0.1:8554/live", "admin", "n3w:pw"},
        {__LINE__, "/hd", "", "n3w", "rtsp://127.0.0.1:8554/live/hd", "admin", "n3w"},
        // Typed and rubbed out again: the password is given up, not the kept one restored.
        {__LINE__, "", "", "x\b", "rtsp://127.0.0.1:8554/live", "admin", ""},
    };
    for (const EditRow& row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        const auto chosen = Drive(UrlSource(location), [&](QDialog& dialog) {
            const Fields fields = FieldsOf(dialog);
            ASSERT_NE(fields.password, nullptr);
            fields.url->end(false);
            QTest::keyClicks(fields.url, row.url_keys);
            Q_EMIT fields.url->editingFinished();
            fields.user->end(false);
            QTest::keyClicks(fields.user, row.user_keys);
            for (const QChar key : row.password_keys) {
                if (key == QLatin1Char('\b')) {
                    QTest::keyClick(fields.password, Qt::Key_Backspace);
                } else {
                    QTest::keyClicks(fields.password, QString(key));
                }
            }
            ExpectNowhere(dialog, "k33p/me@1");
            ClickOk(dialog);
        });
        ASSERT_TRUE(chosen.has_value());
        const UrlCredentials parts = SplitUrlCredentials(chosen->location);
        EXPECT_EQ(parts.url, row.url);
        EXPECT_EQ(parts.user, row.user);
        EXPECT_EQ(parts.password, row.password);
        EXPECT_EQ(SplitUrlCredentials(chosen->label).password, row.password.empty() ? "" : kPasswordMask);
    }
}

void ChooseEntry(QDialog& dialog, const QString& text) {
    auto* source = dialog.findChild<QComboBox*>(QStringLiteral("Source"));
    ASSERT_NE(source, nullptr);
    const int entry = source->findText(text);
    ASSERT_GE(entry, 0) << text.toStdString();
    source->setCurrentIndex(entry);
}

// A folder with a clip, a FIFO and a sub-folder in it.
class Entries {
public:
    Entries() {
        std::string pattern = (std::filesystem::temp_directory_path() / "changecam-dialog-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
        std::ofstream(Clip()) << "RIFF";
        std::filesystem::create_directory(Folder());
        fifo_ok_ = ::mkfifo(Fifo().c_str(), 0600) == 0;
    }
    ~Entries() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool Ready() const { return !dir_.empty() && fifo_ok_; }
    std::string Clip() const { return dir_ + "/clip.avi"; }
    std::string Fifo() const { return dir_ + "/pipe"; }
    std::string Folder() const { return dir_ + "/clips"; }

private:
    std::string dir_;
    bool fifo_ok_ = false;
};

struct RefusedRow {
    int line;
    bool url;             // the network camera, else the video file
    std::string entered;  // refused
    std::string reason;   // a part of what the dialog then says
    std::string fixed;    // what is typed in its place and taken
};

TEST(VideoSourceDialog, WhatIsNoCameraIsRefusedInWordsAndTheDialogStaysOpen) {
    const Entries entries;
    ASSERT_TRUE(entries.Ready());
    const std::string scheme = "begins with rtsp://, rtsps://, http:// or https://";
    const RefusedRow rows[] = {
        {__LINE__, true, "udp://127.0.0.1:5000", scheme, "rtsp://127.0.0.1:8554/live"},
        {__LINE__, true, "file:///etc/passwd", scheme, "RTSP://127.0.0.1:8554/live"},
        {__LINE__, true, "ftp://127.0.0.1/clip.avi", scheme, "http://127.0.0.1/video.mjpg"},
        {__LINE__, true, "javascript:alert(1)", scheme, "https://127.0.0.1/video.mjpg"},
        {__LINE__, true, "rtsp://127.0.0.1/" + std::string(5000, 'a'), "too long", "rtsps://127.0.0.1/live"},
        {__LINE__, false, entries.Fifo(), "named pipe (FIFO)", entries.Clip()},
        {__LINE__, false, entries.Folder(), "folder", entries.Clip()},
        {__LINE__, false, "/dev/null", "device", entries.Clip()},
        // Nothing entered is no choice: OK says what is missing instead of closing as Cancel would.
        {__LINE__, true, "", "Enter the network camera's URL", "rtsp://127.0.0.1:8554/live"},
        {__LINE__, false, "  ", "Enter the video file's path", entries.Clip()},
    };
    for (const RefusedRow& row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        const auto chosen = Drive(SourceChoice{}, [&](QDialog& dialog) {
            ChooseEntry(dialog, row.url ? QStringLiteral("Network camera (rtsp:// or http:// URL)")
                                        : QStringLiteral("Video file (played in a loop)"));
            auto* field = row.url ? FieldsOf(dialog).url : dialog.findChild<QLineEdit*>(QStringLiteral("File"));
            auto* refusal = dialog.findChild<QLabel*>(QStringLiteral("Refusal"));
            ASSERT_NE(field, nullptr);
            ASSERT_NE(refusal, nullptr);
            EXPECT_FALSE(refusal->isVisible());
            field->setText(Q(row.entered));
            ClickOk(dialog);
            ASSERT_TRUE(dialog.isVisible()) << "the dialog closed on what it should refuse";
            EXPECT_TRUE(refusal->isVisible());
            EXPECT_TRUE(refusal->text().contains(Q(row.reason))) << refusal->text().toStdString();
            // Correcting the entry takes the refusal away; OK then takes it.
            field->selectAll();
            QTest::keyClicks(field, Q(row.fixed));
            EXPECT_FALSE(refusal->isVisible());
            ClickOk(dialog);
            EXPECT_FALSE(dialog.isVisible());
        });
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->location, row.fixed);
        EXPECT_EQ(chosen->kind, row.url ? SourceChoice::Kind::Url : SourceChoice::Kind::File);
    }
}

SourceChoice CameraAt(const std::string& location, const std::string& label) {
    SourceChoice camera;
    camera.kind = SourceChoice::Kind::Camera;
    camera.location = location;
    camera.label = label;
    return camera;
}

struct CameraRow {
    int line;
    SourceChoice current;
    CameraOffer offer;
    QString starts_on;                  // the entry the dialog opens on
    std::optional<std::string> chosen;  // the location OK gives back on that entry
    std::string label;                  // and the name it goes by
};

// The dialog opens on the window's own source even where the list cannot show it as it did:
// a remembered camera that is unplugged now keeps its name and stays chosen, and while the
// list is still being made the window's camera is the first that will be found.
TEST(VideoSourceDialog, OpensOnTheWindowsCameraWhetherUnpluggedOrStillToBeFound) {
    const std::string a = "/dev/v4l/by-id/usb-Maker_Cam-video-index0";
    const std::string b = "/dev/v4l/by-path/pci-0000:00:14.0-usb-0:2:1.0-video-index0";
    SourceChoice remembered = CameraAt(b, "Cam (2)");
    remembered.width = 640;
    remembered.height = 480;
    const CameraRow rows[] = {
        {__LINE__, remembered, {{CameraAt(a, "Cam")}, false}, QStringLiteral("Camera: (not connected) Cam (2)"), b,
         "Cam (2)"},
        {__LINE__, remembered, {{}, false}, QStringLiteral("Camera: (not connected) Cam (2)"), b, "Cam (2)"},
        // Plugged in, it is listed as it is named now, and only once.
        {__LINE__, remembered, {{CameraAt(a, "Cam (USB port 1)"), CameraAt(b, "Cam (USB port 2)")}, false},
         QStringLiteral("Camera: Cam (USB port 2)"), b, "Cam (USB port 2)"},
        // OK on the camera still to be found keeps the window waiting for it.
        {__LINE__, SourceChoice{}, {{}, true}, QStringLiteral("Camera: the first one found (still looking for cameras)"),
         std::nullopt, ""},
    };
    for (const CameraRow& row : rows) {
        SCOPED_TRACE("row at line " + std::to_string(row.line));
        QStringList entries;
        const auto chosen = Drive(
            row.current,
            [&](QDialog& dialog) {
                auto* source = dialog.findChild<QComboBox*>(QStringLiteral("Source"));
                ASSERT_NE(source, nullptr);
                for (int i = 0; i < source->count(); ++i) entries << source->itemText(i);
                EXPECT_EQ(source->currentText().toStdString(), row.starts_on.toStdString());
                ClickOk(dialog);
                EXPECT_FALSE(dialog.isVisible());
            },
            row.offer);
        EXPECT_EQ(entries.filter(QStringLiteral("(not connected)")).size(), row.starts_on.contains("(not connected)") ? 1 : 0);
        EXPECT_EQ(entries.filter(QStringLiteral("still looking")).size(), row.offer.awaiting_list ? 1 : 0);
        ASSERT_EQ(chosen.has_value(), row.chosen.has_value());
        if (!chosen) continue;
        EXPECT_EQ(chosen->kind, SourceChoice::Kind::Camera);
        EXPECT_EQ(chosen->location, *row.chosen);
        EXPECT_EQ(chosen->label, row.label);
        EXPECT_EQ(chosen->width, 640);
        EXPECT_EQ(chosen->height, 480);
    }
}

// An unplugged camera does not keep the user from choosing another one, nor the test scene.
TEST(VideoSourceDialog, AnotherSourceCanBeChosenBesideAnUnpluggedCamera) {
    const SourceChoice plugged = CameraAt("/dev/v4l/by-id/usb-Maker_Cam-video-index0", "Cam");
    const SourceChoice gone = CameraAt("/dev/v4l/by-id/usb-Other_Cam-video-index0", "Other");
    for (const QString& entry : {QStringLiteral("Camera: Cam"), QStringLiteral("Built-in test scene")}) {
        const auto chosen = Drive(
            gone,
            [&](QDialog& dialog) {
                ChooseEntry(dialog, entry);
                ClickOk(dialog);
            },
            {{plugged}, false});
        ASSERT_TRUE(chosen.has_value()) << entry.toStdString();
        EXPECT_EQ(chosen->location, entry.startsWith("Camera") ? plugged.location : std::string());
    }
}

// The dialog in the user's language, Traditional Chinese or English; refusals too, with their
// figures. The camera's name is the system's own and reads the same in both; the port we name
// to tell two cameras apart is ours.
TEST(VideoSourceDialog, SpeaksTraditionalChineseOrEnglishAsTheLocaleAsks) {
    struct LocaleRow {
        QLocale locale;
        QStringList expected;  // texts that must show
        QString refused;       // what OK says with a folder entered as the video file
        QString too_long;      // and with too long a URL
    };
    const LocaleRow rows[] = {
        {QLocale(QStringLiteral("zh_TW")),
         {QStringLiteral("視訊來源 - Camera 1"), QStringLiteral("來源："), QStringLiteral("網址："), QStringLiteral("密碼："),
          QStringLiteral("攝影機：Door"), QStringLiteral("網路攝影機（rtsp:// 或 http:// 網址）"),
          QStringLiteral("影片檔（循環播放）"), QStringLiteral("內建測試畫面"), QStringLiteral("確定"), QStringLiteral("取消"),
          QStringLiteral("攝影機：Cam (USB 連接埠 2)")},
         QStringLiteral("這是資料夾，不是影片檔。"), QStringLiteral("網址太長：5017 個字元，最多 2048 個。")},
        {QLocale::c(),
         {QStringLiteral("Video source - Camera 1"), QStringLiteral("Source:"), QStringLiteral("URL:"),
          QStringLiteral("Password:"), QStringLiteral("Camera: Door"), QStringLiteral("Network camera (rtsp:// or http:// URL)"),
          QStringLiteral("Video file (played in a loop)"), QStringLiteral("Built-in test scene"), QStringLiteral("OK"),
          QStringLiteral("Cancel"), QStringLiteral("Camera: Cam (USB port 2)")},
         QStringLiteral("This is a folder, not a video file."), QStringLiteral("The URL is too long: 5017 characters, at most 2048.")},
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (const LocaleRow& row : rows) {
        SCOPED_TRACE(row.locale.name().toStdString());
        Translation translation(*QCoreApplication::instance(), row.locale);
        ASSERT_TRUE(translation.Loaded());
        CameraOffer offer;
        offer.cameras.push_back(CameraAt("/dev/video0", "Door"));
        offer.cameras.push_back(CameraAt("/dev/video2", "Cam (USB port 2)"));
        Drive(SourceChoice{}, [&](QDialog& dialog) {
            const QStringList shown = ShownTexts(dialog);
            for (const QString& text : row.expected) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
            auto* source = dialog.findChild<QComboBox*>(QStringLiteral("Source"));
            ASSERT_NE(source, nullptr);
            source->setCurrentIndex(source->count() - 2);  // the video file
            dialog.findChild<QLineEdit*>(QStringLiteral("File"))->setText(Q(folder.string()));
            ClickOk(dialog);
            auto* refusal = dialog.findChild<QLabel*>(QStringLiteral("Refusal"));
            EXPECT_EQ(refusal->text().toStdString(), row.refused.toStdString());
            source->setCurrentIndex(source->count() - 3);  // the network camera
            FieldsOf(dialog).url->setText(Q("rtsp://127.0.0.1/" + std::string(5000, 'a')));
            ClickOk(dialog);
            EXPECT_EQ(refusal->text().toStdString(), row.too_long.toStdString());
        }, offer);
    }
}

}  // namespace
}  // namespace platform
