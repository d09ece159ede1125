// The limitation period store, kept in the registry (a text store of our own
// outside Windows), and the registration of the document file type, left to
// the platform's registrar.
#pragma once

#include "core/tax_rates_ntrf.h"
#include "settings/file_type_registrar.h"
#include "settings/registry.h"

#include <cstdint>
#include <memory>
#include <string>

class register_controller_class {
public:
    // `registry` opens registry access objects on a root key; `registrar`
    // registers the document file type.
    register_controller_class(std::shared_ptr<registry_provider_interface> registry,
                              std::shared_ptr<const file_type_registrar_interface> registrar);

    std::shared_ptr<limitation_faces_interface> load_limitation_faces() const;
    std::shared_ptr<limitation_defenition_interface> read_member_limitation() const;
    std::shared_ptr<limitation_defenition_interface> read_company_limitation() const;
    void save_member_limitation(std::int32_t large_size_period, std::int32_t very_large_size_period) const;
    void save_company_limitation(std::int32_t large_size_period, std::int32_t very_large_size_period) const;

    void register_extension(const std::string& extension) const;
    void unregister_extension(const std::string& extension) const;

private:
    std::shared_ptr<registry_provider_interface> registry_;
    std::shared_ptr<const file_type_registrar_interface> registrar_;

    [[noreturn]] static void raise_error(const std::string& message);
};
