#pragma once
// The source dialog's part for a camera's own controls, as the device describes them: integers
// as sliders with their number, booleans as check boxes, menus as lists, buttons as buttons,
// grouped by the device's control classes. Controls the driver has made inactive or read-only
// are greyed, and follow the driver as it changes them. A change goes to the camera at once, so
// that the preview shows it while the dialog is open.

#include <QGroupBox>
#include <cstdint>
#include <map>
#include <string>

#include "platform/controls/CameraControlsHub.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;

namespace platform {

class CameraControlsPanel final : public QGroupBox {
public:
    CameraControlsPanel(CameraControlsHub& hub, QWidget* parent);
    ~CameraControlsPanel() override;

    // The controls of the camera at `location`; none, and the panel hidden, for an empty one.
    void ShowCamera(const std::string& location);
    // Puts every camera shown back as it stood when the panel first showed it.
    void Cancel();

private:
    struct Row {
        QLabel* label = nullptr;
        QSlider* slider = nullptr;
        QSpinBox* number = nullptr;
        QCheckBox* check = nullptr;
        QComboBox* list = nullptr;
        QPushButton* button = nullptr;
    };
    struct Opened {
        bool taken = false;
        std::map<std::uint32_t, std::int32_t> values;
        bool held = false;
    };

    void Changed(const std::string& location);
    void Rebuild(const CameraControlsHub::View& view);
    void Refresh(const CameraControlsHub::View& view);
    void AddRow(const CameraControl& control);
    void TakeOpened(const CameraControlsHub::View& view);

    CameraControlsHub& hub_;
    CameraControlsHub::WatchId watch_;
    std::string location_;
    std::map<std::string, Opened> opened_;  // every camera the panel has shown
    std::map<std::uint32_t, Row> rows_;
    std::vector<std::uint32_t> built_;  // the controls the rows were made for
    QLabel* status_;
    QScrollArea* scroll_;
    QWidget* content_;
    QFormLayout* form_;
    QPushButton* defaults_;
    QPushButton* hold_;
};

}  // namespace platform
