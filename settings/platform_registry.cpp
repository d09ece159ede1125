/*
 * Builds a register controller in two ways: for the running program, on the platform's settings
 * store and file type registrar, or on a text store in a given file. In both, one registry
 * provider goes to both the controller and the registrar, so the periods and the registration
 * share a store.
 */
#include "settings/platform_registry.h"

#include "settings/file_type_registrar_registry.h"
#include "settings/registry/registry_file.h"

#include <QCoreApplication>
#include <QDir>

std::unique_ptr<register_controller_class> make_platform_register_controller()
{
    auto registry = make_platform_registry_provider();
    // The path comes from the application object, so a QCoreApplication must exist before this
    // call; separators are made native for the registrar.
    auto registrar =
        make_platform_file_type_registrar(registry, QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
    return std::make_unique<register_controller_class>(std::move(registry), std::move(registrar));
}

std::unique_ptr<register_controller_class> make_file_register_controller(const QString& file,
                                                                         const std::string& program_path)
{
    auto registry = make_file_registry_provider(file);
    // Whatever the platform, the registry-style registrar is used here, so the registration is
    // written into the same file rather than to the desktop.
    auto registrar = std::make_shared<registry_file_type_registrar_class>(registry, program_path);
    return std::make_unique<register_controller_class>(std::move(registry), std::move(registrar));
}
