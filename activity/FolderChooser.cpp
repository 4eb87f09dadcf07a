/*
 * Runs Qt's modal directory dialog and blocks until it closes; a cancel returns a null, hence
 * empty, QString.
 */
#include "activity/FolderChooser.h"

#include <QFileDialog>

namespace activity {

QString QtFolderChooser::Choose(QWidget* parent, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, QFileDialog::tr("Folder for the pictures of events"), start);
}

}  // namespace activity
