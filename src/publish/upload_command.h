/// @file The Upload command: the Upload Manager over the current project's
/// files changed since the last upload.
#pragma once

#include <QString>

#include <functional>

#include "platform/paths.h"
#include "publish/upload_form.h"

class QWidget;

namespace korvel {

class Asker;

/// What the command reads from the main window.
struct UploadContext {
    Asker& asker;
    /// Hidden while the Upload Manager is open.
    QWidget& mainWindow;
    QString settingsPath;
    /// The current project's list file.
    QString listPath;
    /// The current project; 0 when there is none.
    int project = 0;
    QString root;
    bool htmToHtml = true;
    PathPolicy paths;
    /// What Upload runs first (see UploadSetup::beforeUpload).
    std::function<UploadCheck(QWidget& manager)> beforeUpload = {};
};

/// Offers the entries of [NewHTML] in the Upload Manager, with the project's
/// FTP account; OK erases [NewHTML]. Entries that would leave the root are
/// reported and never read or sent.
void Upload1Click(const UploadContext& context);

} // namespace korvel
