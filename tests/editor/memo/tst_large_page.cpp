// A page that edits make longer than 2 GB in a document window: its lines,
// its line breaks and saving it. It takes about 5 GB of memory, 5 GB of
// disk and half a minute (a minute and a half under the sanitizers), so it runs only
// when KORVEL_LARGE_PAGE_TESTS is set.
#include <QFile>
#include <QTest>

#include "editor/memo/loaded_page.h"

using namespace korvel;

namespace {

constexpr qsizetype lineLength = 64; // with its break
constexpr qsizetype lines = 31'000'000;

/// The text of a line of the page, numbered so that each one differs.
QByteArray text(qsizetype number) {
    return QByteArray::number(number).rightJustified(lineLength - 2, '.');
}

QByteArray readAt(const QString& path, qint64 at, qint64 length) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(at))
        return "<unreadable>";
    return file.read(length);
}

} // namespace

class TstLargePage : public QObject {
    Q_OBJECT
private slots:
    void pageGrownPast2GB();
};

void TstLargePage::pageGrownPast2GB() {
    if (qEnvironmentVariableIsEmpty("KORVEL_LARGE_PAGE_TESTS"))
        QSKIP("builds pages of 2 GB; set KORVEL_LARGE_PAGE_TESTS=1 to run it");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"page.htm"_qs);
    {
        // Every line ends in CR LF, but for two of the last three: LF.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block;
        for (qsizetype i = 0; i < lines - 3; ++i) {
            block += text(i) + "\r\n";
            if (block.size() >= (64 << 20) || i == lines - 4) {
                QCOMPARE(file.write(block), block.size());
                block.clear();
            }
        }
        const QByteArray end =
            text(lines - 3) + "\n" + text(lines - 2) + "\r\n" + text(lines - 1) + "\n";
        QCOMPARE(file.write(end), end.size());
    }
    MemoEditor editor;
    ScintillaMemo memo(editor);
    const LoadResult loaded = loadPage(editor, path, false);
    QVERIFY(loaded.ok);
    QCOMPARE(loaded.format.lineBreak, LineBreak::CrLf);

    // 200 MB of new lines at the start take the page past 2 GB.
    constexpr qsizetype added = 3'200'000;
    const QString head =
        QString(u"<P>"_qs + QString(lineLength - 5, u'x') + u"\r\n"_qs).repeated(added);
    memo.replaceRange(0, 0, head);
    const qsizetype length = (lines + added) * lineLength;
    QCOMPARE(editor.length(), length);
    QVERIFY(length > qsizetype(1) << 31);
    QCOMPARE(editor.send(QsciScintillaBase::SCI_POSITIONFROMLINE, lines + added - 1),
             length - lineLength);

    // Past 2 GB: the first LF line joined with the next one and undone; the
    // last line split in the middle.
    const qsizetype firstLf = lines + added - 3;
    const long lineCount = editor.send(QsciScintillaBase::SCI_GETLINECOUNT);
    memo.setCaret(firstLf * lineLength + lineLength - 2);
    test::press(editor, Qt::Key_Delete);
    QCOMPARE(editor.send(QsciScintillaBase::SCI_GETLINECOUNT), lineCount - 1);
    editor.undo();
    QCOMPARE(editor.send(QsciScintillaBase::SCI_GETLINECOUNT), lineCount);
    memo.setCaret(length - lineLength / 2);
    test::press(editor, Qt::Key_Return);

    QVERIFY(savePage(editor, path, loaded.format).ok);
    // Two LF breaks a byte shorter than in the window, one CR LF more.
    QCOMPARE(QFileInfo(path).size(), length);
    QCOMPARE(readAt(path, 0, lineLength), head.first(lineLength).toUtf8());
    const QByteArray last = text(lines - 1);
    const QByteArray wanted = text(lines - 3) + "\n" + text(lines - 2) + "\r\n" +
                              last.first(lineLength / 2) + "\r\n" + last.sliced(lineLength / 2) +
                              "\n";
    QCOMPARE(readAt(path, QFileInfo(path).size() - wanted.size(), wanted.size()), wanted);
}

QTEST_MAIN(TstLargePage)
#include "tst_large_page.moc"
