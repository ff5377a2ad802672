/// @file What the user chose in the wizard, as Finish uses it.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "browser/browser_settings.h"

namespace korvel {

/// Where an install put the editor's program and its read-me: full paths.
struct InstalledEditor {
    QString program;
    QString readMe;
};

/// Directories are native and absolute; the editor directory ends with a
/// separator. The other fields start with the wizard's presets.
struct SetupChoices {
    QString setupDirectory;
    QString editorDirectory;
    QString homepageDirectory;
    QString importDirectory;
    QString projectName = QStringLiteral("My First Homepage");
    /// "Yes, it will.": the project starts in a new directory; otherwise the
    /// user has pages in the import directory.
    bool firstPage = true;
    QString email;
    QString domain;
    QString login;
    QString upload;
    std::optional<Browser> browser;
    /// The program chosen for each browser, by Browser; empty for none.
    std::array<QString, 3> browserPaths;
    QString group = QStringLiteral("Korvel's rebuilding the web!");
    /// "Fine with me.": Finish adds the editor to the program group.
    bool addToGroup = true;
    /// The entries of the import window.
    QStringList imported;
    /// An installed editor, whose files stay in its install prefix: Finish
    /// copies nothing and the group names them there. Nothing for an editor
    /// unpacked into the setup directory, whose files Finish copies.
    std::optional<InstalledEditor> installed;

    /// The presets: the files are copied from setupDir, and every other
    /// directory is startDir, each with a separator at its end.
    static SetupChoices presets(const QString& setupDir, const QString& startDir);
};

} // namespace korvel
