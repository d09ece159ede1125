#include "settings/file_type_registrar_xdg.h"
#include "settings/platform_registry.h"

#include <QString>

std::shared_ptr<const file_type_registrar_interface>
make_platform_file_type_registrar(std::shared_ptr<registry_provider_interface> registry, const QString& program_path)
{
    // Earlier versions kept a registry-style registration in the settings
    // store; it meant nothing to the desktop and goes with the next removal.
    return std::make_shared<xdg_file_type_registrar_class>(program_path, std::move(registry));
}
