/*
 * Drives one browser through DevTools messages. Outgoing requests pass through call, which numbers
 * them and files their replies; incoming bytes go from take through the splitter to handle, which
 * sends them to a waiting reply, to browserEvent or to tabEvent. A tab is usable only after two
 * steps: adopt sets target_, then the attach reply sets session_. Requests to show or raise made
 * in between are kept and carried out by attached. Replies compare the tab or session they were
 * made for with the current one, so late answers for a lost tab have no effect.
 */
#include "browser/preview/preview_session.h"

#include <QJsonArray>

#include "platform/byte_pipe.h"

namespace korvel {

namespace {

QString text(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toString();
}

QJsonObject object(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key)).toObject();
}

} // namespace

PreviewSession::PreviewSession(BytePipe& pipe, QObject* parent) : QObject(parent), pipe_(pipe) {
    connect(&pipe_, &BytePipe::received, this, &PreviewSession::take);
    connect(&pipe_, &BytePipe::closed, this, [this] {
        // Guards against a second closed signal; ended is emitted once.
        if (ended_)
            return;
        ended_ = true;
        replies_.clear();
        emit ended();
    });
    // Reports every tab there is now, and from then on each one that comes, changes or goes.
    call(QStringLiteral("Target.setDiscoverTargets"), {{QStringLiteral("discover"), true}});
}

void PreviewSession::call(const QString& method, const QJsonObject& params, bool inTab,
                          Reply reply) {
    // A request dropped here never runs its reply, so callers must not count on an answer.
    if (ended_ || (inTab && session_.isEmpty()))
        return;
    QJsonObject message{{QStringLiteral("id"), ++lastId_},
                        {QStringLiteral("method"), method},
                        {QStringLiteral("params"), params}};
    if (inTab)
        message.insert(QStringLiteral("sessionId"), session_);
    // Filed before sending, so the reply is in place however soon the answer comes.
    if (reply)
        replies_[lastId_] = std::move(reply);
    pipe_.send(devToolsMessage(message));
}

void PreviewSession::take(const QByteArray& bytes) {
    const QList<QJsonObject> messages = splitter_.add(bytes);
    for (const QJsonObject& message : messages) {
        if (ended_)
            return;
        handle(message);
    }
    // Messages completed by the same piece have been handled by now; only the oversized tail is
    // lost.
    if (splitter_.overflowed())
        closeBrowser();
}

void PreviewSession::handle(const QJsonObject& message) {
    const QJsonValue id = message.value(QLatin1String("id"));
    if (id.isDouble()) {
        const auto waiting = replies_.find(id.toInt());
        if (waiting == replies_.end())
            return;
        // Taken out of the map before it runs, because a reply may issue new calls that change
        // replies_.
        const Reply reply = std::move(waiting->second);
        replies_.erase(waiting);
        reply(!message.contains(QLatin1String("error")), object(message, "result"));
        return;
    }
    const QString method = text(message, "method");
    const QJsonObject params = object(message, "params");
    // Events of the browser itself carry no session id; those of a session other than the
    // preview's are ignored.
    const QString session = text(message, "sessionId");
    if (session.isEmpty())
        browserEvent(method, params);
    else if (session == session_)
        tabEvent(method, params);
}

void PreviewSession::browserEvent(const QString& method, const QJsonObject& params) {
    const QJsonObject info = object(params, "targetInfo");
    if (method == u"Target.targetCreated" && text(info, "type") == u"page") {
        tabs_.insert(text(info, "targetId"));
        hadTab_ = true;
        if (target_.isEmpty())
            adopt(text(info, "targetId"), text(info, "url"));
    } else if (method == u"Target.targetInfoChanged" && text(info, "targetId") == target_ &&
               !target_.isEmpty()) {
        // The test for an empty target_ above keeps an event without a targetId from matching
        // while there is no tab.
        address_ = text(info, "url");
    } else if (method == u"Target.targetDestroyed") {
        const QString target = text(params, "targetId");
        // Targets that are not pages were never inserted, so this does nothing for them; hadTab_
        // keeps their end from closing a browser whose first tab is still to come.
        tabs_.remove(target);
        if (target == target_)
            forgetTab();
        // A browser that the user left without a window would go on unseen.
        if (hadTab_ && tabs_.isEmpty())
            closeBrowser();
    } else if (method == u"Target.detachedFromTarget" && text(params, "sessionId") == session_ &&
               !session_.isEmpty()) {
        forgetTab();
    }
}

void PreviewSession::tabEvent(const QString& method, const QJsonObject& params) {
    if (!awaitingLoad_)
        return;
    // A frame with a parentId is embedded in the page, so its navigation does not count. A load
    // event before the main frame has navigated still belongs to the old page.
    if (method == u"Page.frameNavigated" &&
        !object(params, "frame").contains(QLatin1String("parentId")))
        navigatedSinceReload_ = true;
    else if (method == u"Page.loadEventFired" && navigatedSinceReload_)
        restoreScroll();
}

void PreviewSession::adopt(const QString& target, const QString& address) {
    target_ = target;
    address_ = address;
    attach();
}

void PreviewSession::attach() {
    // Copied for the reply: the user may close the tab while the attach request is under way.
    const QString target = target_;
    call(QStringLiteral("Target.attachToTarget"),
         {{QStringLiteral("targetId"), target}, {QStringLiteral("flatten"), true}}, false,
         [this, target](bool ok, const QJsonObject& result) {
             if (target != target_)
                 return;
             if (!ok) {
                 // With target_ cleared, the next show opens a new tab instead of waiting for this
                 // one.
                 forgetTab();
                 return;
             }
             session_ = text(result, "sessionId");
             attached();
         });
}

void PreviewSession::attached() {
    // Page events tell when a reloaded page has loaded.
    call(QStringLiteral("Page.enable"), {}, true);
    // The exchange empties the pending address before show runs; show raises the tab itself, so a
    // pending raise matters only without an address.
    if (!pendingAddress_.isEmpty())
        show(std::exchange(pendingAddress_, QString()));
    else if (std::exchange(pendingRaise_, false))
        raise();
}

void PreviewSession::forgetTab() {
    target_.clear();
    session_.clear();
    address_.clear();
    // A reload cut short by the loss of the tab would otherwise leave reloading_ set and block
    // reloads in the next one.
    finishReload();
    reloadAgain_ = false;
}

void PreviewSession::show(const QString& address) {
    if (!session_.isEmpty()) {
        call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), address}}, true);
        raise();
    } else if (!target_.isEmpty()) {
        // Only the latest address is kept until the tab is attached.
        pendingAddress_ = address;
    } else {
        // The new tab comes with the address, and becomes the preview's tab as it is reported.
        pendingRaise_ = true;
        call(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), address}});
    }
}

void PreviewSession::raise() {
    if (session_.isEmpty())
        pendingRaise_ = true;
    else
        call(QStringLiteral("Page.bringToFront"), {}, true);
}

void PreviewSession::reload() {
    if (session_.isEmpty())
        return;
    if (reloading_) {
        // A flag, not a count: if three saves come in quick succession, the first starts a reload
        // and the other two together cause one more.
        reloadAgain_ = true;
        return;
    }
    reloading_ = true;
    const QString session = session_;
    call(QStringLiteral("Runtime.evaluate"),
         {{QStringLiteral("expression"), QStringLiteral("[window.scrollX, window.scrollY]")},
          {QStringLiteral("returnByValue"), true}},
         true, [this, session](bool ok, const QJsonObject& result) {
             if (session != session_)
                 return;
             // A page that cannot tell (an error page, say) comes back at its top.
             const QJsonArray at = object(result, "result").value(QLatin1String("value")).toArray();
             scrollX_ = ok && at.size() == 2 ? at[0].toDouble() : 0;
             scrollY_ = ok && at.size() == 2 ? at[1].toDouble() : 0;
             // Set before Page.reload is sent, so that the events it causes are not missed, and
             // after the position was read, so that earlier ones are ignored.
             awaitingLoad_ = true;
             navigatedSinceReload_ = false;
             // Success needs no action here, as the load event carries the reload on; a refusal
             // brings no such event and has to end it.
             call(QStringLiteral("Page.reload"), {{QStringLiteral("ignoreCache"), true}}, true,
                  [this, session](bool reloadOk, const QJsonObject&) {
                      if (!reloadOk && session == session_)
                          finishReload();
                  });
         });
}

void PreviewSession::restoreScroll() {
    // Cleared first so that another load event cannot restore twice; reloading_ stays set until
    // the reply. A position of 0 and 340 sends "window.scrollTo(0, 340)".
    awaitingLoad_ = false;
    const QString session = session_;
    call(QStringLiteral("Runtime.evaluate"),
         {{QStringLiteral("expression"),
           QStringLiteral("window.scrollTo(%1, %2)").arg(scrollX_).arg(scrollY_)}},
         true, [this, session](bool, const QJsonObject&) {
             if (session != session_)
                 return;
             // Must come before the signal and the follow-up, since reload would only set
             // reloadAgain_ while reloading_ is true.
             finishReload();
             emit reloaded();
             if (std::exchange(reloadAgain_, false))
                 reload();
         });
}

// Leaves reloadAgain_ alone, because restoreScroll still reads it afterwards.
void PreviewSession::finishReload() {
    reloading_ = false;
    awaitingLoad_ = false;
    navigatedSinceReload_ = false;
}

void PreviewSession::closeBrowser() {
    // Only a request: ended_ is set when the pipe closes.
    call(QStringLiteral("Browser.close"));
}

} // namespace korvel
