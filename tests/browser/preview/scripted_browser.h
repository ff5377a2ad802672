/// @file A browser in a test: the other end of the preview's pipe, answering the DevTools
/// protocol the way Chromium does, from a script.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include "browser/preview/devtools_messages.h"
#include "platform/byte_pipe.h"

namespace korvel::test {

/// Records every message the preview sends and answers it as a browser with tabs would: the
/// first tab shows the address it was started with; a reload navigates and loads the page
/// again; scroll positions are kept per tab. Answers arrive from the event loop, as from a
/// real pipe.
class ScriptedBrowser final : public BytePipe {
    Q_OBJECT
public:
    /// A browser started with address, whose first tab shows it.
    explicit ScriptedBrowser(QString address);

    void send(const QByteArray& bytes) override;

    /// Every message received, in order.
    QList<QJsonObject> messages;
    /// The methods of the messages received, with "@tab" after those sent to a tab's session.
    QStringList methods() const;
    /// How many messages of method were received.
    qsizetype count(const QString& method) const;
    /// The last message of method; empty when none came.
    QJsonObject last(const QString& method) const;

    /// The scroll position of the preview's first tab.
    double scrollX = 0;
    double scrollY = 0;
    /// While set, a reload navigates but does not report its load; loadPage() then does.
    bool holdLoads = false;
    void loadPage();

    /// The user went to address in tab (the first tab when empty).
    void navigate(const QString& address, QString tab = {});
    /// The user opened a tab of their own.
    QString openTab(const QString& address);
    /// The user closed tab.
    void closeTab(const QString& tab);
    /// The browser ended.
    void quit();

    /// The first tab's id, and the address each tab shows.
    QString firstTab() const { return QStringLiteral("T1"); }
    QString address(const QString& tab) const;

private:
    void reply(const QJsonObject& message, const QJsonObject& result = {});
    void event(const QString& method, const QJsonObject& params, const QString& session = {});
    void answer(const QJsonObject& message);
    void deliver(const QByteArray& bytes);
    QJsonObject info(const QString& tab) const;

    DevToolsMessageSplitter splitter_;
    QStringList tabs_;
    QStringList addresses_;
    int created_ = 0;
    QString heldSession_;
    bool quit_ = false;
};

} // namespace korvel::test
