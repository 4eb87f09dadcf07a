#include "platform/capture/QtVideoSourceDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/capture/CameraControlsPanel.h"
#include "platform/capture/UrlCredentialFields.h"
#include "platform/video/DefaultChoice.h"
#include "platform/video/RedactUrl.h"
#include "platform/video/SourceRefusal.h"

namespace platform {

namespace {

enum Entry { kCamera, kUrl, kFile, kTestScene };

constexpr const char* kEnterUrl = "Enter the network camera's URL, or choose another source";
constexpr const char* kEnterFile = "Enter the video file's path, or choose another source";

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

std::optional<SourceChoice> QtVideoSourceDialog::Ask(const std::string& window_name, const SourceChoice& current,
                                                    const std::vector<SourceChoice>& cameras, QWidget* parent) {
    QDialog dialog(parent ? parent->window() : nullptr);
    dialog.setObjectName(QStringLiteral("VideoSourceDialog"));
    dialog.setWindowTitle(QStringLiteral("Video source - %1").arg(Q(window_name)));

    auto* source = new QComboBox(&dialog);
    source->setObjectName(QStringLiteral("Source"));
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        source->addItem(QStringLiteral("Camera: %1").arg(Q(cameras[i].label)), QVariantList{kCamera, int(i)});
    }
    source->addItem(QStringLiteral("Network camera (rtsp:// or http:// URL)"), QVariantList{kUrl, 0});
    source->addItem(QStringLiteral("Video file (played in a loop)"), QVariantList{kFile, 0});
    source->addItem(QStringLiteral("Built-in test scene"), QVariantList{kTestScene, 0});

    const bool current_is_url = current.kind == SourceChoice::Kind::Url;
    auto* network = new UrlCredentialFields(&dialog, current_is_url ? current.location : std::string());

    auto* file = new QLineEdit(current.kind == SourceChoice::Kind::File ? Q(current.location) : QString(), &dialog);
    file->setObjectName(QStringLiteral("File"));
    auto* browse = new QPushButton(QStringLiteral("Browse..."), &dialog);
    QObject::connect(browse, &QPushButton::clicked, [&] {
        const QString picked = QFileDialog::getOpenFileName(&dialog, QStringLiteral("Video file"), file->text());
        if (!picked.isEmpty()) file->setText(picked);
    });
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(file);
    file_row->addWidget(browse);

    auto* width = new QSpinBox(&dialog);
    width->setObjectName(QStringLiteral("Width"));
    width->setRange(16, 4096);
    width->setValue(current.width);
    auto* height = new QSpinBox(&dialog);
    height->setObjectName(QStringLiteral("Height"));
    height->setRange(16, 4096);
    height->setValue(current.height);

    // Why the last OK was refused; the dialog stays open so that the entry can be corrected.
    auto* refusal = new QLabel(&dialog);
    refusal->setObjectName(QStringLiteral("Refusal"));
    refusal->setWordWrap(true);
    refusal->setStyleSheet(QStringLiteral("color: #b00000"));
    refusal->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Source:"), source);
    form->addRow(QStringLiteral("URL:"), network->Url());
    form->addRow(QStringLiteral("User:"), network->User());
    form->addRow(QStringLiteral("Password:"), network->Password());
    form->addRow(QStringLiteral("File:"), file_row);
    form->addRow(QStringLiteral("Width:"), width);
    form->addRow(QStringLiteral("Height:"), height);
    // A camera's own controls, for the camera picked in the list; none for other sources.
    CameraControlsPanel* controls = controls_ ? new CameraControlsPanel(*controls_, &dialog) : nullptr;
    if (controls) form->addRow(controls);
    form->addRow(refusal);
    form->addRow(buttons);

    // Start on the entry that matches the current source.
    for (int i = 0; i < source->count(); ++i) {
        const auto entry = source->itemData(i).toList();
        const int kind = entry[0].toInt();
        const bool match =
            (kind == kCamera && current.kind == SourceChoice::Kind::Camera &&
             cameras[static_cast<std::size_t>(entry[1].toInt())].location == current.location) ||
            (kind == kUrl && current_is_url) || (kind == kFile && current.kind == SourceChoice::Kind::File) ||
            (kind == kTestScene && current.kind == SourceChoice::Kind::TestScene);
        if (match) source->setCurrentIndex(i);
    }

    // What is missing for OK to choose something: a network camera needs its URL, a video file
    // its path. Empty when nothing is.
    const auto missing_now = [&]() -> std::string {
        const int kind = source->currentData().toList()[0].toInt();
        if (kind == kUrl && network->Url()->text().trimmed().isEmpty()) return kEnterUrl;
        if (kind == kFile && file->text().trimmed().isEmpty()) return kEnterFile;
        return {};
    };

    // What the fields say; nothing while one of them is missing.
    const auto chosen_now = [&]() -> std::optional<SourceChoice> {
        const auto entry = source->currentData().toList();
        SourceChoice chosen;
        switch (entry[0].toInt()) {
            case kCamera:
                chosen = cameras[static_cast<std::size_t>(entry[1].toInt())];
                break;
            case kUrl:
                chosen.location = network->Location();
                if (network->Url()->text().trimmed().isEmpty()) return std::nullopt;
                chosen.kind = SourceChoice::Kind::Url;
                chosen.label = RedactLocation(chosen.location);
                break;
            case kFile:
                if (file->text().trimmed().isEmpty()) return std::nullopt;
                chosen.kind = SourceChoice::Kind::File;
                chosen.location = file->text().trimmed().toStdString();
                chosen.label = chosen.location;
                break;
            default:
                chosen = TestSceneChoice();
                break;
        }
        chosen.width = width->value();
        chosen.height = height->value();
        return chosen;
    };

    std::optional<SourceChoice> chosen;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        chosen = chosen_now();
        const std::string why = !chosen ? missing_now() : SourceRefusal(*chosen);
        if (why.empty()) {
            dialog.accept();
            return;
        }
        refusal->setText(Q(why));
        refusal->show();
    });
    // A refusal speaks of the entry as it was: once that changes, it goes.
    const auto forget_refusal = [refusal] { refusal->hide(); };
    QObject::connect(source, &QComboBox::currentIndexChanged, refusal, forget_refusal);
    QObject::connect(network->Url(), &QLineEdit::textEdited, refusal, forget_refusal);
    QObject::connect(file, &QLineEdit::textChanged, refusal, forget_refusal);

    if (controls) {
        const auto show_controls = [&] {
            const auto entry = source->currentData().toList();
            controls->ShowCamera(entry[0].toInt() == kCamera
                                     ? cameras[static_cast<std::size_t>(entry[1].toInt())].location
                                     : std::string());
        };
        show_controls();
        QObject::connect(source, &QComboBox::currentIndexChanged, controls, show_controls);
    }

    if (dialog.exec() != QDialog::Accepted) {
        if (controls) controls->Cancel();
        return std::nullopt;
    }
    return chosen;
}

}  // namespace platform
