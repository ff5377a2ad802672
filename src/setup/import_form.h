/// @file The import window "Import HTML files".
#pragma once

#include <QDialog>

#include "platform/paths.h"

class QListWidget;

namespace korvel {

class Asker;

/// Collects the HTML files of an existing site, dragged onto it from a file
/// manager, as entries relative to the import directory. OK keeps the list;
/// Cancel empties it.
class TImportForm : public QDialog {
    Q_OBJECT
public:
    TImportForm(Asker& asker, PathPolicy paths, QWidget* parent = nullptr);

    /// The directory the entries are relative to.
    void setImportDirectory(const QString& dir) { importDirectory_ = dir; }
    QStringList entries() const;
    void clear();
    /// A drop of these full paths, in the order of the drop.
    void dropFiles(const QStringList& paths);

    /// Cancel.
    void reject() override;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    Asker& asker_;
    const PathPolicy paths_;
    QString importDirectory_;
    QListWidget* ListBox1;
};

} // namespace korvel
