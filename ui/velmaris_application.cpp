#include "ui/velmaris_application.h"

#include "ui/user_prompts.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

velmaris_application::velmaris_application(int& argc, char** argv) : QApplication(argc, argv)
{
    setWindowIcon(QIcon(QStringLiteral(":/velmaris/velmaris.png")));
    // Qt's own texts for the system's language; where Qt has none for it,
    // Russian, like the rest of the program.
    if (!load_qt_translations(*this, QLocale::system()))
        load_qt_translations(*this, QLocale(QLocale::Russian, QLocale::Russia));
}

QTranslator* load_qt_translations(QCoreApplication& application, const QLocale& locale)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

bool velmaris_application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        show_failure(failure);
    }
    return false;
}

void show_failure(const std::exception& failure)
{
    prompts().error(QApplication::activeWindow(), QString::fromUtf8(failure.what()));
}
