/*
 * On Windows the system registry is the settings store, and a registry-writing registrar works
 * over that same provider, taking the program path as std::string.
 */
#include "settings/platform_registry.h"

#include "settings/file_type_registrar_registry.h"
#include "settings/registry/registry_win32.h"

std::shared_ptr<registry_provider_interface> make_platform_registry_provider()
{
    return make_win32_registry_provider();
}

std::shared_ptr<const file_type_registrar_interface>
make_platform_file_type_registrar(std::shared_ptr<registry_provider_interface> registry, const QString& program_path)
{
    return std::make_shared<registry_file_type_registrar_class>(std::move(registry), program_path.toStdString());
}
