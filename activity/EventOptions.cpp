/*
 * Writes the user's choices about change events into the monitor's settings and shows how the
 * keeping of pictures fares. Each edit in a widget reaches Settings() at once through its signal,
 * so there is no apply step. News comes the other way only when RefreshStatus is called: it turns
 * the monitor's picture status into one line of text.
 */
#include "activity/EventOptions.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "activity/ActivityMonitor.h"
#include "activity/FolderChooser.h"

namespace activity {
namespace {

// An empty result means no problem, and RefreshStatus goes by that for both the text and the
// colour. The tr is the class's own, which puts these strings in its translation context.
QString ProblemText(const PictureStatus& status) {
    const QString detail = QString::fromStdString(status.detail);
    switch (status.problem) {
    case PictureProblem::None:
        return {};
    case PictureProblem::DiskFull:
        return EventOptions::tr("Not kept: the disk is full (%1)").arg(detail);
    case PictureProblem::ReadOnly:
        return EventOptions::tr("Not kept: the folder cannot be written (%1)").arg(detail);
    case PictureProblem::NoFolder:
        return EventOptions::tr("Not kept: the folder does not exist (%1)").arg(detail);
    case PictureProblem::Other:
        return EventOptions::tr("Not kept: %1").arg(detail);
    }
    return {};
}

}  // namespace

EventOptions::EventOptions(ActivityMonitor& monitor, FolderChooser& chooser, QWidget* parent)
    : QWidget(parent),
      monitor_(monitor),
      chooser_(chooser),
      keep_(new QCheckBox(tr("Keep the pictures of events in"), this)),
      folder_(new QLineEdit(this)),
      choose_(new QPushButton(tr("Choose…"), this)),
      status_(new QLabel(this)),
      notify_(new QCheckBox(tr("Desktop notification of events (at most one per camera every 10 s)"), this)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    folder_->setPlaceholderText(tr("a folder"));
    folder_->setAccessibleName(tr("Folder for the pictures of events"));
    status_->setAccessibleName(tr("Pictures kept"));
    grid->addWidget(keep_, 0, 0);
    grid->addWidget(folder_, 0, 1);
    grid->addWidget(choose_, 0, 2);
    grid->addWidget(status_, 1, 0, 1, 3);
    grid->addWidget(notify_, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    connect(keep_, &QCheckBox::toggled, this, [this](bool on) { monitor_.Settings().keep_pictures = on; });
    connect(notify_, &QCheckBox::toggled, this, [this](bool on) { monitor_.Settings().notify = on; });
    connect(folder_, &QLineEdit::textChanged, this,
            [this](const QString& text) { monitor_.Settings().folder = text.toStdString(); });
    connect(choose_, &QPushButton::clicked, this, [this] {
        const QString chosen = chooser_.Choose(this, folder_->text());
        // An empty answer leaves the folder as it was. setText emits textChanged, so a chosen
        // folder reaches the settings by the same path as a typed one.
        if (!chosen.isEmpty()) folder_->setText(chosen);
    });
    RefreshStatus();
}

void EventOptions::RefreshStatus() {
    const PictureStatus status = monitor_.Pictures();
    QString text = tr("Pictures kept: %1").arg(status.kept);
    const QString problem = ProblemText(status);
    if (!problem.isEmpty()) text += QStringLiteral(" — ") + problem;
    // The colour changes only along with the text, so an unchanged text leaves nothing to do.
    if (status_->text() == text) return;
    status_->setText(text);
    status_->setAccessibleDescription(text);
    // Starts from this widget's palette, not the label's, so that the red goes once a write
    // succeeds.
    QPalette colours = palette();
    if (!problem.isEmpty()) colours.setColor(QPalette::WindowText, QColor(0xb0, 0, 0));
    status_->setPalette(colours);
}

}  // namespace activity
