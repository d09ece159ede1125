#include "app/platform_facts.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The print module of the program in `program_folder`: beside it (the build
// folder, Windows), else in its folder of the installed library files (Linux).
QString print_module_of(const QString& program_folder)
{
    const QDir folder(program_folder);
    const QString beside = folder.filePath(QStringLiteral(VELMARIS_PRINT_MODULE_NAME));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(folder.filePath(QStringLiteral(VELMARIS_PRINT_MODULE_INSTALLED)));
}

} // namespace

platform_facts platform_facts::from_system()
{
    platform_facts facts;
    facts.locale = QLocale::system();
    facts.today = QDate::currentDate();
    facts.documents_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    facts.print_module = print_module_of(QCoreApplication::applicationDirPath());
    return facts;
}
