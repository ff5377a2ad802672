/*
 * Checks that a font dialog started from the result of fontDialogStart, and then left untouched,
 * gives back the font in use. Nine rows, plain, bold and italic for three families, feed one test
 * that compares the two fonts property by property.
 */
#include <QFontDialog>
#include <QTest>

#include "common/ask/dialog_asker.h"

using namespace korvel;

class TstFontDialog : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheFontInUse_data();
    void opensOnTheFontInUse();
};

void TstFontDialog::opensOnTheFontInUse_data() {
    QTest::addColumn<QFont>("font");
    for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}) {
        QTest::addRow("%s", family) << QFont(QString::fromLatin1(family), 12);
        QFont bold(QString::fromLatin1(family), 14);
        bold.setBold(true);
        QTest::addRow("%s bold", family) << bold;
        QFont italic(QString::fromLatin1(family), 10);
        italic.setItalic(true);
        QTest::addRow("%s italic", family) << italic;
    }
}

void TstFontDialog::opensOnTheFontInUse() {
    QFETCH(QFont, font);
    QFontDialog dialog;
    dialog.setCurrentFont(fontDialogStart(font));
    // OK without a change gives back the font in use.
    const QFont chosen = dialog.currentFont();
    QCOMPARE(chosen.family(), font.family());
    QCOMPARE(chosen.pointSize(), font.pointSize());
    QCOMPARE(chosen.italic(), font.italic());
    QCOMPARE(chosen.bold(), font.bold());
    // QFontInfo describes the font the system really matched, so both sides are resolved the same
    // way even where a family is not installed.
    QCOMPARE(QFontInfo(chosen).styleName(), QFontInfo(font).styleName());
}

QTEST_MAIN(TstFontDialog)
#include "tst_font_dialog.moc"
