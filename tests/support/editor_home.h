/// @file An editor directory of its own for one test, and a main window on it.
#pragma once

#include <QList>
#include <QTemporaryDir>

#include <memory>
#include <utility>

#include "platform/paths.h"
#include "platform/temporary_folder.h"
#include "shell/frame_form.h"
#include "support/recording_conversations.h"
#include "support/scripted_asker.h"

namespace korvel::test {

/// A temporary editor directory with its settings file, the main window's
/// temporary folder inside tmp/ there, the scripted asker the main window
/// talks to, the recorder that serves its conversations with the browsers,
/// and helpers to read and write files there.
class EditorHome {
public:
    EditorHome();

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString settingsPath() const { return path(QStringLiteral("KORVEL.INI")); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    /// Settings naming projects (name, root folder) in number order, and the
    /// current one; the root folders are made.
    void writeSettings(const QList<std::pair<QString, QString>>& projects, int current) const;
    QByteArray readFile(const QString& name) const;
    TemporaryFolder& temporaries() { return temporaries_; }

    /// Creates the main window (reading the settings file) and shows it.
    std::unique_ptr<TFrameForm> start(CaseRule rule = CaseRule::Keep);
    /// The same for settings that name no current project: the main window
    /// then says so first.
    std::unique_ptr<TFrameForm> startWithoutProject(CaseRule rule = CaseRule::Keep);

    ScriptedAsker asker;
    /// Where the main window looks for browsers at start: nowhere.
    BrowserEnvironment browsers;
    ConversationRecorder conversations;
    /// What serves the main window's conversations: the recorder, for the
    /// three browsers.
    std::function<void(ConversationServices&, const BrowserSettings&)> services =
        [this](ConversationServices& served, const BrowserSettings&) { serveRecorder(served); };
    /// How the live preview starts its browser (which it finds nowhere unless told).
    PreviewStarter previewBrowser = startPipedProgram;
    /// Where the main window looks for spelling dictionaries.
    QStringList dictionaryFolders = systemDictionaryFolders();

private:
    void serveRecorder(ConversationServices& services);

    QTemporaryDir dir_;
    TemporaryFolder temporaries_{path(QStringLiteral("tmp"))};
};

/// A new document window of frame holding text with [start, start + length)
/// selected.
TEditForm& documentWith(TFrameForm& frame, const QString& text, qsizetype start, qsizetype length);

/// The file names, without directories, of the document windows on screen,
/// in the order they were opened.
QStringList shownFiles(TFrameForm& frame);

/// An editor directory whose current project 1, "Site", has its root in site/ (with a folder
/// site/pages).
class ProjectHome : public EditorHome {
public:
    ProjectHome();

    QString sitePath(const QString& relative) const { return path(u"site/"_qs + relative); }
    /// Writes a file below the root and lists its entry in [AllHTML] of P1.INI.
    void addFile(const QString& entry, const QByteArray& bytes) const;
};

} // namespace korvel::test
