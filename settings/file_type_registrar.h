// Registers the document file type with the desktop and removes it again.
// Each platform has its own way (the Windows registry, the XDG desktop);
// the settings controller only forwards to the one it was given.
#pragma once

#include <string>

class file_type_registrar_interface {
public:
    virtual ~file_type_registrar_interface() = default;

    // `extension` with its leading dot (program_identity::document_extension).
    // Registering again replaces the earlier registration; unregistering what
    // is not registered does nothing. Failures throw with the reason as
    // Russian text.
    virtual void register_extension(const std::string& extension) const = 0;
    virtual void unregister_extension(const std::string& extension) const = 0;
};
