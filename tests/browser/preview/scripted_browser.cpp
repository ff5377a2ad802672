/*
 * Plays the browser at the far end of a byte pipe. send() splits the bytes into messages, records
 * each one and hands it to answer(), whose replies and events go through deliver() and arrive
 * later from the event loop, in the order they were sent. tabs_ and addresses_ are parallel lists
 * with one entry per open tab, so both have to change together. A test can also act as the user
 * through navigate(), openTab(), closeTab() and quit().
 */
#include "scripted_browser.h"

#include <QJsonArray>
#include <QMetaObject>
#include <QRegularExpression>

namespace korvel::test {

namespace {

// answer() gets the tab back by cutting off two characters, so the prefix has to stay two long:
// "S-T1" gives "T1".
QString sessionOf(const QString& tab) {
    return QStringLiteral("S-") + tab;
}

} // namespace

ScriptedBrowser::ScriptedBrowser(QString address) {
    tabs_ << firstTab();
    addresses_ << std::move(address);
    created_ = 1;
}

void ScriptedBrowser::send(const QByteArray& bytes) {
    for (const QJsonObject& message : splitter_.add(bytes)) {
        messages << message;
        answer(message);
    }
}

QStringList ScriptedBrowser::methods() const {
    QStringList all;
    for (const QJsonObject& m : messages)
        all << m.value(u"method").toString() +
                   (m.contains(u"sessionId") ? QStringLiteral("@tab") : QString());
    return all;
}

qsizetype ScriptedBrowser::count(const QString& method) const {
    qsizetype n = 0;
    for (const QJsonObject& m : messages)
        n += m.value(u"method").toString() == method;
    return n;
}

QJsonObject ScriptedBrowser::last(const QString& method) const {
    for (qsizetype i = messages.size() - 1; i >= 0; --i)
        if (messages[i].value(u"method").toString() == method)
            return messages[i];
    return {};
}

QString ScriptedBrowser::address(const QString& tab) const {
    const qsizetype at = tabs_.indexOf(tab);
    return at < 0 ? QString() : addresses_[at];
}

QJsonObject ScriptedBrowser::info(const QString& tab) const {
    return {{u"targetId"_qs, tab}, {u"type"_qs, u"page"_qs}, {u"url"_qs, address(tab)}};
}

void ScriptedBrowser::deliver(const QByteArray& bytes) {
    QMetaObject::invokeMethod(
        this,
        [this, bytes] {
            // Checked on delivery, not when the bytes are queued: answers still waiting when the
            // browser quits are dropped.
            if (!quit_)
                emit received(bytes);
        },
        Qt::QueuedConnection);
}

void ScriptedBrowser::reply(const QJsonObject& message, const QJsonObject& result) {
    QJsonObject answer{{u"id"_qs, message.value(u"id")}, {u"result"_qs, result}};
    // A request sent to a tab's session is answered in that same session.
    if (message.contains(u"sessionId"))
        answer.insert(u"sessionId"_qs, message.value(u"sessionId"));
    deliver(devToolsMessage(answer));
}

void ScriptedBrowser::event(const QString& method, const QJsonObject& params,
                            const QString& session) {
    QJsonObject message{{u"method"_qs, method}, {u"params"_qs, params}};
    if (!session.isEmpty())
        message.insert(u"sessionId"_qs, session);
    deliver(devToolsMessage(message));
}

void ScriptedBrowser::answer(const QJsonObject& message) {
    const QString method = message.value(u"method").toString();
    const QJsonObject params = message.value(u"params").toObject();
    const QString tab = message.value(u"sessionId").toString().mid(2);
    if (method == u"Target.setDiscoverTargets") {
        reply(message);
        for (const QString& t : tabs_)
            event(u"Target.targetCreated"_qs, {{u"targetInfo"_qs, info(t)}});
        // A target whose type is not "page", so a client has to choose by type and cannot simply
        // take the last one listed.
        event(u"Target.targetCreated"_qs,
              {{u"targetInfo"_qs, QJsonObject{{u"targetId"_qs, u"UI"_qs},
                                              {u"type"_qs, u"browser_ui"_qs},
                                              {u"url"_qs, u"chrome://omnibox-popup/"_qs}}}});
    } else if (method == u"Target.attachToTarget") {
        const QString target = params.value(u"targetId").toString();
        if (tabs_.contains(target))
            reply(message, {{u"sessionId"_qs, sessionOf(target)}});
        else
            deliver(
                devToolsMessage({{u"id"_qs, message.value(u"id")},
                                 {u"error"_qs, QJsonObject{{u"message"_qs, u"No target"_qs}}}}));
    } else if (method == u"Target.createTarget") {
        // openTab() queues Target.targetCreated first, so that event arrives before the reply
        // naming the new tab.
        const QString created = openTab(params.value(u"url").toString());
        reply(message, {{u"targetId"_qs, created}});
    } else if (method == u"Runtime.evaluate") {
        const QString expression = params.value(u"expression").toString();
        // Only this exact form moves the page: "window.scrollTo(0, 350.5)" sets scrollX to 0 and
        // scrollY to 350.5. An expression that is neither this nor the query below gets an empty
        // result.
        static const QRegularExpression scrollTo(
            QStringLiteral(R"(^window\.scrollTo\(([-0-9.e+]+), ([-0-9.e+]+)\)$)"));
        if (const auto to = scrollTo.match(expression); to.hasMatch()) {
            scrollX = to.captured(1).toDouble();
            scrollY = to.captured(2).toDouble();
            reply(message, {{u"result"_qs, QJsonObject{{u"type"_qs, u"undefined"_qs}}}});
        } else if (expression == u"[window.scrollX, window.scrollY]") {
            reply(message,
                  {{u"result"_qs, QJsonObject{{u"type"_qs, u"object"_qs},
                                              {u"value"_qs, QJsonArray{scrollX, scrollY}}}}});
        } else {
            reply(message);
        }
    } else if (method == u"Page.reload") {
        reply(message);
        // A reload comes back at the top, as a page that keeps no scroll position of its own.
        scrollX = scrollY = 0;
        event(u"Page.frameNavigated"_qs,
              {{u"frame"_qs, QJsonObject{{u"id"_qs, tab}, {u"url"_qs, address(tab)}}}},
              sessionOf(tab));
        // Set before loadPage(), which reads it, and also while holdLoads is on, so that a later
        // loadPage() from the test reports to the tab that was reloaded.
        heldSession_ = sessionOf(tab);
        if (!holdLoads)
            loadPage();
    } else if (method == u"Page.navigate") {
        reply(message);
        navigate(params.value(u"url").toString(), tab);
    } else if (method == u"Browser.close") {
        reply(message);
        // Queued behind the reply, which would be dropped if quit() ran first.
        QMetaObject::invokeMethod(this, &ScriptedBrowser::quit, Qt::QueuedConnection);
    } else {
        reply(message);
    }
}

void ScriptedBrowser::loadPage() {
    event(u"Page.loadEventFired"_qs, {{u"timestamp"_qs, 1.0}}, heldSession_);
}

void ScriptedBrowser::navigate(const QString& address, QString tab) {
    if (tab.isEmpty())
        tab = firstTab();
    const qsizetype at = tabs_.indexOf(tab);
    if (at < 0)
        return;
    // Stored before the event is built, because info() reads the address from the list.
    addresses_[at] = address;
    event(u"Target.targetInfoChanged"_qs, {{u"targetInfo"_qs, info(tab)}});
}

QString ScriptedBrowser::openTab(const QString& address) {
    // created_ counts all tabs made and starts at 1 for T1, so the next one is T2 and the id of a
    // closed tab is not given again.
    const QString tab = QStringLiteral("T%1").arg(++created_);
    tabs_ << tab;
    addresses_ << address;
    event(u"Target.targetCreated"_qs, {{u"targetInfo"_qs, info(tab)}});
    return tab;
}

void ScriptedBrowser::closeTab(const QString& tab) {
    const qsizetype at = tabs_.indexOf(tab);
    if (at < 0)
        return;
    tabs_.removeAt(at);
    addresses_.removeAt(at);
    event(u"Target.detachedFromTarget"_qs,
          {{u"sessionId"_qs, sessionOf(tab)}, {u"targetId"_qs, tab}});
    event(u"Target.targetDestroyed"_qs, {{u"targetId"_qs, tab}});
}

void ScriptedBrowser::quit() {
    if (quit_)
        return;
    // Set before the signal, so that a slot calling quit() again does not emit closed() twice.
    quit_ = true;
    emit closed();
}

} // namespace korvel::test
