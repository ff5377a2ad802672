/*
 * Checks the dialogs that fileDialog() builds: the filter labels they show, the files a chosen
 * filter lists, and the name that comes back on saving. A filter is one string of label and
 * pattern pairs divided by |, with ; between the patterns of a pair. The dialogs are worked
 * without a user, over real files in a temporary folder.
 */
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "common/ask/dialog_asker.h"
#include "support/file_dialog_view.h"

using namespace korvel;
using korvel::test::filterLabels;
using korvel::test::listedFiles;

namespace {

// The "chosen" columns count its pairs from 0: HTML, text, all files.
const QString saveFilter = QStringLiteral(
    "HTML Files (*.htm)(*.html)|*.htm;*.html|Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

/// A folder holding these empty files.
struct Folder {
    // A file that cannot be made ends the whole run, since the listings would otherwise be
    // compared against an incomplete folder.
    explicit Folder(const QStringList& names) {
        for (const QString& name : names) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot make %s", qPrintable(name));
        }
    }
    // Removed together with the Folder, so tests declare the Folder before the dialog that shows
    // it.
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
    void savingAddsTheExtensionATypedNameLacks_data();
    void savingAddsTheExtensionATypedNameLacks();
};

// Labels must come out unchanged, patterns in brackets included, and a blank after ; must not
// disturb them.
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

// The pattern *.* stands for every file, so it must list notes and run as well, although neither
// has a dot.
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
    // Qt's file model reads the folder in the background, so the list fills some time after
    // show().
    QTRY_COMPARE(listedFiles(*dialog), listed);
}

// The chosen filter's extension comes before the default: "news" under the text filter becomes
// news.txt although the default is htm. All files offers none, so the default is used. A name with
// an extension keeps it even when the filter names another, and without a default nothing is
// added, not even under the HTML filter.
void TstFileDialog::savingAddsTheExtensionATypedNameLacks_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("defaultExtension");
    QTest::addColumn<QString>("saved");
    QTest::newRow("HTML") << u"news"_qs << 0 << u"htm"_qs << u"news.htm"_qs;
    QTest::newRow("text files") << u"news"_qs << 1 << u"htm"_qs << u"news.txt"_qs;
    QTest::newRow("all files") << u"news"_qs << 2 << u"htm"_qs << u"news.htm"_qs;
    QTest::newRow("an extension of its own") << u"news.txt"_qs << 0 << u"htm"_qs << u"news.txt"_qs;
    QTest::newRow("two extensions") << u"site.tar.gz"_qs << 1 << u"htm"_qs << u"site.tar.gz"_qs;
    QTest::newRow("the HTML one") << u"news.html"_qs << 1 << u"htm"_qs << u"news.html"_qs;
    QTest::newRow("no default asked for") << u"news"_qs << 0 << QString() << u"news"_qs;
}

void TstFileDialog::savingAddsTheExtensionATypedNameLacks() {
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    QFETCH(QString, defaultExtension);
    QFETCH(QString, saved);
    // Empty, so no name exists yet and accept() has no reason to ask about overwriting.
    const Folder folder({});
    const auto dialog = fileDialog({saveFilter, folder.dir.path(), QString(), defaultExtension},
                                   QFileDialog::AcceptSave, nullptr);
    dialog->selectNameFilter(dialog->nameFilters().at(chosen));
    dialog->show();
    // The object name Qt gives the name box in its own dialog; a native dialog would not have it.
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_qs);
    QVERIFY(name);
    // Set after the filter, because changing the filter can make Qt rewrite the extension in the
    // box.
    name->setText(typed);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's version.
    static_cast<QDialog&>(*dialog).accept();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->selectedFiles(), QStringList{folder.dir.filePath(saved)});
}

QTEST_MAIN(TstFileDialog)
#include "tst_file_dialog.moc"
