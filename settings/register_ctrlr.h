// The limitation period store, kept in the registry (a text store of our own
// outside Windows), and the registration of the document file type, left to
// the platform's registrar.
#pragma once

#include "core/categories.h"
#include "core/tax_rates_ntrf.h"
#include "settings/file_type_registrar.h"
#include "settings/registry/registry.h"

#include <cstdint>
#include <memory>
#include <string>

class register_controller_class {
public:
    // `registry` opens registry access objects on a root key; `registrar`
    // registers the document file type.
    register_controller_class(std::shared_ptr<registry_provider_interface> registry,
                              std::shared_ptr<const file_type_registrar_interface> registrar);

    // The four periods as one set: a save by another copy of the program is
    // seen whole or not at all. Reading never writes. A store that holds none
    // of the four gives default_limitation_periods; otherwise a missing value
    // is a period of 0 (not set). The analysis takes them as
    // make_limitation_faces(periods).
    limitation_periods load_limitations() const;
    // Stores the four periods as one change. Throws registry_damaged_error
    // when the store is damaged (see set_aside_damaged_store), registry_error
    // for any other failure; then nothing is stored.
    void save_limitations(const limitation_periods& periods) const;
    // Keeps a damaged store beside itself under a new name, which it gives,
    // so that the periods can be stored afresh; empty when there was nothing
    // to set aside.
    std::string set_aside_damaged_store() const;

    void register_extension(const std::string& extension) const;
    void unregister_extension(const std::string& extension) const;

private:
    std::shared_ptr<registry_provider_interface> registry_;
    std::shared_ptr<const file_type_registrar_interface> registrar_;

    [[noreturn]] static void raise_error(const std::string& message);
};
