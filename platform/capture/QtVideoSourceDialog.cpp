/*
 * Builds a modal dialog from the current source and the camera offer, runs it, and turns its
 * fields back into a source choice. Each entry of the source list carries a pair, its kind and a
 * place in the offered cameras, and the later steps read that pair rather than the entry's text.
 * OK first composes a choice and has it checked; a reason for refusal is shown in the dialog,
 * which then stays open. The handlers hold references to locals and arguments of the one function
 * that shows the dialog, which works because it does not return before the dialog is closed.
 */
#include "platform/capture/QtVideoSourceDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "platform/capture/CameraControlsPanel.h"
#include "platform/capture/UrlCredentialFields.h"
#include "platform/language/KnownParts.h"
#include "platform/language/SourceLine.h"
#include "platform/video/DefaultChoice.h"
#include "platform/video/RedactUrl.h"
#include "platform/video/SourceRefusal.h"

namespace platform {

namespace {

// kCamera entries carry the camera's place in the offer, or kNotConnected for the current
// camera when the list does not hold it.
enum Entry { kCamera, kUrl, kFile, kTestScene, kFirstFound };
// Negative, so it can't be mistaken for a place in the offer. It has to be tested before the
// number is cast to std::size_t, where -1 would become a huge index.
constexpr int kNotConnected = -1;

// The macro only marks the text for the translators; the string stays in its source language until
// the refusal label is filled, where it is looked up under the same context.
constexpr const char* kEnterUrl = QT_TRANSLATE_NOOP("VideoSourceDialog", "Enter the network camera's URL, or choose another source");
constexpr const char* kEnterFile = QT_TRANSLATE_NOOP("VideoSourceDialog", "Enter the video file's path, or choose another source");

QString Q(const std::string& s) { return QString::fromStdString(s); }

// While the list is awaited, the entry for the first camera found stands for the window's source
// instead, so the current camera is not offered by name.
bool IsCameraShownAsCurrent(const SourceChoice& current, const CameraOffer& offer) {
    return current.kind == SourceChoice::Kind::Camera && !offer.awaiting_list;
}

// The cameras offered, each entry carrying its place in the offer.
void AddCameraEntries(QComboBox& source, const SourceChoice& current, const CameraOffer& offer) {
    const std::vector<SourceChoice>& cameras = offer.cameras;
    // With two cameras offered, the entries carry {kCamera, 0} and {kCamera, 1}. The offer's order
    // must therefore stay as it is until the dialog closes.
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        source.addItem(QCoreApplication::translate("VideoSourceDialog", "Camera: %1").arg(SourceLineShown(cameras[i].label)), QVariantList{kCamera, int(i)});
    }
    // Cameras are matched by location, so one whose label has changed still counts as listed.
    const bool current_listed = std::any_of(cameras.begin(), cameras.end(),
                                            [&](const SourceChoice& camera) { return camera.location == current.location; });
    // A camera unplugged since it was chosen stays the window's source, and comes back by itself
    // once it is plugged in again: offered under the name it had, so that OK keeps it.
    if (IsCameraShownAsCurrent(current, offer) && !current_listed) {
        source.addItem(QCoreApplication::translate("VideoSourceDialog", "Camera: (not connected) %1").arg(SourceLineShown(current.label)),
                       QVariantList{kCamera, kNotConnected});
    }
    if (offer.awaiting_list) {
        source.addItem(QCoreApplication::translate("VideoSourceDialog", "Camera: the first one found (still looking for cameras)"),
                       QVariantList{kFirstFound, 0});
    }
}

// Whether the entry stands for the window's current source.
bool IsCurrent(const QVariantList& entry, const SourceChoice& current, const CameraOffer& offer) {
    const int kind = entry[0].toInt();
    // Cameras may already be in the offer at this point; none of them counts as current until the
    // list has arrived.
    if (offer.awaiting_list) return kind == kFirstFound;
    switch (kind) {
        case kCamera: {
            const int camera = entry[1].toInt();
            // The kNotConnected entry is added only for the current camera, so it matches without
            // a comparison, and testing it first keeps -1 from being used as an index.
            return IsCameraShownAsCurrent(current, offer) &&
                   (camera == kNotConnected ||
                    offer.cameras[static_cast<std::size_t>(camera)].location == current.location);
        }
        case kUrl:
            return current.kind == SourceChoice::Kind::Url;
        case kFile:
            return current.kind == SourceChoice::Kind::File;
        case kTestScene:
            return current.kind == SourceChoice::Kind::TestScene;
        default:
            return false;
    }
}

}  // namespace

// Returns nothing both when the dialog is cancelled and when OK is pressed on the first camera
// found; the caller gets no sign of which it was.
std::optional<SourceChoice> QtVideoSourceDialog::Ask(const std::string& window_name, const SourceChoice& current,
                                                    const CameraOffer& offer, QWidget* parent) {
    const std::vector<SourceChoice>& cameras = offer.cameras;
    QDialog dialog(parent ? parent->window() : nullptr);
    dialog.setObjectName(QStringLiteral("VideoSourceDialog"));
    dialog.setWindowTitle(QCoreApplication::translate("VideoSourceDialog", "Video source - %1").arg(Q(window_name)));

    auto* source = new QComboBox(&dialog);
    source->setObjectName(QStringLiteral("Source"));
    AddCameraEntries(*source, current, offer);
    source->addItem(QCoreApplication::translate("VideoSourceDialog", "Network camera (rtsp:// or http:// URL)"), QVariantList{kUrl, 0});
    source->addItem(QCoreApplication::translate("VideoSourceDialog", "Video file (played in a loop)"), QVariantList{kFile, 0});
    source->addItem(QCoreApplication::translate("VideoSourceDialog", "Built-in test scene"), QVariantList{kTestScene, 0});

    const bool current_is_url = current.kind == SourceChoice::Kind::Url;
    // Only a URL source fills these fields. A camera's or file's location would otherwise turn up
    // as a network address.
    auto* network = new UrlCredentialFields(&dialog, current_is_url ? current.location : std::string());

    auto* file = new QLineEdit(current.kind == SourceChoice::Kind::File ? Q(current.location) : QString(), &dialog);
    file->setObjectName(QStringLiteral("File"));
    auto* browse = new QPushButton(QCoreApplication::translate("VideoSourceDialog", "Browse..."), &dialog);
    // A cancelled file picker returns an empty string, which leaves the path already entered
    // alone.
    QObject::connect(browse, &QPushButton::clicked, [&] {
        const QString picked = QFileDialog::getOpenFileName(&dialog, QCoreApplication::translate("VideoSourceDialog", "Video file"), file->text());
        if (!picked.isEmpty()) file->setText(picked);
    });
    // Made without a parent: the form layout takes ownership when the row is added below.
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(file);
    file_row->addWidget(browse);

    auto* width = new QSpinBox(&dialog);
    width->setObjectName(QStringLiteral("Width"));
    // The range has to come before the value, since a spin box starts with 0 to 99 and would cut
    // 640 down to 99. A current width outside the range is clamped: 8 shows as 16, and OK then
    // returns 16.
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
    // Said in our words, so that they speak the dialog's language without Qt's own translations.
    buttons->button(QDialogButtonBox::Ok)->setText(QCoreApplication::translate("VideoSourceDialog", "OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QCoreApplication::translate("VideoSourceDialog", "Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* form = new QFormLayout(&dialog);
    form->addRow(QCoreApplication::translate("VideoSourceDialog", "Source:"), source);
    form->addRow(QCoreApplication::translate("VideoSourceDialog", "URL:"), network->Url());
    form->addRow(QCoreApplication::translate("VideoSourceDialog", "User:"), network->User());
    form->addRow(QCoreApplication::translate("VideoSourceDialog", "Password:"), network->Password());
    form->addRow(QCoreApplication::translate("VideoSourceDialog", "File:"), file_row);
    form->addRow(QCoreApplication::translate("VideoSourceDialog", "Width:"), width);
    form->addRow(QCoreApplication::translate("VideoSourceDialog", "Height:"), height);
    // A camera's own controls, for the camera picked in the list; none for other sources.
    CameraControlsPanel* controls = controls_ ? new CameraControlsPanel(*controls_, &dialog) : nullptr;
    if (controls) form->addRow(controls);
    form->addRow(refusal);
    form->addRow(buttons);

    // Start on the entry that matches the current source.
    for (int i = 0; i < source->count(); ++i) {
        // Runs before any handler is connected to the list, so choosing the starting entry
        // triggers none of them.
        if (IsCurrent(source->itemData(i).toList(), current, offer)) source->setCurrentIndex(i);
    }

    // What is missing for OK to choose something: a network camera needs its URL, a video file
    // its path. Empty when nothing is.
    const auto missing_now = [&]() -> std::string {
        // Answers with an empty string for cameras, the test scene and the first camera found,
        // which need no text.
        const int kind = source->currentData().toList()[0].toInt();
        if (kind == kUrl && network->Url()->text().trimmed().isEmpty()) return kEnterUrl;
        if (kind == kFile && file->text().trimmed().isEmpty()) return kEnterFile;
        return {};
    };

    // What the fields say; nothing while one of them is missing, or for the first camera found,
    // which the window takes by itself.
    const auto chosen_now = [&]() -> std::optional<SourceChoice> {
        const auto entry = source->currentData().toList();
        SourceChoice chosen;
        switch (entry[0].toInt()) {
            case kCamera:
                // A camera that is not connected is returned as the current choice, copied whole;
                // its size is then replaced below like any other.
                chosen = entry[1].toInt() == kNotConnected ? current : cameras[static_cast<std::size_t>(entry[1].toInt())];
                break;
            case kFirstFound:
                return std::nullopt;
            case kUrl:
                // Called before the test for an empty field because it may rewrite that field,
                // moving a user name and password out of the URL. Both this test and the one in
                // missing_now then read the same text.
                chosen.location = network->Location();
                if (network->Url()->text().trimmed().isEmpty()) return std::nullopt;
                chosen.kind = SourceChoice::Kind::Url;
                // The label is for showing and has the password masked; the location keeps the
                // real one, which the connection needs.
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
        // The size fields win over whatever size the copied camera or the test scene came with.
        chosen.width = width->value();
        chosen.height = height->value();
        return chosen;
    };

    // Filled anew at each OK, and may hold a refused choice while the dialog stays open.
    std::optional<SourceChoice> chosen;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        chosen = chosen_now();
        // An empty reason means accept. For the first camera found, chosen is empty and nothing is
        // missing, so the dialog closes with no choice. For an empty URL, chosen is empty too, but
        // kEnterUrl comes back and is shown.
        const std::string why = !chosen ? missing_now() : SourceRefusal(*chosen);
        if (why.empty()) {
            dialog.accept();
            return;
        }
        // A missing entry gives one of the fixed texts above, translated whole; a refusal of a
        // composed choice goes through SourceLineShown instead.
        refusal->setText(!chosen ? TranslateWhole("VideoSourceDialog", why) : SourceLineShown(why));
        refusal->show();
    });
    // A refusal speaks of the entry as it was: once that changes, it goes.
    const auto forget_refusal = [refusal] { refusal->hide(); };
    QObject::connect(source, &QComboBox::currentIndexChanged, refusal, forget_refusal);
    // textEdited reports only the user's own edits, so credentials moved out of the URL by the
    // program do not count as a correction. The file field uses textChanged because Browse fills
    // it with setText, which textEdited would miss.
    QObject::connect(network->Url(), &QLineEdit::textEdited, refusal, forget_refusal);
    QObject::connect(file, &QLineEdit::textChanged, refusal, forget_refusal);

    if (controls) {
        const auto show_controls = [&] {
            const auto entry = source->currentData().toList();
            // The first camera found falls under this branch too: no location is known for it yet.
            if (entry[0].toInt() != kCamera) {
                controls->ShowCamera({});
            } else if (entry[1].toInt() == kNotConnected) {
                controls->ShowCamera(current.location);
            } else {
                controls->ShowCamera(cameras[static_cast<std::size_t>(entry[1].toInt())].location);
            }
        };
        // The starting entry was set before this connection, so no signal will announce it;
        // without this call the panel would not be told of it.
        show_controls();
        QObject::connect(source, &QComboBox::currentIndexChanged, controls, show_controls);
    }

    // The dialog's result decides, not chosen: after a refused OK followed by Cancel, chosen still
    // holds the refused source. The panel's Cancel is called only on this path.
    if (dialog.exec() != QDialog::Accepted) {
        if (controls) controls->Cancel();
        return std::nullopt;
    }
    return chosen;
}

}  // namespace platform
