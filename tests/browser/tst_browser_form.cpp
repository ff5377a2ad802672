/*
 * Drives the browser preferences dialog through a scripted asker and checks what a run leaves in
 * three places: the settings in memory, the settings file and the questions that were asked. A
 * test sets up a Preferences, calls show() with a callback that works on the open dialog, and
 * compares once show() has returned. The callback's result stands for OK (true) or Cancel (false).
 * Controls are found by their object names, so those names are part of what the tests rely on.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "browser/browser_form.h"
#include "platform/ini_file.h"
#include "support/accessible_names.h"
#include "support/scripted_asker.h"

using namespace korvel;
using korvel::test::ScriptedAsker;

namespace {

/// A settings file, a Windows directory and the browser settings the main
/// window would hold, for one dialog at a time.
struct Preferences {
    // Makes the Windows directory but no settings file, so a file found after a run was written by
    // the dialog.
    Preferences() { QDir().mkpath(windows()); }

    QString settingsPath() const { return dir.filePath(u"KORVEL.INI"_qs); }
    QString windows() const { return dir.filePath(u"windows"_qs); }
    IniFile settings() const { return IniFile(settingsPath()); }
    // A missing key gives "<absent>", which keeps it apart from a key stored with an empty value,
    // as a cleared port is.
    QString stored(const QString& key) const {
        return settings().readString(u"Browsers"_qs, key, u"<absent>"_qs);
    }

    /// Shows the dialog; fill acts on it and says whether OK is pressed.
    bool show(const std::function<bool(QDialog&)>& fill) {
        // The form works on browsers itself, not on a copy, so tests read the outcome there. The
        // callback has to be handed over before showForm, which runs it.
        TBrowserForm form(browsers, settingsPath(), {windows(), {}}, asker);
        asker.fillForm(fill);
        return asker.showForm(form);
    }

    QTemporaryDir dir;
    // The programs start as "None", meaning not known.
    BrowserSettings browsers;
    ScriptedAsker asker;
};

// Null when the form has no such check box; callers use the result unchecked.
QCheckBox* check(QDialog& form, const char* name) {
    return form.findChild<QCheckBox*>(QString::fromLatin1(name));
}

// Works for push buttons and check boxes alike. Qt ignores a click on a disabled button, so that
// is made a failure here. QVERIFY2 leaves only this helper: the calling callback still runs to its
// end.
void click(QDialog& form, const char* name) {
    QAbstractButton* b = form.findChild<QAbstractButton*>(QString::fromLatin1(name));
    QVERIFY2(b && b->isEnabled(), name);
    b->click();
}

} // namespace

class TstBrowserForm : public QObject {
    Q_OBJECT
private slots:
    void showsTheSwitchesAndSavesNothingOnOpening();
    void cancelKeepsWhatWasSavedBefore_data();
    void cancelKeepsWhatWasSavedBefore();
    void okSavesSwitchesAndPorts();
    void installRecordsTheChosenProgram();
    void installStartsInTheBrowsersFolder_data();
    void installStartsInTheBrowsersFolder();
    void explorerStartsWhereTheLastPickWas();
    void cancelledInstallChangesNothing();
    void refusedWriteIsReported();
};

void TstBrowserForm::showsTheSwitchesAndSavesNothingOnOpening() {
    Preferences p;
    p.browsers.runNetscape = true;
    p.browsers.runExplorer = true;
    p.browsers.netscape = u"/opt/netscape"_qs;
    p.browsers.mosaicPort = 9222;
    // The form is gone once show() returns, so its state is copied out here. The comparisons also
    // wait until then because QCOMPARE holds a plain return, which a callback returning bool
    // cannot contain.
    QString title;
    QStringList shown; // name, enabled, ticked
    QStringList ports;
    QString unnamed;
    QVERIFY(!p.show([&](QDialog& form) {
        title = form.windowTitle();
        unnamed = test::unnamedControls(form);
        for (const char* name : {"NetscapeCheck", "ExplorerCheck", "MosaicCheck"})
            shown << QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(name))
                         .arg(check(form, name)->isEnabled())
                         .arg(check(form, name)->isChecked());
        for (const char* name : {"NetscapePortEdit", "ExplorerPortEdit", "MosaicPortEdit"})
            ports << form.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        return false;
    }));
    QCOMPARE(title, u"Test Preferences"_qs);
    // Explorer is switched on but its program is not known: ticked and disabled.
    QCOMPARE(shown, (QStringList{u"NetscapeCheck 1 1"_qs, u"ExplorerCheck 0 1"_qs,
                                 u"MosaicCheck 0 0"_qs}));
    // A port that was not set shows as an empty box, not as 0.
    QCOMPARE(ports, (QStringList{QString(), QString(), u"9222"_qs}));
    QVERIFY(!QFile::exists(p.settingsPath()));
    QVERIFY(p.browsers.runNetscape && p.browsers.runExplorer && !p.browsers.runMosaic);
    QCOMPARE(unnamed, QString());
}

// The two ticks behave differently. Mosaic's stays in the dialog until OK, so Cancel drops it;
// Netscape's changes the settings and writes the file at once, so Cancel comes too late. That
// write covers the other switches too: "1 0" shows RunMosaic stored as 0.
void TstBrowserForm::cancelKeepsWhatWasSavedBefore_data() {
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("netscape");
    QTest::addColumn<bool>("mosaic");
    QTest::addColumn<QString>("stored"); // RunNetscape and RunMosaic in the file
    QTest::newRow("Mosaic ticked: not saved") << "MosaicCheck" << false << false << "<absent>";
    QTest::newRow("Netscape ticked: saved at once") << "NetscapeCheck" << true << false << "1 0";
}

void TstBrowserForm::cancelKeepsWhatWasSavedBefore() {
    QFETCH(QString, clicked);
    Preferences p;
    // Both programs are made known because a check box without one is disabled, and click() would
    // fail on it.
    p.browsers.netscape = u"/opt/netscape"_qs;
    p.browsers.mosaic = u"/opt/mosaic"_qs;
    QVERIFY(!p.show([&](QDialog& form) {
        click(form, qPrintable(clicked));
        return false;
    }));
    QTEST(p.browsers.runNetscape, "netscape");
    QTEST(p.browsers.runMosaic, "mosaic");
    QFETCH(QString, stored);
    // Stronger than a missing key: no file may have been made at all.
    if (stored == u"<absent>")
        QVERIFY(!QFile::exists(p.settingsPath()));
    else
        QCOMPARE(p.stored(u"RunNetscape"_qs) + u' ' + p.stored(u"RunMosaic"_qs), stored);
}

void TstBrowserForm::okSavesSwitchesAndPorts() {
    Preferences p;
    p.browsers.runNetscape = true;
    p.browsers.netscape = u"/opt/netscape"_qs;
    p.browsers.explorer = u"/opt/iexplore"_qs;
    p.browsers.netscapePort = 9000;
    QVERIFY(p.show([](QDialog& form) {
        check(form, "NetscapeCheck")->setChecked(false);
        check(form, "ExplorerCheck")->setChecked(true);
        form.findChild<QLineEdit*>(u"NetscapePortEdit"_qs)->clear();
        form.findChild<QLineEdit*>(u"ExplorerPortEdit"_qs)->setText(u"9333"_qs);
        // Sent as key presses, since setText would bypass a validator. Whatever "x0" leaves in the
        // box must count as no port.
        QTest::keyClicks(form.findChild<QLineEdit*>(u"MosaicPortEdit"_qs), u"x0"_qs);
        return true;
    }));
    QVERIFY(!p.browsers.runNetscape && p.browsers.runExplorer && !p.browsers.runMosaic);
    QCOMPARE(p.browsers.explorerPort, 9333);
    QCOMPARE(p.browsers.netscapePort, 0);
    QCOMPARE(p.browsers.mosaicPort, 0);
    const QStringList keys = {u"RunNetscape"_qs,  u"RunExplorer"_qs,  u"RunMosaic"_qs,
                              u"NetscapePort"_qs, u"ExplorerPort"_qs, u"MosaicPort"_qs};
    // Compares the whole section, order included: OK writes these six keys and leaves out the
    // program paths, though two are known here.
    QCOMPARE(p.settings().readSection(u"Browsers"_qs), keys);
    QStringList values;
    for (const QString& key : keys)
        values << p.stored(key);
    // No port is stored as an empty value, neither as "0" nor by leaving the key out.
    QCOMPARE(values, (QStringList{u"0"_qs, u"1"_qs, u"0"_qs, QString(), u"9333"_qs, QString()}));
    QCOMPARE(readBrowserSettings(p.settings()).explorerPort, 9333);
}

void TstBrowserForm::installRecordsTheChosenProgram() {
    Preferences p;
    // Set in memory only. Installing Netscape must write this switch as well, but not Mosaic's
    // path, which the last stored() check finds absent.
    p.browsers.runMosaic = true;
    p.browsers.mosaic = u"/opt/mosaic"_qs;
    bool enabled = false;
    bool ticked = false;
    QVERIFY(!p.show([&](QDialog& form) {
        // The answer has to be waiting before the click, because the click itself asks for the
        // file.
        p.asker.answerFile(u"/usr/bin/firefox"_qs);
        click(form, "NetscapeButton");
        enabled = check(form, "NetscapeCheck")->isEnabled();
        ticked = check(form, "NetscapeCheck")->isChecked();
        return false; // Cancel keeps what the Install button saved
    }));
    QVERIFY(enabled && ticked);
    QCOMPARE(p.browsers.netscape, u"/usr/bin/firefox"_qs);
    QVERIFY(p.browsers.runNetscape && p.browsers.runMosaic);
    QCOMPARE(p.stored(u"Netscape"_qs), u"/usr/bin/firefox"_qs);
    QCOMPARE(p.stored(u"RunNetscape"_qs), u"1"_qs);
    QCOMPARE(p.stored(u"RunMosaic"_qs), u"1"_qs);
    QCOMPARE(p.stored(u"Mosaic"_qs), u"<absent>"_qs);
    QCOMPARE(p.asker.questions().last().file.filter,
             u"Programs (*)|*|Execute Files (*.exe)|*.exe|*.* (*.*)|*.*"_qs);
}

// The folder of a recorded program comes first: /opt/ns/ is used although WIN.INI names another.
// With "None" the browser's own ini file decides, found under a lower-case name too, and
// C:\NS\n.ini becomes C:/NS/. With neither, the folder is empty.
void TstBrowserForm::installStartsInTheBrowsersFolder_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");          // the recorded program, or None
    QTest::addColumn<QByteArray>("windowsIni"); // file name and contents in the Windows directory
    QTest::addColumn<QString>("folder");
    QTest::newRow("Netscape: its program's folder")
        << "NetscapeButton"
        << "/opt/ns/netscape" << QByteArray("WIN.INI=[Netscape]\nini=c:\\x\\n.ini") << "/opt/ns/";
    QTest::newRow("Netscape: WIN.INI's folder")
        << "NetscapeButton"
        << "None" << QByteArray("WIN.INI=[Netscape]\nini=/nsdir/n.ini") << "/nsdir/";
    QTest::newRow("Netscape: WIN.INI with backslashes")
        << "NetscapeButton"
        << "None" << QByteArray("win.ini=[Netscape]\nini=C:\\NS\\n.ini") << "C:/NS/";
    QTest::newRow("Netscape: nothing known") << "NetscapeButton"
                                             << "None" << QByteArray() << "";
    QTest::newRow("Mosaic: MOSAIC.INI's folder")
        << "MosaicButton"
        << "None" << QByteArray("MOSAIC.INI=[Main]\nGlobal History File=/mosaic/hist.txt")
        << "/mosaic/";
}

void TstBrowserForm::installStartsInTheBrowsersFolder() {
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(QByteArray, windowsIni);
    Preferences p;
    // Both get the path, so a row can press either button.
    p.browsers.netscape = p.browsers.mosaic = path;
    if (!windowsIni.isEmpty()) {
        // Only the first = separates name from contents: "WIN.INI=[Netscape]\nini=/nsdir/n.ini"
        // makes a file WIN.INI whose text still holds "ini=/nsdir/n.ini".
        const qsizetype equals = windowsIni.indexOf('=');
        QFile f(p.windows() + u'/' + QString::fromUtf8(windowsIni.left(equals)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(windowsIni.mid(equals + 1));
    }
    p.show([&](QDialog& form) {
        // No file is chosen; the test only needs the question to have been asked.
        p.asker.answerFile(std::nullopt);
        click(form, qPrintable(button));
        return false;
    });
    QTEST(p.asker.questions().last().file.initialDirectory, "folder");
}

void TstBrowserForm::explorerStartsWhereTheLastPickWas() {
    Preferences p;
    p.show([&](QDialog& form) {
        p.asker.answerFile(std::nullopt);
        click(form, "ExplorerButton");
        p.asker.answerFile(u"/opt/browsers/mosaic"_qs);
        click(form, "MosaicButton");
        p.asker.answerFile(std::nullopt);
        click(form, "ExplorerButton");
        return false;
    });
    const auto& q = p.asker.questions();
    // Question 0 is the preferences dialog itself, so 1 and 3 are the two Explorer picks and 2 is
    // Mosaic's. The first Explorer pick has no folder to start in; the second starts where
    // Mosaic's program was found, even though that was another browser's button.
    QCOMPARE(q.at(1).file.initialDirectory, QString());
    QCOMPARE(q.at(3).file.initialDirectory, u"/opt/browsers"_qs);
}

void TstBrowserForm::cancelledInstallChangesNothing() {
    Preferences p;
    // Starts as true so that the check below fails if the callback never ran.
    bool enabled = true;
    QVERIFY(!p.show([&](QDialog& form) {
        p.asker.answerFile(std::nullopt);
        click(form, "ExplorerButton");
        enabled = check(form, "ExplorerCheck")->isEnabled();
        return false;
    }));
    QVERIFY(!enabled);
    QCOMPARE(p.browsers.explorer, u"None"_qs);
    QVERIFY(!QFile::exists(p.settingsPath()));
}

void TstBrowserForm::refusedWriteIsReported() {
    Preferences p;
    QDir().mkpath(p.settingsPath()); // a folder where the file should be
    // OK still closes the dialog with true when the write is refused. The message is announced
    // inside the callback because the write only follows once it has returned.
    QVERIFY(p.show([&](QDialog&) {
        p.asker.expect(u"Unable to write to "_qs + p.settingsPath());
        return true;
    }));
}

QTEST_MAIN(TstBrowserForm)
#include "tst_browser_form.moc"
