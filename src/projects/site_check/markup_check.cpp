#include "projects/site_check/markup_check.h"

#include <climits>
#include <memory>
#include <mutex>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace korvel {

namespace {

/// Tidy's messages in English wherever the program runs, set once before any document: a
/// document made without a language chosen reads the environment into state that every
/// document shares.
void chooseLanguage() {
    static std::once_flag chosen;
    std::call_once(chosen, [] { tidySetLanguage("en"); });
}

Bool TIDY_CALL collect(TidyMessage message) {
    const TidyReportLevel level = tidyGetMessageLevel(message);
    const bool wanted = level == TidyWarning || level == TidyError || level == TidyBadDocument ||
                        level == TidyFatal;
    // Nothing is muted; and this library's muted flag of a message may be left unset.
    if (wanted) {
        const QString text = QString::fromUtf8(tidyGetMessage(message));
        // The check reports a missing ALT as an image problem of its own.
        if (text != u"<img> lacks \"alt\" attribute") {
            auto* messages =
                static_cast<QList<MarkupMessage>*>(tidyGetAppData(tidyGetMessageDoc(message)));
            messages->append(
                {tidyGetMessageLine(message), tidyGetMessageColumn(message),
                 QString::fromUtf8(tidyGetMessagePrefix(message)).trimmed() + u' ' + text});
        }
    }
    return no; // nothing goes to Tidy's own report
}

struct DocumentRelease {
    void operator()(TidyDoc document) const { tidyRelease(document); }
};
using Document = std::unique_ptr<std::remove_pointer_t<TidyDoc>, DocumentRelease>;

} // namespace

QList<MarkupMessage> markupMessages(const QString& text) {
    chooseLanguage();
    QList<MarkupMessage> messages;
    // Tidy would write a report of its own on standard error without a buffer for it; the
    // buffer outlives the document.
    TidyBuffer report;
    tidyBufInit(&report);
    Document document(tidyCreate());
    TidyDoc doc = document.get();
    tidySetAppData(doc, &messages);
    tidySetMessageCallback(doc, collect);
    tidyOptSetBool(doc, TidyQuiet, yes);
    tidyOptSetBool(doc, TidyShowInfo, no);
    tidyOptSetBool(doc, TidyShowWarnings, yes);
    tidyOptSetInt(doc, TidyShowErrors, INT_MAX);
    tidyOptSetInt(doc, TidyTabSize, 1);
    tidySetInCharEncoding(doc, "utf8");
    tidySetErrorBuffer(doc, &report);
    const QByteArray bytes = text.toUtf8();
    if (tidyParseString(doc, bytes.constData()) >= 0)
        tidyCleanAndRepair(doc);
    document.reset();
    tidyBufFree(&report);
    return messages;
}

} // namespace korvel
