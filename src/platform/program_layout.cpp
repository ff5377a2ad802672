/*
 * Works out where the running program's files and settings are. ProgramLayout::of() starts from
 * the program's folder, takes the data folder's presence as the sign of an install, then gathers
 * LayoutFacts from the environment and the disk for chooseEditorDirectory() to decide on.
 * programFile() looks for a file in the resulting folders, and makeEditorDirectory() creates the
 * settings folder, which the layout itself does not do.
 */
#include "platform/program_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/paths.h"

namespace korvel {

namespace {

// Where an install puts the data and the private libraries, seen from the
// folder of its programs (set by the build from the install folders).
const QString dataFromPrograms = QStringLiteral(KORVEL_DATA_FROM_BIN);
const QString librariesFromPrograms = QStringLiteral(KORVEL_LIBRARIES_FROM_BIN);

bool inSystemFolder(const QString& directory) {
    for (const char* top : {"/usr", "/bin", "/sbin", "/opt"}) {
        const QString folder = QString::fromLatin1(top);
        // The added slash keeps the match to whole folder names: "/opt/korvel" is in "/opt",
        // "/optional" is not.
        if (directory == folder || directory.startsWith(folder + u'/'))
            return true;
    }
    return false;
}

QString configHome() {
    // An unset variable reads as empty, which is not an absolute path, so it falls through to HOME
    // as well.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative folder is not a valid setting and is passed over.
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    const QString home = qEnvironmentVariable("HOME");
    return pathInFolder(home.isEmpty() ? QDir::homePath() : home, QStringLiteral(".config"));
}

} // namespace

// The order matters: a settings file beside the program wins even when that folder is read-only or
// part of an install, and KORVEL_HOME wins over both.
QString chooseEditorDirectory(const LayoutFacts& facts) {
    QString directory;
    if (!facts.korvelHome.isEmpty())
        directory = facts.korvelHome;
    else if (facts.programHoldsSettings || (facts.programWritable && !facts.programInstalled))
        directory = facts.programDirectory;
    else
        directory = pathInFolder(facts.configHome, QStringLiteral("korvel"));
    // A relative KORVEL_HOME is taken from the current folder, so the result depends on where the
    // program was started.
    return QDir::cleanPath(QDir(directory).absolutePath());
}

ProgramLayout ProgramLayout::current() {
    return of(QCoreApplication::applicationDirPath());
}

ProgramLayout ProgramLayout::of(const QString& programDirectory) {
    ProgramLayout layout;
    layout.programDirectory = QDir::cleanPath(QDir(programDirectory).absolutePath());
    const QString data = QDir::cleanPath(pathInFolder(layout.programDirectory, dataFromPrograms));
    layout.installed = QFileInfo(data).isDir();
    layout.dataDirectory = layout.installed ? data : layout.programDirectory;
    layout.libraryDirectory =
        layout.installed
            ? QDir::cleanPath(pathInFolder(layout.programDirectory, librariesFromPrograms))
            : layout.programDirectory;

    LayoutFacts facts;
    facts.korvelHome = qEnvironmentVariable("KORVEL_HOME");
    facts.programDirectory = layout.programDirectory;
    facts.configHome = configHome();
    facts.programHoldsSettings =
        QFileInfo::exists(pathInFolder(layout.programDirectory, QStringLiteral("KORVEL.INI")));
    facts.programWritable = QFileInfo(layout.programDirectory).isWritable();
    // Wider than layout.installed: a program in "/opt/korvel" without the data folder still finds
    // its files beside it, but its settings do not go there merely because the folder is writable.
    facts.programInstalled = layout.installed || inSystemFolder(layout.programDirectory);
    layout.editorDirectory = chooseEditorDirectory(facts);
    return layout;
}

QString programFile(const QString& editorDirectory, const QString& dataDirectory,
                    const QString& name) {
    const QString own = pathInFolder(editorDirectory, name);
    if (QFileInfo::exists(own))
        return own;
    const QString shipped = pathInFolder(dataDirectory, name);
    return QFileInfo::exists(shipped) ? shipped : own;
}

bool makeEditorDirectory(const QString& directory) {
    if (QFileInfo(directory).isDir())
        return true;
    const QFileInfo place(directory);
    if (!QDir().mkpath(place.absolutePath()))
        return false;
    // Only this last folder gets the owner-only permissions; parents made by mkpath() get the
    // default ones. mkdir() also fails when the folder already exists, so the check after it
    // accepts one that another process made in the meantime.
    return QDir().mkdir(place.absoluteFilePath(),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(directory).isDir();
}

} // namespace korvel
