#pragma once
// The seam to the folder dialog: a real one for the program, a scripted one for tests.

#include <QString>

class QWidget;

namespace activity {

class FolderChooser {
public:
    virtual ~FolderChooser() = default;
    // The folder chosen, or an empty text when the user cancelled.
    virtual QString Choose(QWidget* parent, const QString& start) = 0;
};

class QtFolderChooser : public FolderChooser {
public:
    QString Choose(QWidget* parent, const QString& start) override;
};

}  // namespace activity
