/// @file What a file dialog shows a user, read in a test.
#pragma once

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QStringList>

namespace korvel::test {

/// The filters of the dialog's file-type box, as the user reads them.
inline QStringList filterLabels(const QFileDialog& dialog) {
    QStringList labels;
    if (const auto* box = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < box->count(); ++i)
            labels << box->itemText(i);
    return labels;
}

/// The names of the files the dialog lists, sorted; folders are left out.
inline QStringList listedFiles(const QFileDialog& dialog) {
    QStringList names;
    const auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return names;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (!model->hasChildren(index) && !view->isRowHidden(row))
            names << index.data().toString();
    }
    names.sort();
    return names;
}

} // namespace korvel::test
