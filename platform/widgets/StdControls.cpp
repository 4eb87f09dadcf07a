/*
 * Wraps plain Qt widgets as named controls, converting text between UTF-8 strings and QString.
 * Each constructor hands a new widget to TControl and takes a typed pointer back from Widget(),
 * which works because the base is initialised before the members. Captions and text are stored
 * only in the Qt widgets, and a button's clicks reach OnClick through the event dispatch.
 */
#include "platform/widgets/StdControls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

TButton::TButton(std::string name, Services& services, QWidget* parent)
    : TControl(std::move(name), services, new QPushButton(parent)), button_(static_cast<QPushButton*>(Widget())) {
    // OnClick is looked up at each click, so it may be set or replaced after construction; while
    // it is empty a click does nothing.
    QObject::connect(button_, &QPushButton::clicked, [this] {
        services_.dispatch.Run([this] {
            if (OnClick) OnClick(this);
        });
    });
}

std::string TButton::Caption() const { return button_->text().toStdString(); }
void TButton::SetCaption(const std::string& caption) { button_->setText(QString::fromStdString(caption)); }
void TButton::Click() { button_->click(); }

TLabel::TLabel(std::string name, Services& services, QWidget* parent)
    : TControl(std::move(name), services, new QLabel(parent)), label_(static_cast<QLabel*>(Widget())) {}

std::string TLabel::Caption() const { return label_->text().toStdString(); }
void TLabel::SetCaption(const std::string& caption) {
    label_->setText(QString::fromStdString(caption));
    // Without this the label would keep its old size and cut off a longer text.
    label_->adjustSize();
}

TEdit::TEdit(std::string name, Services& services, QWidget* parent)
    : TControl(std::move(name), services, new QLineEdit(parent)), edit_(static_cast<QLineEdit*>(Widget())) {}

std::string TEdit::Text() const { return edit_->text().toStdString(); }
void TEdit::SetText(const std::string& text) { edit_->setText(QString::fromStdString(text)); }

TPanel::TPanel(std::string name, Services& services, QWidget* parent)
    : TControl(std::move(name), services, new QFrame(parent)), caption_(nullptr) {
    auto* frame = static_cast<QFrame*>(Widget());
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setFocusPolicy(Qt::NoFocus);
    caption_ = new QLabel(frame);
    caption_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(frame);
    // With no margins the label fills the inside of the frame, so text centred in it is centred in
    // the panel.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption_);
}

std::string TPanel::Caption() const { return caption_->text().toStdString(); }
void TPanel::SetCaption(const std::string& caption) { caption_->setText(QString::fromStdString(caption)); }

}  // namespace platform
