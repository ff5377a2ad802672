/// @file The directory chooser "Default Directories".
#pragma once

#include <QDialog>

#include "common/dialogs/directory_places.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace korvel {

class Asker;

/// Lets the user pick a directory and make new ones. The list starts in the
/// working directory unless the caller sets another; after OK, directory()
/// is the choice: a full path without a trailing separator, except for the
/// top directory of a file system.
class TDefaultDir : public QDialog {
    Q_OBJECT
public:
    /// MakeDir asks its name and reports its failure through asker.
    explicit TDefaultDir(Asker& asker, QWidget* parent = nullptr);

    /// Moves the list (and the drive box with it) to dir.
    void setDirectory(const QString& dir);
    const QString& directory() const { return directory_; }

    /// MakeDir.
    void BitBtn3Click();

private:
    void DirectoryListBox1DblClick(QListWidgetItem* item);
    void DriveComboBox1Change(int index);

    Asker& asker_;
    QString directory_;
    QList<Place> places_;
    QLabel* Label1;
    QListWidget* DirectoryListBox1;
    QComboBox* DriveComboBox1;
};

} // namespace korvel
