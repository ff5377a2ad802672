/*
 * Answers browser conversations by sending HTTP requests to a DevTools endpoint on the loopback
 * address. DevToolsBackEnd::open checks the topic, the port, who listens there and what the
 * endpoint says of itself, and only then hands out a DevToolsChannel. The channel's request picks
 * its HTTP calls by the topic it was opened for. A failed HTTP call comes back as an empty
 * optional, a failed opening as a null pointer.
 */
#include "browser/devtools_back_end.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include "browser/browser_conversation.h"
#include "platform/loopback_http.h"
#include "platform/loopback_listener.h"

namespace korvel {

namespace {

using Clock = std::chrono::steady_clock;

// Stops at zero once the deadline has passed, so that no negative limit is handed on. Part
// milliseconds are cut off: 0.9 ms left counts as 0.
std::chrono::milliseconds left(Clock::time_point deadline) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// No reply, a status other than 200 and a body that is not JSON all look the same to the caller.
std::optional<QJsonDocument> getJson(quint16 port, const QByteArray& method,
                                     const QByteArray& target, Clock::time_point deadline) {
    const std::optional<HttpReply> reply = loopbackHttp(port, method, target, left(deadline));
    if (!reply || reply->status != 200)
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument json = QJsonDocument::fromJson(reply->body, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return json;
}

/// Titles come as HTML text: the five characters HTML escapes are written as
/// entities.
QString fromHtml(QString text) {
    static const std::pair<const char*, char16_t> entities[] = {
        {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&#39;", u'\''}, {"&amp;", u'&'}};
    // "&amp;" has to come last. "&amp;lt;" then becomes "&lt;", the text the page meant; with
    // "&amp;" first, the result would be decoded a second time into "<".
    for (const auto& [entity, character] : entities)
        text.replace(QLatin1String(entity), QChar(character));
    return text;
}

/// Target ids go into request paths: letters, digits, dashes and underscores only.
bool plainId(const QString& id) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return plain.match(id).hasMatch();
}

/// What the endpoint says of itself proves it is the DevTools endpoint of a
/// browser on this very port.
bool isEndpointOf(quint16 port, const QJsonDocument& version) {
    const QJsonObject o = version.object();
    const QString socket = o.value(QLatin1String("webSocketDebuggerUrl")).toString();
    // If the reply is not a JSON object, both values read as empty strings and the test fails. The
    // slash after the port keeps 922 from matching an address with port 9222.
    return !o.value(QLatin1String("Browser")).toString().isEmpty() &&
           socket.startsWith(QStringLiteral("ws://127.0.0.1:%1/devtools/browser/").arg(port));
}

// Keeps the port and topic it was opened with, so a later change of the settings does not redirect
// a conversation that is already open.
class DevToolsChannel final : public ConversationChannel {
public:
    DevToolsChannel(quint16 port, QString topic) : port_(port), topic_(std::move(topic)) {}

    std::optional<QString> request(const QString& item, std::chrono::milliseconds limit) override {
        // The limit covers the whole request, not each HTTP call. With 2000 ms, a page list that
        // takes 1500 ms leaves 500 ms for the activation.
        const Clock::time_point deadline = Clock::now() + limit;
        if (topic_.compare(topicOpenUrl, Qt::CaseInsensitive) == 0)
            return openAddress(item, deadline);
        // Both remaining topics act on the most recent window only; an item naming another window
        // is refused before anything is sent.
        if (windowOfItem(item).compare(mostRecentWindow, Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const std::optional<QJsonObject> page = mostRecentPage(deadline);
        if (!page)
            return std::nullopt;
        if (topic_.compare(topicWindowInfo, Qt::CaseInsensitive) == 0)
            return windowInfoReply(page->value(QLatin1String("url")).toString(),
                                   fromHtml(page->value(QLatin1String("title")).toString()));
        // Only the activate topic gets this far: open refuses topics other than the three, and the
        // other two have returned above.
        const QString id = page->value(QLatin1String("id")).toString();
        const std::optional<HttpReply> activated =
            loopbackHttp(port_, "GET", "/json/activate/" + id.toLatin1(), left(deadline));
        if (!activated || activated->status != 200)
            return std::nullopt;
        return mostRecentWindow;
    }

    // Commands are not supported here; all three topics are served through request.
    bool execute(const QString&, std::chrono::milliseconds) override { return false; }

private:
    std::optional<QString> openAddress(const QString& item, Clock::time_point deadline) {
        const std::optional<QString> address = addressOfOpenUrlItem(item);
        if (!address || address->isEmpty())
            return std::nullopt;
        const std::optional<QJsonDocument> target =
            getJson(port_, "PUT", "/json/new?" + QUrl::toPercentEncoding(*address), deadline);
        if (!target)
            return std::nullopt;
        return target->object().value(QLatin1String("id")).toString();
    }

    /// Pages come most recently active first.
    std::optional<QJsonObject> mostRecentPage(Clock::time_point deadline) {
        const std::optional<QJsonDocument> list = getJson(port_, "GET", "/json/list", deadline);
        if (!list)
            return std::nullopt;
        // Passes over targets of other types and pages whose id fails plainId. JSON that is not an
        // array gives an empty loop, hence no page.
        for (const QJsonValue& value : list->array()) {
            const QJsonObject target = value.toObject();
            if (target.value(QLatin1String("type")).toString() == QLatin1String("page") &&
                plainId(target.value(QLatin1String("id")).toString()))
                return target;
        }
        return std::nullopt;
    }

    quint16 port_;
    QString topic_;
};

} // namespace

DevToolsBackEnd::DevToolsBackEnd(PortSource port, QString procNet)
    : port_(std::move(port))
    , procNet_(std::move(procNet)) {}

std::unique_ptr<ConversationChannel> DevToolsBackEnd::open(const QString& topic) {
    const bool known = topic.compare(topicOpenUrl, Qt::CaseInsensitive) == 0 ||
                       topic.compare(topicActivate, Qt::CaseInsensitive) == 0 ||
                       topic.compare(topicWindowInfo, Qt::CaseInsensitive) == 0;
    // Read once, so that the listener check, the version query and the channel use the same port
    // even if the setting changes meanwhile.
    const quint16 port = port_();
    // The owner of the listener is checked before the first request, so nothing is sent to a port
    // that fails this test.
    if (!known || port == 0 || !loopbackListenerIsOurs(port, procNet_))
        return nullptr;
    const std::optional<QJsonDocument> version =
        getJson(port, "GET", "/json/version", Clock::now() + devToolsOpenLimit);
    if (!version || !isEndpointOf(port, *version))
        return nullptr;
    return std::make_unique<DevToolsChannel>(port, topic);
}

// The lambda holds a reference, so browsers must outlive services. Because it reads the port at
// each opening, a changed port takes effect without registering the services again.
void addBrowserServices(ConversationServices& services, const BrowserSettings& browsers) {
    for (Browser b : allBrowsers)
        services.add(browserService(b), std::make_unique<DevToolsBackEnd>(
                                            [&browsers, b] { return browsers.port(b); }));
}

} // namespace korvel
