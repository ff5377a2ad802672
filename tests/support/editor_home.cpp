/*
 * Writes the files a test's editor runs on and starts the main window over them. Settings and
 * project files go below one folder first; start() then hands that folder, the asker and the
 * browsers to a TFrameForm, which the caller owns. Answers queued after the start still reach the
 * frame, as it shares the home's asker, so the home must outlive it.
 */
#include "support/editor_home.h"

#include <QDir>
#include <QFileInfo>

#include "browser/browser_conversation.h"
#include "editor/edit_form.h"
#include "platform/ini_file.h"
#include "support/file_bytes.h"

namespace korvel::test {

EditorHome::EditorHome() = default;

void EditorHome::writeFile(const QString& name, const QByteArray& bytes) const {
    writeAll(path(name), bytes);
}

QByteArray EditorHome::readFile(const QString& name) const {
    return readAll(path(name));
}

void EditorHome::writeSettings(const QList<std::pair<QString, QString>>& projects,
                               int current) const {
    // Sections are numbered from 1 to match current, where 0 stands for no project.
    QByteArray ini = "[VovAzadadi]\nProjectCount=" + QByteArray::number(projects.size()) +
                     "\nCurrentProject=" + QByteArray::number(current) + "\n";
    int n = 1;
    for (const auto& [name, folder] : projects) {
        QDir().mkpath(path(folder));
        ini += "[Project" + QByteArray::number(n++) + "]\nName=" + name.toUtf8() +
               "\nRoot=" + path(folder).toUtf8() +
               "\nHTML=Project_Root:\\\nImages=Project_Root:\\\n";
    }
    writeFile(QStringLiteral("KORVEL.INI"), ini);
}

ProjectHome::ProjectHome() {
    writeSettings({{u"Site"_qs, u"site"_qs}}, 1);
    QDir().mkpath(path(u"site/pages"_qs));
}

void ProjectHome::addFile(const QString& entry, const QByteArray& bytes) const {
    const QString file = nativeBelowRoot(path(u"site"_qs), entry);
    QDir().mkpath(QFileInfo(file).path());
    writeAll(file, bytes);
    // The entry alone, with an empty value, puts the file in the project's list.
    IniFile(path(u"P1.INI"_qs)).writeString(u"AllHTML"_qs, entry, {});
}

void EditorHome::serveRecorder(ConversationServices& services) {
    for (Browser b : allBrowsers)
        conversations.serve(services, browserService(b));
}

std::unique_ptr<TFrameForm> EditorHome::start(CaseRule rule) {
    FrameContext context{dir_.path(), temporaries_, asker, PathPolicy(rule), browsers, services};
    context.previewBrowser = previewBrowser;
    context.dictionaryFolders = dictionaryFolders;
    auto frame = std::make_unique<TFrameForm>(context);
    frame->show();
    return frame;
}

std::unique_ptr<TFrameForm> EditorHome::startWithoutProject(CaseRule rule) {
    // Queued before start(), because the message comes up while the frame is starting.
    asker.expect(QStringLiteral("No default project available."));
    return start(rule);
}

TEditForm& documentWith(TFrameForm& frame, const QString& text, qsizetype start, qsizetype length) {
    TEditForm* form = frame.NewChild(nullptr);
    // Typed in rather than loaded, so the document counts as modified and closing it asks to save.
    // The selection is set afterwards, as the insertion moves it.
    form->memo().replaceSelection(text);
    form->memo().setSelection(start, length);
    return *form;
}

QStringList shownFiles(TFrameForm& frame) {
    QStringList files;
    for (TEditForm* child : frame.children())
        if (child->isVisible())
            files << QFileInfo(child->fileName()).fileName();
    return files;
}

} // namespace korvel::test
