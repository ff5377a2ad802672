/*
 * Tests the scripted asker itself, including the failures it must raise. QEXPECT_FAIL is set just
 * before the step that should fail, so the asker's own failure uses it up and the checks after it
 * must pass normally.
 */
#include <QTest>

#include "support/scripted_asker.h"

using namespace korvel;
using korvel::test::ScriptedAsker;

// Each case expects the asker to fail the test; an asker that lets the case
// pass turns the expected failure into an unexpected pass, which fails.
class TstScriptedAsker : public QObject {
    Q_OBJECT
private slots:
    void expectedQuestionsPass();
    void questionWithoutAnswerFails();
    void questionOfAnotherKindFails();
    void messageWithAnotherTextFails();
    void answerNeverAskedForFails();
};

void TstScriptedAsker::expectedQuestionsPass() {
    ScriptedAsker asker;
    asker.expect(u"Save?"_qs, Answer::Yes);
    asker.answerFile(u"/tmp/a.htm"_qs);
    asker.answer(Answer::Cancel);
    QCOMPARE(asker.message(MessageKind::Confirmation, u"Save?"_qs, Buttons::YesNoCancel),
             Answer::Yes);
    // An answer queued with answerFile() fits a save dialog as well as an open one.
    QCOMPARE(asker.saveFileName({}), std::optional<QString>(u"/tmp/a.htm"_qs));
    QCOMPARE(asker.message(MessageKind::Warning, u"any"_qs, Buttons::OkCancel), Answer::Cancel);
    QVERIFY(asker.allAnswersUsed());
}

void TstScriptedAsker::questionWithoutAnswerFails() {
    ScriptedAsker asker;
    QEXPECT_FAIL("", "nothing was queued for the message", Continue);
    asker.inform(u"surprise"_qs);
    // If the asker raised no failure, the expectation is still pending here and this passing check
    // trips it.
    QVERIFY(true);
    QCOMPARE(asker.messages(), QStringList{u"surprise"_qs});
}

void TstScriptedAsker::questionOfAnotherKindFails() {
    ScriptedAsker asker;
    asker.answer(Answer::Ok);
    QEXPECT_FAIL("", "a message was queued, a file dialog came", Continue);
    QVERIFY(!asker.openFileName({}));
    QVERIFY(true);
    // The file dialog left the message answer queued. It has to be used up here, or the destructor
    // would raise a second failure that nothing expects.
    asker.inform(u"the queued one"_qs);
}

void TstScriptedAsker::messageWithAnotherTextFails() {
    ScriptedAsker asker;
    asker.expect(u"Save?"_qs, Answer::Yes);
    QEXPECT_FAIL("", "another text was asked", Continue);
    // The call runs before the comparison, so its failure meets the expectation and the fallback
    // No is then compared normally.
    QCOMPARE(asker.message(MessageKind::Confirmation, u"Delete?"_qs, Buttons::YesNo), Answer::No);
    QVERIFY(true);
}

void TstScriptedAsker::answerNeverAskedForFails() {
    {
        // The inner scope destroys the asker before the final check, which would otherwise run too
        // early to notice a missing failure.
        ScriptedAsker asker;
        asker.answer(Answer::Yes);
        QEXPECT_FAIL("", "the answer was left over", Continue);
    }
    QVERIFY(true);
}

QTEST_MAIN(TstScriptedAsker)
#include "tst_scripted_asker.moc"
