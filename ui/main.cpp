// The program: the settings store, then the main window until it is closed.
//   velmaris [file.kvl] [--quit-when-idle]
// --quit-when-idle closes the window as soon as it is shown and nothing is
// left to do (start-up checks and timing).
#include "app/platform_facts.h"
#include "fileio/file_access.h"
#include "settings/platform_registry.h"
#include "ui/print_module_path.h"
#include "ui/tax_rates.h"
#include "ui/velmaris_application.h"

#include <QLayout>
#include <QScreen>
#include <QTimer>

int main(int argc, char* argv[])
{
    keep_running_past_file_size_limit();
    velmaris_application app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool quit_when_idle = arguments.removeAll(QStringLiteral("--quit-when-idle")) > 0;

    // The program-wide settings store, handed to whoever needs it.
    const auto settings = make_platform_register_controller();
    platform_facts facts = platform_facts::from_system();
    facts.print_module = installed_print_module();
    Tfrm_tax_rates window(*settings, facts, arguments.value(0));
    // Centred at its default size, or the screen's when that is smaller.
    window.layout()->activate();
    if (const QScreen* screen = window.screen()) {
        const QRect available = screen->availableGeometry();
        window.resize(window.size().boundedTo(available.size()));
        window.move(available.center() - window.rect().center());
    }
    window.show();
    if (quit_when_idle)
        QTimer::singleShot(0, &window, &QWidget::close);
    const int result = app.exec();
    return result;
}
