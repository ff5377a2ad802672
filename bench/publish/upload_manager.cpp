// Uploads every file below a site root with the Upload Manager, as a user
// does: the dialog on an offscreen screen, Upload, the password, the walk
// with its Log and progress, until OK comes back. Prints the seconds taken.
//   upload_manager PORT USER PASSWORD ROOT [BASE] [--passive] [--tls FINGERPRINT]
//                  [--connections N] [--sftp]
// Each file is an entry of its own, listed as new; missing remote folders are
// made. Data connections are active (PORT), as in the other rows of
// upload_vs_curl.sh, unless --passive; --tls requires TLS and trusts the
// certificate with that fingerprint; the files go over one connection unless
// --connections says more. --sftp uploads over SFTP instead, the keys of
// ~/.ssh logging in and the host key known.
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "common/ask/asker.h"
#include "projects/project_entry.h"
#include "publish/upload_form.h"

using namespace korvel;

namespace {

/// Gives the password and closes every message box at once.
class PasswordAsker final : public Asker {
public:
    explicit PasswordAsker(QString password) : password_(std::move(password)) {}

    Answer message(MessageKind, const QString& text, Buttons) override {
        if (text == u"Now logging out.")
            done = true;
        else if (!text.startsWith(u"Permission denied while trying to change to"))
            std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return Answer::Ok;
    }
    std::optional<QString> openFileName(const FileRequest&) override { return {}; }
    std::optional<QString> saveFileName(const FileRequest&) override { return {}; }
    std::optional<QFont> font(const QFont&) override { return {}; }
    std::optional<QColor> colour(const QColor&) override { return {}; }
    bool showForm(QDialog& form) override {
        auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        if (!edit)
            return false;
        edit->setText(password_);
        return true;
    }

    bool done = false;

private:
    QString password_;
};

QList<ListedFile> filesBelow(const QString& root) {
    QStringList texts;
    const QDir dir(root);
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        texts << dir.relativeFilePath(it.next()).replace(u'/', u'\\');
    texts.sort();
    QList<ListedFile> files;
    for (const QString& text : texts)
        if (const std::optional<ProjectEntry> entry = ProjectEntry::from(text))
            files << ListedFile{*entry, UploadReason::New};
    return files;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: upload_manager PORT USER PASSWORD ROOT [BASE] [options]\n");
        return 2;
    }
    PasswordAsker asker(args[3]);
    const QString root = QDir(args[4]).absolutePath();
    QString base;
    ProjectFtpChoices ftp;
    ftp.passive = false;
    ftp.tls = FtpTlsChoice::Plain;
    ftp.connections = 1;
    QString trusted;
    for (qsizetype i = 5; i < args.size(); ++i) {
        if (args[i] == u"--passive")
            ftp.passive = true;
        else if (args[i] == u"--tls" && i + 1 < args.size())
            ftp.tls = FtpTlsChoice::Required, trusted = args[++i];
        else if (args[i] == u"--connections" && i + 1 < args.size())
            ftp.connections = args[++i].toInt();
        else if (args[i] == u"--sftp")
            ftp.protocol = UploadProtocol::Sftp;
        else
            base = args[i];
    }
    const UploadSetup setup{
        .files = filesBelow(root),
        .loginName = args[2],
        .ftpAddress = u"127.0.0.1:"_qs + args[1],
        .site = {root, base, true},
        .paths = PathPolicy(),
        .ftp = ftp,
        .trustedCertificate = trusted,
    };
    TUploadForm form(setup, asker);
    form.show();
    auto* upload = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("BitBtn1"));

    QElapsedTimer timer;
    timer.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &app, [&] {
        if (upload->isEnabled() || ok->isEnabled())
            app.quit();
    });
    upload->click();
    check.start(5);
    app.exec();
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    return asker.done && form.lists().full().isEmpty() ? 0 : 1;
}
