/*
 * Returns the print module beside the executable if that file exists, else the installed path
 * taken from the executable's folder and cleaned.
 */
#include "ui/print_module_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString installed_print_module()
{
    const QDir folder(QCoreApplication::applicationDirPath());
    QString beside = folder.filePath(QStringLiteral(VELMARIS_PRINT_MODULE_NAME));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(folder.filePath(QStringLiteral(VELMARIS_PRINT_MODULE_INSTALLED)));
}
