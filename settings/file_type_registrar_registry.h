// The file type registration as registry keys under HKEY_CLASSES_ROOT: the
// extension names the file type, which carries the open command and the
// icon of the program file.
#pragma once

#include "settings/file_type_registrar.h"
#include "settings/registry/registry.h"

#include <memory>
#include <string>

class registry_file_type_registrar_class final : public file_type_registrar_interface {
public:
    // `program_path` is the full path of the program file, written into the
    // open command.
    registry_file_type_registrar_class(std::shared_ptr<registry_provider_interface> registry, std::string program_path);

    void register_extension(const std::string& extension) const override;
    void unregister_extension(const std::string& extension) const override;

private:
    std::shared_ptr<registry_provider_interface> registry_;
    std::string program_path_;
};
