/// @file Where the program's own files are, and where its settings go.
#pragma once

#include <QString>

namespace korvel {

/// What the choice of the editor directory depends on, gathered from the
/// environment and the disk.
struct LayoutFacts {
    QString korvelHome;       ///< $KORVEL_HOME, empty when unset
    QString programDirectory; ///< the folder of the running program
    QString configHome;       ///< $XDG_CONFIG_HOME, or ~/.config
    bool programHoldsSettings = false;
    bool programWritable = false;
    /// The folder belongs to an install: a system folder, or the bin folder
    /// of a prefix that holds the editor's data folder.
    bool programInstalled = false;
};

/// The editor directory: $KORVEL_HOME when set; else the program's folder
/// when it holds KORVEL.INI, or is the user's to write and not part of an
/// install (the portable layout); else "korvel" in the user's configuration
/// folder. Absolute, without a trailing separator.
QString chooseEditorDirectory(const LayoutFacts& facts);

/// The folders of the running program. In the portable layout the program's
/// files lie beside it; an installed program finds its data (the manual, the
/// read-me) and its private libraries (the thesaurus) in its install prefix.
struct ProgramLayout {
    QString programDirectory;
    bool installed = false;
    QString dataDirectory;
    QString libraryDirectory;
    /// Where KORVEL.INI and the project list files are (chooseEditorDirectory).
    QString editorDirectory;

    /// The layout of the running program, read from its path, the
    /// environment and the disk.
    static ProgramLayout current();
    /// The same for a program in programDirectory.
    static ProgramLayout of(const QString& programDirectory);
};

/// A file of the program's own, such as the manual: name in the editor
/// directory when it is there (setup copies it there), else in the data
/// folder; the editor directory's when neither holds it.
QString programFile(const QString& editorDirectory, const QString& dataDirectory,
                    const QString& name);

/// Makes the editor directory, readable by its user only, when it is missing.
/// False when it cannot be made.
bool makeEditorDirectory(const QString& directory);

} // namespace korvel
