#include "support/projects_home.h"

#include <QDir>

namespace korvel::test {

void ProjectsHome::writeSettings(const QList<std::pair<QString, QString>>& projects, int current) {
    QByteArray ini = "[VovAzadadi]\nProjectCount=" + QByteArray::number(projects.size()) +
                     "\nCurrentProject=" + QByteArray::number(current) + "\n";
    int n = 1;
    for (const auto& [name, folder] : projects) {
        QDir().mkpath(path(folder));
        ini += "[Project" + QByteArray::number(n++) + "]\nName=" + name.toUtf8() +
               "\nRoot=" + path(folder).toUtf8() +
               "\nHTML=Project_Root:\\\nImages=Project_Root:\\\n";
    }
    writeFile(QStringLiteral("KORVEL.INI"), ini);
}

QString ProjectsHome::page(const QString& name, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path(name)).path());
    writeFile(name, text);
    return path(name);
}

} // namespace korvel::test
