/*
 * Makes the page's parent folders first, so a name may include new subfolders.
 */
#include "support/projects_home.h"

#include <QDir>

namespace korvel::test {

QString ProjectsHome::page(const QString& name, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path(name)).path());
    writeFile(name, text);
    return path(name);
}

} // namespace korvel::test
