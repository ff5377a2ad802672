/// @file What the user chose in the wizard, as Finish uses it.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "browser/browser_settings.h"

namespace korvel {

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

    /// The presets: the files are copied from setupDir, and every other
    /// directory is startDir, each with a separator at its end.
    static SetupChoices presets(const QString& setupDir, const QString& startDir);
};

} // namespace korvel
