// Uploads one file or a directory tree with our FTP client, as the upload does
// (TYPE I, PORT and STOR per file; EPSV in place of PORT with --passive; over
// TLS, required, with --tls), and prints the seconds taken.
//   ftp_upload PORT USER PASSWORD (--file PATH | --tree DIR) [--block BYTES]
//              [--passive] [--tls [--trust FINGERPRINT]]
// With --tls the server's certificate is checked against the system's trust
// store (SSL_CERT_FILE names another CA file) unless it is the one --trust names.
// A tree is walked one level deep: MKD and CWD into each folder, store its
// files, CWD back.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <functional>

#include "publish/ftp.h"

using namespace korvel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    TFtp client;
    bool usage = args.size() < 6 ||
                 (args[4] != QLatin1String("--file") && args[4] != QLatin1String("--tree"));
    for (qsizetype i = 6; !usage && i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == QLatin1String("--block") && hasValue)
            client.BlockSize = args[++i].toInt();
        else if (args[i] == QLatin1String("--passive"))
            client.Passive = true;
        else if (args[i] == QLatin1String("--tls"))
            client.Security = FtpSecurity::Required;
        else if (args[i] == QLatin1String("--trust") && hasValue)
            client.TrustedCertificate = args[++i];
        else
            usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: ftp_upload PORT USER PASSWORD (--file PATH | --tree DIR) "
                             "[--block BYTES] [--passive] [--tls [--trust FINGERPRINT]]\n");
        return 2;
    }
    client.setFtpServer(QStringLiteral("127.0.0.1"));
    client.FtpPort = static_cast<quint16>(args[1].toUInt());
    client.UserName = args[2];
    client.UserPassword = args[3];

    QList<std::function<void()>> steps;
    const auto store = [&client](const QString& path) {
        return [&client, path] {
            client.LocalFile = path;
            client.RemoteFile = QFileInfo(path).fileName();
            client.StoreFile();
        };
    };
    if (args[4] == QLatin1String("--file")) {
        steps << store(args[5]);
    } else {
        const QDir tree(args[5]);
        for (const QString& folder :
             tree.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            steps << [&client, folder] { client.MakeDirectory(folder); };
            steps << [&client, folder] { client.ChangeDirectory(folder); };
            const QDir dir(tree.filePath(folder));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                steps << store(dir.filePath(name));
            steps << [&client] { client.ChangeDirectory(QStringLiteral("..")); };
        }
    }
    steps << [&client] { client.Quit(); };

    int failures = 0;
    client.OnFtpError = [&failures](QObject*, FtpInfo kind, const QString&) {
        std::fprintf(stderr, "error %d\n", int(kind));
        ++failures;
    };
    client.OnFtpReady = [&steps](QObject*) {
        if (!steps.isEmpty())
            steps.takeFirst()();
    };
    client.OnFtpQuit = [&app](QObject*) { app.quit(); };

    QElapsedTimer timer;
    timer.start();
    client.Login();
    app.exec();
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    return failures == 0 && steps.isEmpty() ? 0 : 1;
}
