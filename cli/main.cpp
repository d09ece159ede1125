// velmaris-cli: the analysis of .kvl documents from the command line.
#include "app/command_line.h"
#include "cli/console.h"
#include "fileio/file_access.h"
#include "settings/platform_registry.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Made first, so the console code page covers all output until main returns.
    const utf8_console console;
    keep_running_past_file_size_limit();
    QCoreApplication application(argc, argv);
    const auto settings = make_platform_register_controller();

    command_line_environment environment;
    // The stored periods are read only when the command line asks for them; settings lives until
    // main returns.
    environment.stored_limitations = [&settings] { return make_limitation_faces(settings->load_limitations()); };
    environment.facts = platform_facts::from_system();
    environment.now = QDateTime::currentDateTime();

    QTextStream out(stdout);
    QTextStream err(stderr);
    // The arguments without the program name; its result is the exit status.
    return run_command_line(application.arguments().mid(1), out, err, environment);
}
