/// @file The preview's conversation with its browser over the DevTools protocol.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <map>

#include "browser/preview/devtools_messages.h"

namespace korvel {

class BytePipe;

/// Speaks the DevTools protocol with a browser that this program started, over a pipe of its
/// own, for the preview. It follows the browser's tabs and takes one of them as the preview's
/// tab (the first there is, and again the first to come after the user closed it), knows the
/// address that tab shows, also after the user followed a link there, and reloads it in place:
/// the scroll position read before the reload is set again once the page has loaded. When the
/// user has closed the last tab it asks the browser to end.
class PreviewSession final : public QObject {
    Q_OBJECT
public:
    /// Starts following the browser's tabs at once.
    explicit PreviewSession(BytePipe& pipe, QObject* parent = nullptr);

    /// The address the preview's tab shows; empty while it has none.
    const QString& shownAddress() const { return address_; }
    /// Shows address in the preview's tab, which comes to the front; a new tab when the user
    /// closed it.
    void show(const QString& address);
    /// Brings the preview's tab to the front.
    void raise();
    /// Reloads the preview's tab and scrolls it back to where it was. Asked again while a
    /// reload runs, one more follows that one.
    void reload();
    /// Asks the browser to end.
    void closeBrowser();

signals:
    /// A reload has finished, with the scroll position restored.
    void reloaded();
    /// The browser has gone: nothing more can be shown through this session.
    void ended();

private:
    using Reply = std::function<void(bool ok, const QJsonObject& result)>;

    void call(const QString& method, const QJsonObject& params = {}, bool inTab = false,
              Reply reply = {});
    void take(const QByteArray& bytes);
    void handle(const QJsonObject& message);
    void browserEvent(const QString& method, const QJsonObject& params);
    void tabEvent(const QString& method, const QJsonObject& params);
    void adopt(const QString& target, const QString& address);
    void attach();
    void attached();
    void forgetTab();
    void restoreScroll();
    void finishReload();

    BytePipe& pipe_;
    DevToolsMessageSplitter splitter_;
    int lastId_ = 0;
    std::map<int, Reply> replies_;
    /// Every tab the browser has now, and whether it ever had one.
    QSet<QString> tabs_;
    bool hadTab_ = false;
    /// The preview's tab, and the session attached to it (empty while attaching).
    QString target_;
    QString session_;
    QString address_;
    /// What show() and raise() asked for while the tab was not yet attached.
    QString pendingAddress_;
    bool pendingRaise_ = false;

    bool reloading_ = false;
    bool reloadAgain_ = false;
    bool awaitingLoad_ = false;
    bool navigatedSinceReload_ = false;
    double scrollX_ = 0;
    double scrollY_ = 0;
    bool ended_ = false;
};

} // namespace korvel
