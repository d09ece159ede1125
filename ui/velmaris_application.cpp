#include "ui/velmaris_application.h"

#include "ui/user_prompts.h"

#include <QFontDatabase>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTranslator>

namespace {

// A PNG read as one. Left to guess an image's format, Qt first loads every
// image plugin installed to ask each of them: a tenth of the start-up.
QPixmap read_png(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The platform's style, but for the arrow that a menu bar shows when its
// menus do not fit: the style reads Qt's own PNGs for it without naming the
// format, as the first image of every start.
class menu_bar_style final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        const bool right_to_left = (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
        const QString images =
            right_to_left ? QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-rtl-%1.png")
                          : QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png");
        QIcon icon;
        for (int size : {8, 16, 32}) {
            const QPixmap image = read_png(images.arg(size));
            if (!image.isNull())
                icon.addPixmap(image);
        }
        return icon.isNull() ? QProxyStyle::standardIcon(which, option, widget) : icon;
    }
};

// The forms' font, 8 points: Tahoma where it is installed, the system's sans
// font elsewhere. A family that is not installed is never asked for, since
// that makes every font lookup search for fallbacks. Russian and Latin text
// needs no OpenType shaping: all it gave was kerning, at a fifth of the
// window's start-up.
QFont forms_font()
{
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("Tahoma"), Qt::CaseInsensitive))
        font.setFamilies({QStringLiteral("Tahoma")});
    font.setPointSize(8);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace

velmaris_application::velmaris_application(int& argc, char** argv) : QApplication(argc, argv)
{
    setStyle(new menu_bar_style(style()->name()));
    setFont(forms_font());
    setWindowIcon(QIcon(read_png(QStringLiteral(":/velmaris/velmaris.png"))));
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
