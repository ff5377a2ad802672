/*
 * Checks the exact text of the INPUT and HR tags that inputTag() and ruleTag() build from
 * filled-in choices. Each test pairs a data function, whose rows hold choices and the expected
 * tag, with a body that fetches one row and compares whole strings, so spacing and attribute order
 * count too. No state passes between rows.
 */
#include <QTest>

#include "assistants/small_tags.h"

using namespace korvel;
using Type = InputChoices::Type;

class TstSmallTags : public QObject {
    Q_OBJECT
private slots:
    void inputTags_data();
    void inputTags();
    void ruleTags_data();
    void ruleTags();
};

void TstSmallTags::inputTags_data() {
    QTest::addColumn<InputChoices>("choices");
    QTest::addColumn<QString>("tag");
    QTest::newRow("defaults") << InputChoices{}
                              << u"<INPUT TYPE=\"TEXT\" NAME=\"\" VALUE=\"\" SIZE=, MAXLENGTH=>"_qs;
    // The two size numbers are joined by a comma, 20 and 1 giving SIZE=20,1; with both empty the
    // comma still stands, as in the defaults row. The final true asks for CHECKED, which a
    // password box leaves out.
    QTest::newRow("password with sizes")
        << InputChoices{Type::Password, u"pw"_qs, u"x"_qs, u"20"_qs, u"1"_qs, u"8"_qs, true}
        << u"<INPUT TYPE=\"PASSWORD\" NAME=\"pw\" VALUE=\"x\" SIZE=20,1 MAXLENGTH=8>"_qs;
    QTest::newRow("hidden") << InputChoices{Type::Hidden, u"h"_qs, u"v"_qs, u"20"_qs, {}, {}, true}
                            << u"<INPUT TYPE=\"HIDDEN\" NAME=\"h\" VALUE=\"v\">"_qs;
    QTest::newRow("checkbox checked")
        << InputChoices{Type::Checkbox, u"c1"_qs, u"yes"_qs, {}, {}, {}, true}
        << u"<INPUT TYPE=\"CHECKBOX\" NAME=\"c1\" VALUE=\"yes\" CHECKED>"_qs;
    QTest::newRow("checkbox not checked")
        << InputChoices{Type::Checkbox, u"c1"_qs, u"yes"_qs, {}, {}, {}, false}
        << u"<INPUT TYPE=\"CHECKBOX\" NAME=\"c1\" VALUE=\"yes\">"_qs;
    QTest::newRow("radio checked") << InputChoices{Type::Radio, u"r"_qs, u"1"_qs, {}, {}, {}, true}
                                   << u"<INPUT TYPE=\"RADIO\" NAME=\"r\" VALUE=\"1\" CHECKED>"_qs;
    // Name and size are filled in here but must not reach the tag: a submit button writes its
    // value alone.
    QTest::newRow("submit") << InputChoices{Type::Submit, u"s"_qs, u"Go"_qs, u"9"_qs, {}, {}, true}
                            << u"<INPUT TYPE=\"SUBMIT\" VALUE=\"Go\">"_qs;
    QTest::newRow("reset, typed quotes kept")
        << InputChoices{Type::Reset, {}, u"a\"b"_qs, {}, {}, {}, false}
        << u"<INPUT TYPE=\"RESET\" VALUE=\"a\"b\">"_qs;
}

void TstSmallTags::inputTags() {
    QFETCH(InputChoices, choices);
    QFETCH(QString, tag);
    QCOMPARE(inputTag(choices), tag);
}

void TstSmallTags::ruleTags_data() {
    QTest::addColumn<RuleChoices>("choices");
    QTest::addColumn<QString>("tag");
    // The width comes as two digits, tens and then units, so 9 and 0 give width=90%.
    const std::pair<QString, QString> ninety{u"9"_qs, u"0"_qs};
    QTest::newRow("defaults") << RuleChoices{{}, ninety, u"center"_qs, false}
                              << u"<HR width=90% align=center>"_qs;
    QTest::newRow("size 3, width 50, no shade")
        << RuleChoices{u"3"_qs, std::pair{u"5"_qs, u"0"_qs}, u"center"_qs, true}
        << u"<HR size=3 width=50% align=center noshade>"_qs;
    // Size, width and alignment each drop their whole attribute when they are not given, which
    // leaves the bare tag.
    QTest::newRow("nothing ticked") << RuleChoices{} << u"<HR>"_qs;
    QTest::newRow("align right only")
        << RuleChoices{{}, {}, u"right"_qs, false} << u"<HR align=right>"_qs;
}

void TstSmallTags::ruleTags() {
    QFETCH(RuleChoices, choices);
    QFETCH(QString, tag);
    QCOMPARE(ruleTag(choices), tag);
}

QTEST_GUILESS_MAIN(TstSmallTags)
#include "tst_small_tags.moc"
