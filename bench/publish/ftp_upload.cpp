// Uploads one file or a directory tree with our FTP client, as the upload does
// (active mode, TYPE I, PORT and STOR per file), and prints the seconds taken.
//   ftp_upload PORT USER PASSWORD (--file PATH | --tree DIR) [--block BYTES]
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
    if (args.size() < 6 ||
        (args[4] != QLatin1String("--file") && args[4] != QLatin1String("--tree"))) {
        std::fprintf(stderr, "usage: ftp_upload PORT USER PASSWORD (--file PATH | --tree DIR) "
                             "[--block BYTES]\n");
        return 2;
    }
    TFtp client;
    client.setFtpServer(QStringLiteral("127.0.0.1"));
    client.FtpPort = static_cast<quint16>(args[1].toUInt());
    client.UserName = args[2];
    client.UserPassword = args[3];
    if (args.size() >= 8 && args[6] == QLatin1String("--block"))
        client.BlockSize = args[7].toInt();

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
