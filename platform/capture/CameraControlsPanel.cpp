/*
 * Builds a form of widgets for one camera's controls from the view the hub keeps, sends each edit
 * straight to the hub and writes the hub's answers back into the widgets. Everything shown passes
 * through Changed, called by the hub's watch and directly when a camera is chosen: it records the
 * starting values once, sets the status text, makes new rows if the control ids differ, then
 * refreshes every row. A non-empty location_ means the hub has been told Use for that camera and
 * is still owed a LetGo. Values written by the program are kept from coming back as edits by
 * blocking signals.
 */
#include "platform/capture/CameraControlsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/controls/ControlTexts.h"
#include "platform/language/KnownParts.h"

namespace platform {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// The id as eight hexadecimal digits padded with zeros, so 255 gives "Control000000ff".
QString ControlObjectName(std::uint32_t id) { return QStringLiteral("Control%1").arg(id, 8, 16, QLatin1Char('0')); }
// The text must be a literal marked with QT_TRANSLATE_NOOP at the call, since the translation
// tools cannot extract it from a variable.
QString Ours(const char* text) { return QCoreApplication::translate("CameraControls", text); }
}  // namespace

CameraControlsPanel::CameraControlsPanel(CameraControlsHub& hub, QWidget* parent)
    : QGroupBox(Ours(QT_TRANSLATE_NOOP("CameraControls", "Camera controls")), parent), hub_(hub) {
    setObjectName(QStringLiteral("CameraControls"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("ControlsStatus"));
    status_->setWordWrap(true);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setMinimumHeight(260);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent: setWidget below hands it to the scroll area, which then owns it and
    // the rows inside it.
    content_ = new QWidget;
    form_ = new QFormLayout(content_);
    scroll_->setWidget(content_);

    defaults_ = new QPushButton(Ours(QT_TRANSLATE_NOOP("CameraControls", "Defaults")), this);
    defaults_->setObjectName(QStringLiteral("Defaults"));
    hold_ = new QPushButton(Ours(QT_TRANSLATE_NOOP("CameraControls", "Hold the picture still")), this);
    hold_->setObjectName(QStringLiteral("HoldStill"));
    hold_->setCheckable(true);
    hold_->setToolTip(Ours(QT_TRANSLATE_NOOP(
        "CameraControls",
        "Switches automatic exposure, gain, white balance and focus to manual at their current values, so that "
        "light changes do not count as change. Press again to let them go back to automatic.")));
    // Both handlers read location_ when clicked, so one connection serves whichever camera is
    // shown.
    QObject::connect(defaults_, &QPushButton::clicked, this, [this] { hub_.Defaults(location_); });
    QObject::connect(hold_, &QPushButton::clicked, this, [this] { hub_.ToggleHold(location_); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hold_);
    buttons->addStretch();
    buttons->addWidget(defaults_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(scroll_);
    layout->addLayout(buttons);

    // Registered last, when every widget that Changed touches exists.
    watch_ = hub_.Watch([this](const std::string& location) { Changed(location); });
    hide();
}

// The watch ends first, so that nothing LetGo sets off can call into a panel being destroyed.
CameraControlsPanel::~CameraControlsPanel() {
    hub_.Unwatch(watch_);
    if (!location_.empty()) hub_.LetGo(location_);
}

// Returning early for the same camera keeps its rows and avoids a second Use without a LetGo
// between.
void CameraControlsPanel::ShowCamera(const std::string& location) {
    if (location == location_) return;
    if (!location_.empty()) hub_.LetGo(location_);
    location_ = location;
    // The rows hold plain pointers to widgets that removeRow deletes, so the map is emptied along
    // with the form.
    rows_.clear();
    built_.clear();
    while (form_->rowCount() > 0) form_->removeRow(0);
    if (location_.empty() || !hub_.Available()) {
        // Forgetting the location keeps LetGo from being called without a Use, and lets a later
        // call with the same location try again.
        location_.clear();
        hide();
        return;
    }
    hub_.Use(location_);
    show();
    // Shows at once what the hub may already know; if it has no view yet, Changed returns and the
    // watch brings the rest.
    Changed(location_);
}

// Covers cameras shown earlier and since let go, too. One whose controls were never listed has
// nothing recorded and is skipped.
void CameraControlsPanel::Cancel() {
    for (const auto& [location, opened] : opened_) {
        if (opened.taken) hub_.Restore(location, opened.values, opened.held);
    }
}

// Records only the first listed view of each camera, and keeps it when the user switches away and
// back. A control first seen at 128 and then dragged to 200 still has 128 here for Cancel.
void CameraControlsPanel::TakeOpened(const CameraControlsHub::View& view) {
    Opened& opened = opened_[location_];
    if (opened.taken || !view.listed) return;
    opened.taken = true;
    opened.held = view.held;
    // Only values the user can set: an inactive one is the driver's to choose.
    for (const CameraControl& control : view.controls) {
        const auto state = view.states.find(control.id);
        if (control.kind == ControlKind::Button || state == view.states.end()) continue;
        if (state->second.read_only || state->second.inactive) continue;
        opened.values[control.id] = state->second.value;
    }
}

// Notices about other cameras are dropped, as the rows belong to location_ alone.
void CameraControlsPanel::Changed(const std::string& location) {
    if (location != location_) return;
    const CameraControlsHub::View* view = hub_.Find(location_);
    if (!view) return;
    TakeOpened(*view);
    if (!view->listed && view->problem.empty()) {
        status_->setText(Ours(QT_TRANSLATE_NOOP("CameraControls", "Reading the camera's controls...")));
    } else {
        status_->setText(TranslateKnownParts("ControlProblem", kControlProblems, view->problem));
    }
    status_->setVisible(!status_->text().isEmpty());
    // Rows are remade only when the ids or their order differ. A mere change of value keeps the
    // widgets, and with them a drag in progress and the keyboard focus.
    std::vector<std::uint32_t> ids;
    for (const CameraControl& control : view->controls) ids.push_back(control.id);
    if (ids != built_) Rebuild(*view);
    Refresh(*view);
}

void CameraControlsPanel::Rebuild(const CameraControlsHub::View& view) {
    rows_.clear();
    built_.clear();
    while (form_->rowCount() > 0) form_->removeRow(0);
    std::string group;
    for (const CameraControl& control : view.controls) {
        // A heading goes wherever the group differs from the previous control's. The first control
        // gets one whatever its group, because built_ is still empty then.
        if (control.group != group || built_.empty()) {
            group = control.group;
            // The label is rich text, so a "<" in a group's name has to be escaped or it would be
            // read as markup.
            auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(TranslateWhole("CameraControls", group).toHtmlEscaped()), content_);
            form_->addRow(heading);
        }
        AddRow(control);
        built_.push_back(control.id);
    }
    // Wide enough for every row, so that only the height scrolls; the dialog grows to match.
    // New rows count once they show, which the layout has them do from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // For example, a form 420 wide, a scroll bar of 14 and a frame of 1 give 420 + 14 + 2
            // = 436.
            scroll_->setMinimumWidth(form_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width() +
                                     2 * scroll_->frameWidth());
        },
        Qt::QueuedConnection);
}

// Makes the widgets without the camera's value, which Refresh fills in afterwards.
void CameraControlsPanel::AddRow(const CameraControl& control) {
    Row row;
    const std::uint32_t id = control.id;
    const QString name = ControlObjectName(id);
    row.label = new QLabel(Q(control.name), content_);
    QWidget* field = nullptr;
    switch (control.kind) {
        case ControlKind::Integer: {
            field = new QWidget(content_);
            auto* line = new QHBoxLayout(field);
            line->setContentsMargins(0, 0, 0, 0);
            row.slider = new QSlider(Qt::Horizontal, field);
            row.slider->setObjectName(name);
            row.slider->setAccessibleName(Q(control.name));
            row.slider->setMinimumWidth(160);
            // Setting the range can move the value, as from 0 to 10 for a range of 10 to 200. The
            // handlers are connected later, so this sends nothing to the camera.
            row.slider->setRange(control.minimum, control.maximum);
            row.slider->setSingleStep(control.step);
            // A tenth of the range, but at least one step: -64 to 64 gives 12, while 0 to 5 would
            // give 0 and takes the step instead.
            row.slider->setPageStep(std::max(control.step, (control.maximum - control.minimum) / 10));
            row.number = new QSpinBox(field);
            row.number->setObjectName(name + QStringLiteral("Number"));
            row.number->setRange(control.minimum, control.maximum);
            row.number->setSingleStep(control.step);
            row.number->setToolTip(Ours(QT_TRANSLATE_NOOP("CameraControls", "%1 to %2, step %3, default %4"))
                                       .arg(control.minimum)
                                       .arg(control.maximum)
                                       .arg(control.step)
                                       .arg(control.default_value));
            line->addWidget(row.slider, 1);
            line->addWidget(row.number);
            // Slider and number mirror each other. Without the blocker, setting one would fire the
            // other's handler and send the same value twice.
            QObject::connect(row.slider, &QSlider::valueChanged, this, [this, id, number = row.number](int value) {
                const QSignalBlocker quiet(number);
                number->setValue(value);
                hub_.Set(location_, id, value);
            });
            QObject::connect(row.number, &QSpinBox::valueChanged, this, [this, id, slider = row.slider](int value) {
                const QSignalBlocker quiet(slider);
                slider->setValue(value);
                hub_.Set(location_, id, value);
            });
            break;
        }
        case ControlKind::Boolean:
            row.check = new QCheckBox(content_);
            row.check->setObjectName(name);
            row.check->setAccessibleName(Q(control.name));
            row.check->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            field = row.check;
            QObject::connect(row.check, &QCheckBox::toggled, this,
                             [this, id](bool on) { hub_.Set(location_, id, on ? 1 : 0); });
            break;
        case ControlKind::Menu:
        case ControlKind::IntegerMenu:
            row.list = new QComboBox(content_);
            row.list->setObjectName(name);
            row.list->setAccessibleName(Q(control.name));
            // The device's index travels as item data because it need not match the position in
            // the list: with indexes 1 and 3, choosing the second entry sends 3.
            for (const ControlMenuItem& item : control.menu) row.list->addItem(Q(item.name), item.index);
            field = row.list;
            // Activated fires only for the user's choice, not when the program sets the current
            // entry.
            QObject::connect(row.list, &QComboBox::activated, this, [this, id, list = row.list](int index) {
                hub_.Set(location_, id, list->itemData(index).toInt());
            });
            break;
        case ControlKind::Button:
            row.button = new QPushButton(Q(control.name), content_);
            row.button->setObjectName(name);
            field = row.button;
            QObject::connect(row.button, &QPushButton::clicked, this, [this, id] { hub_.Set(location_, id, 1); });
            break;
    }
    form_->addRow(row.label, field);
    rows_[id] = row;
}

// Signals are blocked around each write, or the camera's own value would be sent back to it as an
// edit. A control without a state keeps what its row shows.
void CameraControlsPanel::Refresh(const CameraControlsHub::View& view) {
    for (const auto& [id, row] : rows_) {
        const auto state = view.states.find(id);
        if (state == view.states.end()) continue;
        const bool usable = !state->second.inactive && !state->second.read_only;
        const int value = state->second.value;
        row.label->setEnabled(usable);
        if (row.slider) {
            row.slider->setEnabled(usable);
            row.number->setEnabled(usable);
            // A slider being dragged is the user's; the camera's answer catches up when let go.
            if (!row.slider->isSliderDown()) {
                const QSignalBlocker quiet_slider(row.slider);
                const QSignalBlocker quiet_number(row.number);
                row.slider->setValue(value);
                row.number->setValue(value);
            }
        } else if (row.check) {
            row.check->setEnabled(usable);
            const QSignalBlocker quiet(row.check);
            row.check->setChecked(value != 0);
        } else if (row.list) {
            row.list->setEnabled(usable);
            const QSignalBlocker quiet(row.list);
            // A value that matches no entry gives -1, which leaves the list with nothing selected.
            row.list->setCurrentIndex(row.list->findData(value));
        } else if (row.button) {
            row.button->setEnabled(usable);
        }
    }
    defaults_->setEnabled(view.listed);
    hold_->setEnabled(view.listed);
    // A click has already flipped the button by itself; this sets it to what the hub reports.
    const QSignalBlocker quiet(hold_);
    hold_->setChecked(view.held);
}

}  // namespace platform
