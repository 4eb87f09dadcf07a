#pragma once
// The simple controls: push button, label, one-line edit field and panel.

#include <string>

#include "platform/widgets/Control.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {

class TButton : public TControl {
public:
    TButton(std::string name, Services& services, QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void Click();  // as a user's click: through the event dispatch, only when enabled
    TNotifyEvent OnClick;

private:
    QPushButton* button_;
};

// Sizes itself to its text, as the window's labels do.
class TLabel : public TControl {
public:
    TLabel(std::string name, Services& services, QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);

private:
    QLabel* label_;
};

class TEdit : public TControl {
public:
    TEdit(std::string name, Services& services, QWidget* parent);
    std::string Text() const;
    void SetText(const std::string& text);

private:
    QLineEdit* edit_;
};

// A framed area that shows its caption centred until a child covers it.
class TPanel : public TControl {
public:
    TPanel(std::string name, Services& services, QWidget* parent);
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    bool DoubleBuffered() const { return double_buffered_; }
    // Qt paints every widget double-buffered already; the setting is kept for what asks it.
    void SetDoubleBuffered(bool on) { double_buffered_ = on; }

private:
    QLabel* caption_;
    bool double_buffered_ = false;
};

}  // namespace platform
