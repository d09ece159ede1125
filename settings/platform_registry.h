// The registry and the settings store as the program uses them: the system
// registry on Windows, the text store in the user's config folder elsewhere;
// the file type registration in the registry on Windows, on the XDG desktop
// on Linux.
#pragma once

#include "settings/register_ctrlr.h"

#include <QString>

#include <memory>
#include <string>

std::shared_ptr<registry_provider_interface> make_platform_registry_provider();

// The platform's file type registration for the program at `program_path`
// (native separators); `registry` is the platform's settings store.
std::shared_ptr<const file_type_registrar_interface>
make_platform_file_type_registrar(std::shared_ptr<registry_provider_interface> registry, const QString& program_path);

// On the platform's registry and file type registration, for the running
// program. Needs the application object.
std::unique_ptr<register_controller_class> make_platform_register_controller();

// On a text store in `file`, with the file type registered in that store,
// whatever the platform: for tests and tools.
std::unique_ptr<register_controller_class> make_file_register_controller(const QString& file,
                                                                         const std::string& program_path);
