/*
 * Checks how TProjectMan turns the upload settings of three stored projects into widgets, and the
 * widgets back into the record that accept() yields. One form is used throughout, so the steps
 * depend on their order: each picks a project, compares what is shown and reads choice() after
 * accepting. Shown gathers the widget states so that one comparison covers them all.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "projects/project_man.h"
#include "support/form_control.h"
#include "support/prompt_answer.h"
#include "support/scripted_asker.h"

using namespace korvel;
using korvel::test::child;

namespace {

/// The upload choices as the Project Manager shows them.
struct Shown {
    bool passive;
    QString protocol;
    QString timeout;
    // The defaults here and below let an expected value name only the first three fields when the
    // rest are unchanged.
    int connections = ProjectFtpChoices::kConnections;
    bool listChanged = true;
    /// The patterns, when they can be typed: with the list of changed files only.
    QString neverUpload{};

    bool operator==(const Shown&) const = default;
};

Shown shown(const TProjectMan& form) {
    const auto* patterns = child<QLineEdit>(form, "NeverUploadEdit");
    return {child<QCheckBox>(form, "FTPPassiveCheck")->isChecked(),
            child<QComboBox>(form, "ProtocolCombo")->currentText(),
            child<QSpinBox>(form, "FTPTimeoutSpin")->text(),
            child<QSpinBox>(form, "ConnectionsSpin")->value(),
            child<QCheckBox>(form, "ListChangedCheck")->isChecked(),
            patterns->isEnabled() ? patterns->text() : u"(off) "_qs + patterns->text()};
}

const QString required = u"FTP, TLS required"_qs;
const QString offered = u"FTP, TLS when the server offers it"_qs;
const QString plain = u"Plain FTP (password in the clear)"_qs;
const QString sftp = u"SFTP (over SSH, port 22)"_qs;

} // namespace

namespace QTest {
// Lets QCOMPARE print both values when they differ. QTest frees the text with delete[], so it has
// to come from qstrdup.
template <> char* toString(const Shown& s) {
    return qstrdup(qPrintable(u"%1, %2, %3, %4 at once, %5, never: %6"_qs.arg(
        s.passive ? u"passive"_qs : u"active"_qs, s.protocol, s.timeout,
        QString::number(s.connections),
        s.listChanged ? u"changes listed"_qs : u"saved files only"_qs, s.neverUpload)));
}
} // namespace QTest

class TstProjectMan : public QObject {
    Q_OBJECT
private slots:
    void uploadChoicesShownAndChosen();
};

// Project 1 is from before the upload choices, project 2 has made them,
// project 3 uploads over SFTP.
void TstProjectMan::uploadChoicesShownAndChosen() {
    QTemporaryDir dir;
    QFile settings(dir.filePath(u"KORVEL.INI"_qs));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[VovAzadadi]\nProjectCount=3\nCurrentProject=1\n"
                   "[Project1]\nName=Old\nRoot=/old\nFTPTimeout=45\n"
                   "[Project2]\nName=Set\nRoot=/set\nFTPPassive=1\nFTPTLS=1\nFTPTimeout=0\n"
                   "Connections=2\nListChanged=0\nNeverUpload=*.psd\n"
                   "[Project3]\nName=Ssh\nRoot=/ssh\nFTPPassive=1\nFTPTLS=1\nProtocol=sftp\n");
    // Closing flushes the text to disk, which must happen before the form reads it.
    settings.close();
    test::ScriptedAsker asker;
    TProjectMan form({dir.path(), 1, asker, PathPolicy()});
    auto* protocol = child<QComboBox>(form, "ProtocolCombo");
    auto* passive = child<QCheckBox>(form, "FTPPassiveCheck");
    QCOMPARE((QStringList{protocol->itemText(0), protocol->itemText(1), protocol->itemText(2),
                          protocol->itemText(3)}),
             (QStringList{required, offered, plain, sftp}));
    QCOMPARE(protocol->count(), 4);

    // What the old project does: active, plain FTP.
    QCOMPARE(shown(form), (Shown{false, plain, u"45"_qs}));
    auto* projects = child<QComboBox>(form, "ComboBox1");
    // The form follows activated, which setCurrentIndex does not emit, so the signal is sent by
    // hand.
    projects->setCurrentIndex(1);
    emit projects->activated(1);
    // The stored timeout of 0 is shown in words. ListChanged=0 turns the patterns off but still
    // shows *.psd.
    QCOMPARE(shown(form),
             (Shown{true, offered, u"None: wait for ever"_qs, 2, false, u"(off) *.psd"_qs}));
    projects->setCurrentIndex(0);
    emit projects->activated(0);
    form.accept();
    QVERIFY(form.choice());
    QCOMPARE(form.choice()->record.ftp, (ProjectFtpChoices{false, FtpTlsChoice::Plain, 45}));

    test::answerPrompt(asker, u"New Project Name"_qs, u"Fresh"_qs);
    child<QPushButton>(form, "Button1")->click();
    // A fresh project starts with passive mode and required TLS, unlike the old one, where missing
    // keys mean active and plain.
    QCOMPARE(shown(form), (Shown{true, required, u"60"_qs}));

    projects->setCurrentIndex(1);
    emit projects->activated(1);
    child<QCheckBox>(form, "FTPPassiveCheck")->setChecked(false);
    protocol->setCurrentIndex(protocol->findText(plain));
    child<QSpinBox>(form, "FTPTimeoutSpin")->setValue(86400);
    child<QSpinBox>(form, "ConnectionsSpin")->setValue(8);
    child<QCheckBox>(form, "ListChangedCheck")->setChecked(true);
    child<QLineEdit>(form, "NeverUploadEdit")->setText(u" *.psd; drafts\\* "_qs);
    form.accept();
    QVERIFY(form.choice());
    // Projects count from 1 and the box from 0, so index 1 is project 2.
    QCOMPARE(form.choice()->number, 2);
    ProjectFtpChoices chosen{false, FtpTlsChoice::Plain, 86400};
    chosen.connections = 8;
    // Spaces around the whole text are cut, while the one after the semicolon stays.
    chosen.neverUpload = u"*.psd; drafts\\*"_qs;
    QCOMPARE(form.choice()->record.ftp, chosen);

    // SFTP has no data connections to choose, and keeps the TLS choice that
    // FTP would take.
    projects->setCurrentIndex(2);
    emit projects->activated(2);
    QCOMPARE(shown(form), (Shown{true, sftp, u"60"_qs}));
    QVERIFY(!passive->isEnabled());
    form.accept();
    // The stored FTPTLS=1 stays in the record as WhenOffered although SFTP is chosen, and the
    // missing timeout has become 60.
    ProjectFtpChoices overSsh{true, FtpTlsChoice::WhenOffered, 60};
    overSsh.protocol = UploadProtocol::Sftp;
    QCOMPARE(form.choice()->record.ftp, overSsh);
    // Here a changed index is enough, without activated: the passive box can be used again at
    // once, and accepting gives FTP with the TLS choice just picked.
    protocol->setCurrentIndex(protocol->findText(offered));
    QVERIFY(passive->isEnabled());
    form.accept();
    QCOMPARE(form.choice()->record.ftp, (ProjectFtpChoices{true, FtpTlsChoice::WhenOffered, 60}));
    QVERIFY(asker.allAnswersUsed());
}

QTEST_MAIN(TstProjectMan)
#include "tst_project_man.moc"
