#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <map>

#include "browser/preview/devtools_messages.h"
#include "editor/edit_form.h"
#include "headless_chromium.h"
#include "platform/piped_program.h"
#include "support/editor_home.h"

using namespace korvel;
using korvel::test::HeadlessChromium;
using korvel::test::ProjectHome;

namespace {

/// The pipe to a real Chromium with a way in for the test: it looks at what the preview
/// sends, and evaluates scripts of its own in the preview's tab, whose answers (ids from a
/// million on) the preview never sees.
class TappedPipe final : public BytePipe {
public:
    explicit TappedPipe(std::unique_ptr<BytePipe> pipe) : pipe_(std::move(pipe)) {
        connect(pipe_.get(), &BytePipe::closed, this, &BytePipe::closed);
        connect(pipe_.get(), &BytePipe::received, this, [this](const QByteArray& bytes) {
            for (const QJsonObject& message : fromBrowser_.add(bytes)) {
                const int id = message.value(u"id").toInt();
                if (id >= firstOwnId) {
                    answers_[id] = message;
                    continue;
                }
                const QString session =
                    message.value(u"result").toObject().value(u"sessionId").toString();
                if (!session.isEmpty())
                    session_ = session;
                emit received(devToolsMessage(message));
            }
        });
    }

    void send(const QByteArray& bytes) override {
        for (const QJsonObject& message : fromPreview_.add(bytes))
            sent_ << message.value(u"method").toString();
        pipe_->send(bytes);
    }

    /// How many commands of method the preview has sent.
    qsizetype sent(const QString& method) const { return sent_.count(method); }
    bool attached() const { return !session_.isEmpty(); }

    /// The value of expression in the preview's tab; undefined when no answer came in 20 s.
    QJsonValue evaluate(const QString& expression) {
        const int id = ownId_++;
        pipe_->send(devToolsMessage({{u"id"_qs, id},
                                     {u"sessionId"_qs, session_},
                                     {u"method"_qs, u"Runtime.evaluate"_qs},
                                     {u"params"_qs, QJsonObject{{u"expression"_qs, expression},
                                                                {u"returnByValue"_qs, true}}}}));
        if (!QTest::qWaitFor([&] { return answers_.count(id) != 0; }, 20000))
            return QJsonValue::Undefined;
        return answers_[id].value(u"result").toObject().value(u"result").toObject().value(u"value");
    }

private:
    static constexpr int firstOwnId = 1000000;

    std::unique_ptr<BytePipe> pipe_;
    DevToolsMessageSplitter fromBrowser_;
    DevToolsMessageSplitter fromPreview_;
    QStringList sent_;
    QString session_;
    int ownId_ = firstOwnId;
    std::map<int, QJsonObject> answers_;
};

/// A page taller than any window, which keeps no scroll position of its own on a reload: a
/// position kept is the preview's doing.
QByteArray longPage(const QByteArray& text) {
    return "<HTML><HEAD><TITLE>Long</TITLE><SCRIPT>history.scrollRestoration = 'manual';"
           "</SCRIPT></HEAD><BODY><P id=\"v\">" +
           text +
           "</P><DIV style=\"height:6000px\"></DIV><A id=\"next\" href=\"next.htm\">next</A>"
           "</BODY></HTML>";
}

/// Puts text in place of the whole page in form, and saves it.
void saveAs(TEditForm& form, const QByteArray& text) {
    form.memo().setSelection(0, form.memo().text().size());
    form.memo().replaceSelection(QString::fromUtf8(text));
    form.item(u"Save1"_qs)->trigger();
}

} // namespace

class TstPreviewChromium : public QObject {
    Q_OBJECT
private slots:
    void saveReloadsThePreviewWhereItWas();
};

// File > Preview starts Chromium (headless here) over the pipe; a save reloads the page in
// place, with the scroll position kept; after the user followed a link there, saves of the
// first page leave the preview alone, and saves of the page they went to reload it.
void TstPreviewChromium::saveReloadsThePreviewWhereItWas() {
    if (HeadlessChromium::program().isEmpty())
        QSKIP("chromium is not installed (Debian package chromium): the test with a real "
              "browser did not run");
    ProjectHome home;
    home.addFile(u"long.htm"_qs, longPage("first"));
    home.addFile(u"next.htm"_qs, "<HTML><BODY><P id=\"v\">next one</P></BODY></HTML>");
    home.browsers.searchPath = {QFileInfo(HeadlessChromium::program()).path()};
    TappedPipe* tap = nullptr;
    QString program;
    home.previewBrowser = [&](const QString& found, QStringList arguments) {
        program = found;
        arguments.insert(arguments.size() - 1, u"--headless"_qs);
        arguments.insert(arguments.size() - 1, u"--disable-gpu"_qs);
        std::unique_ptr<BytePipe> pipe = startPipedProgram(found, arguments);
        if (!pipe)
            return pipe;
        auto tapped = std::make_unique<TappedPipe>(std::move(pipe));
        tap = tapped.get();
        return std::unique_ptr<BytePipe>(std::move(tapped));
    };
    auto frame = home.start();
    TEditForm* page = frame->OpenProjectFile(home.sitePath(u"long.htm"_qs));
    page->item(u"Preview1"_qs)->trigger();
    QVERIFY(tap);
    QCOMPARE(program, HeadlessChromium::program());
    QTRY_VERIFY_WITH_TIMEOUT(tap->attached(), 30000);
    const auto text = [&] { return tap->evaluate(u"document.getElementById('v').textContent"_qs); };
    QTRY_COMPARE_WITH_TIMEOUT(text(), QJsonValue(u"first"_qs), 20000);
    QCOMPARE(tap->evaluate(u"window.scrollTo(0, 1500); window.scrollY"_qs).toDouble(), 1500.0);

    QSignalSpy reloaded(&frame->livePreview(), &LivePreview::reloaded);
    saveAs(*page, longPage("second"));
    QTRY_COMPARE_WITH_TIMEOUT(reloaded.size(), 1, 20000);
    QCOMPARE(text(), QJsonValue(u"second"_qs));
    QCOMPARE(tap->evaluate(u"window.scrollY"_qs).toDouble(), 1500.0);
    QCOMPARE(tap->sent(u"Page.reload"_qs), 1);

    tap->evaluate(u"document.getElementById('next').click()"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(frame->livePreview().shownFile(), home.sitePath(u"next.htm"_qs),
                              20000);
    QTRY_COMPARE_WITH_TIMEOUT(text(), QJsonValue(u"next one"_qs), 20000);
    tap->evaluate(u"window.marker = 'here'"_qs);
    // A reload begins at once with reading the scroll position: none began.
    const qsizetype evaluations = tap->sent(u"Runtime.evaluate"_qs);
    saveAs(*page, longPage("third"));
    QCOMPARE(tap->sent(u"Runtime.evaluate"_qs), evaluations);
    QCOMPARE(tap->evaluate(u"window.marker"_qs), QJsonValue(u"here"_qs));

    TEditForm* next = frame->OpenProjectFile(home.sitePath(u"next.htm"_qs));
    saveAs(*next, "<HTML><BODY><P id=\"v\">next, saved</P></BODY></HTML>");
    QTRY_COMPARE_WITH_TIMEOUT(reloaded.size(), 2, 20000);
    QCOMPARE(text(), QJsonValue(u"next, saved"_qs));
    QCOMPARE(tap->evaluate(u"typeof window.marker"_qs), QJsonValue(u"undefined"_qs));
}

QTEST_MAIN(TstPreviewChromium)
#include "tst_preview_chromium.moc"
