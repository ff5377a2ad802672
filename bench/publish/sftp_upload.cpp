// Uploads one file or a directory tree with our SFTP client, as the upload
// does, and prints the seconds taken.
//   sftp_upload PORT USER (--file PATH | --tree DIR)
// The login takes the SSH agent or the key files of ~/.ssh, and the server's
// key must be in ~/.ssh/known_hosts already. A tree is walked one level deep:
// make and enter each folder, store its files, go back.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <functional>

#include "publish/sftp/sftp_client.h"
#include "publish/winsock_library.h"

using namespace korvel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5 ||
        (args[3] != QLatin1String("--file") && args[3] != QLatin1String("--tree"))) {
        std::fprintf(stderr, "usage: sftp_upload PORT USER (--file PATH | --tree DIR)\n");
        return 2;
    }
    SftpClient client(WinsockLibrary::load());
    client.Server = QStringLiteral("127.0.0.1");
    client.Port = static_cast<quint16>(args[1].toUInt());
    client.UserName = args[2];

    QList<std::function<void()>> steps;
    const auto store = [&client](const QString& path) {
        return [&client, path] { client.store(path, QFileInfo(path).fileName()); };
    };
    if (args[3] == QLatin1String("--file")) {
        steps << store(args[4]);
    } else {
        const QDir tree(args[4]);
        for (const QString& folder :
             tree.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            steps << [&client, folder] { client.makeFolder(folder); };
            steps << [&client, folder] { client.changeFolder(folder); };
            const QDir dir(tree.filePath(folder));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                steps << store(dir.filePath(name));
            steps << [&client] { client.changeFolder(QStringLiteral("..")); };
        }
    }
    steps << [&client] { client.quit(); };

    int failures = 0;
    client.events.error = [&failures](FtpInfo kind) {
        std::fprintf(stderr, "error %d\n", int(kind));
        ++failures;
    };
    client.events.info = [](FtpInfo kind, const QString& text) {
        if (kind == fiReplyLine && text.startsWith(QLatin1String("Refused")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
    };
    client.events.ready = [&steps, &failures, &app] {
        if (failures > 0)
            app.quit();
        else if (!steps.isEmpty())
            steps.takeFirst()();
    };
    client.events.ended = [&app] { app.quit(); };
    client.OnHostKeyCheck = [](const QString&, const HostKey&) { return false; };

    QElapsedTimer timer;
    timer.start();
    client.logIn(QString());
    app.exec();
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    return failures == 0 && steps.isEmpty() ? 0 : 1;
}
