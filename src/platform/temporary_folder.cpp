#include "platform/temporary_folder.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {

namespace {

// Whether path is still a folder of this user's, and not something put in its place.
bool isOwnFolder(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid();
}

// A new folder under a name no one held before, inside inside, or nothing.
QString newFolderIn(const QString& inside) {
    if (!QDir().mkpath(inside))
        return {};
    QByteArray name = QFile::encodeName(inside + QStringLiteral("/korvel-XXXXXX"));
    if (::mkdtemp(name.data()) == nullptr)
        return {};
    // The mode the folder was made with passed through the user's mask.
    if (::chmod(name.constData(), 0700) != 0) {
        ::rmdir(name.constData());
        return {};
    }
    return QFile::decodeName(name);
}

} // namespace

QString systemTemporaryFolder() {
    // The toolkit's answer is empty while the folder does not exist.
    const QString folder = QDir::tempPath();
    if (!folder.isEmpty())
        return folder;
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")));
}

TemporaryFolder::TemporaryFolder(QString inside) : inside_(std::move(inside)) {}

TemporaryFolder::~TemporaryFolder() {
    if (!path_.isEmpty() && isOwnFolder(path_))
        QDir(path_).removeRecursively();
}

QString TemporaryFolder::path() {
    if (path_.isEmpty() || !isOwnFolder(path_))
        path_ = newFolderIn(inside_);
    return path_;
}

} // namespace korvel
