/*
 * Sends a page to each switched-on browser, by conversation or, if none opens, by starting its
 * program. One conversation object from the caller serves all browsers in turn, so each link is
 * closed before the next is set.
 */
#include "browser/page_test.h"

#include "browser/browser_conversation.h"
#include "platform/conversation.h"

namespace korvel {

QString testAddress(const QString& fileName) {
    QString address = fileName;
    address.replace(u'\\', u'/');
    if (address.startsWith(QLatin1String("http://")))
        return address;
    if (address.startsWith(u'/'))
        address.remove(0, 1);
    return QStringLiteral("file:///") + address;
}

void showInBrowsers(const QString& fileName, const BrowserSettings& browsers,
                    DdeClientConv& conversation, const BrowserStarter& start) {
    const QString address = testAddress(fileName);
    for (Browser b : allBrowsers) {
        if (!browsers.run(b))
            continue;
        conversation.setLink(browserService(b), topicOpenUrl);
        if (conversation.openLink()) {
            conversation.requestData(openUrlItem(b, address));
            conversation.closeLink();
            if (b == Browser::Netscape) {
                conversation.setLink(browserService(b), topicActivate);
                if (conversation.openLink())
                    conversation.requestData(activateItem());
                conversation.closeLink();
            }
            // An opened conversation settles this browser: its program is not started, whatever
            // the request returned.
            continue;
        }
        const QString& program = browsers.path(b);
        if (!program.isEmpty() && program != QLatin1String("None"))
            start(program, address);
    }
}

} // namespace korvel
