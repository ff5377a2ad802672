#include "support/editor_home.h"

#include <QFile>
#include <QFileInfo>

#include "browser/browser_conversation.h"
#include "editor/edit_form.h"

namespace korvel::test {

EditorHome::EditorHome() = default;

void EditorHome::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray EditorHome::readFile(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void EditorHome::serveRecorder(ConversationServices& services) {
    for (Browser b : allBrowsers)
        conversations.serve(services, browserService(b));
}

std::unique_ptr<TFrameForm> EditorHome::start(CaseRule rule) {
    auto frame = std::make_unique<TFrameForm>(
        FrameContext{dir_.path(), asker, PathPolicy(rule), browsers, services});
    frame->show();
    return frame;
}

std::unique_ptr<TFrameForm> EditorHome::startWithoutProject(CaseRule rule) {
    asker.expect(QStringLiteral("No default project available."));
    return start(rule);
}

QStringList shownFiles(TFrameForm& frame) {
    QStringList files;
    for (TEditForm* child : frame.children())
        if (child->isVisible())
            files << QFileInfo(child->fileName()).fileName();
    return files;
}

} // namespace korvel::test
