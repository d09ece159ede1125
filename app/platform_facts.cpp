/*
 * Fills platform_facts from the running system's locale, its current date and its documents
 * folder, leaving print_module empty.
 */
#include "app/platform_facts.h"

#include <QDate>
#include <QStandardPaths>

platform_facts platform_facts::from_system()
{
    platform_facts facts;
    facts.locale = QLocale::system();
    facts.today = QDate::currentDate();
    facts.documents_folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return facts;
}
