/*
 * Looks up built-in resources by joining a folder prefix with the upper-cased name and returning
 * that path only when QFile reports it exists. An empty string therefore means no such resource.
 * ReadResource returns a found path's bytes.
 */
#include "resources.h"

#include <QFile>
#include <QString>

namespace forms {

static std::string Find(const char* folder, const std::string& name)
{
    // Stored in upper case, so any spelling of the name finds it.
    const QString path = QString::fromLatin1(folder) + QString::fromStdString(name).toUpper();
    return QFile::exists(path) ? path.toStdString() : std::string();
}

std::string FindFormResource(const std::string& className)
{
    return Find(":/forms/", className);
}

std::string FindIconResource(const std::string& name)
{
    return Find(":/icons/", name);
}

std::string ReadResource(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // A resource that cannot be opened gives an empty string, the same text an empty resource
    // gives.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

}  // namespace forms
