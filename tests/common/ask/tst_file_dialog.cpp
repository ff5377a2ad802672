#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/ask/dialog_asker.h"
#include "support/file_dialog_view.h"

using namespace korvel;
using korvel::test::filterLabels;
using korvel::test::listedFiles;

namespace {

const QString saveFilter = QStringLiteral(
    "HTML Files (*.htm)(*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

/// A folder holding these empty files.
struct Folder {
    explicit Folder(const QStringList& names) {
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot make %s", qPrintable(name));
        }
    }
    QTemporaryDir dir;
};

} // namespace

class TstFileDialog : public QObject {
    Q_OBJECT
private slots:
    void showsEachFilterAsWritten_data();
    void showsEachFilterAsWritten();
    void listsWhatTheChosenFilterNames_data();
    void listsWhatTheChosenFilterNames();
};

void TstFileDialog::showsEachFilterAsWritten_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("save") << saveFilter
                          << QStringList{u"HTML Files (*.htm)(*.html)"_qs, u"Text Files (*.txt)"_qs,
                                         u"All Files (*.*)"_qs};
    QTest::newRow("blank after ;")
        << u"HTML Files (*.htm)(*.html)|*.htm; *.html|Component Files (*.cmp)|*.cmp"_qs
        << QStringList{u"HTML Files (*.htm)(*.html)"_qs, u"Component Files (*.cmp)"_qs};
    QTest::newRow("programs") << u"Programs (*)|*|Executes (*.exe)|*.exe|*.* (*.*)|*.*"_qs
                              << QStringList{u"Programs (*)"_qs, u"Executes (*.exe)"_qs,
                                             u"*.* (*.*)"_qs};
}

void TstFileDialog::showsEachFilterAsWritten() {
    QFETCH(QString, filter);
    QFETCH(QStringList, labels);
    for (const auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        const auto dialog = fileDialog({filter, QString(), QString()}, mode, nullptr);
        QCOMPARE(filterLabels(*dialog), labels);
    }
}

void TstFileDialog::listsWhatTheChosenFilterNames_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("HTML") << saveFilter << 0 << QStringList{u"a.htm"_qs, u"b.html"_qs};
    QTest::newRow("text") << saveFilter << 1 << QStringList{u"c.txt"_qs};
    QTest::newRow("all files, with or without a dot")
        << saveFilter << 2
        << QStringList{u"a.htm"_qs, u"b.html"_qs, u"c.txt"_qs, u"notes"_qs, u"run"_qs};
    QTest::newRow("*.*") << u"Executes (*.exe)|*.exe|*.* (*.*)|*.*"_qs << 1
                         << QStringList{u"a.htm"_qs, u"b.html"_qs, u"c.txt"_qs, u"notes"_qs,
                                        u"run"_qs};
}

void TstFileDialog::listsWhatTheChosenFilterNames() {
    QFETCH(QString, filter);
    QFETCH(int, chosen);
    QFETCH(QStringList, listed);
    const Folder folder({u"a.htm"_qs, u"b.html"_qs, u"c.txt"_qs, u"notes"_qs, u"run"_qs});
    const auto dialog =
        fileDialog({filter, folder.dir.path(), QString()}, QFileDialog::AcceptOpen, nullptr);
    dialog->selectNameFilter(dialog->nameFilters().at(chosen));
    dialog->show();
    QTRY_COMPARE(listedFiles(*dialog), listed);
}

QTEST_MAIN(TstFileDialog)
#include "tst_file_dialog.moc"
