#include "settings/file_type_registrar_registry.h"

#include "core/program_identity.h"

#include <stdexcept>
#include <utility>

namespace {

const std::string file_type_name = program_identity::company;
const std::string file_type_description = program_identity::title;

void write_default_value(registry_access_interface& access, const std::string& path, const std::string& value)
{
    access.open_key(path, true);
    access.write_string("", value);
    access.close_key();
}

// A single extension with its dot: anything else could name a key that is not
// ours, or the root key itself.
void check_extension(const std::string& extension)
{
    if (extension.size() < 2 || extension.front() != '.' || extension.find('\\') != std::string::npos)
        throw registry_error("Недопустимое расширение «" + extension + "»");
}

} // namespace

registry_file_type_registrar_class::registry_file_type_registrar_class(
    std::shared_ptr<registry_provider_interface> registry, std::string program_path)
    : registry_(std::move(registry)), program_path_(std::move(program_path))
{
    if (!registry_)
        throw std::invalid_argument("registry_file_type_registrar_class: no registry");
}

void registry_file_type_registrar_class::register_extension(const std::string& extension) const
{
    check_extension(extension);
    // HKEY_CLASSES_ROOT, or on Windows the user's own classes, which need no
    // administrator rights.
    const file_types_place place = registry_->file_types();
    const auto access = registry_->open(place.root);
    const std::string type_key = place.prefix + "\\" + file_type_name;
    write_default_value(*access, place.prefix + "\\" + extension, file_type_name);
    write_default_value(*access, type_key, file_type_description);
    // Quoted, so that a path with blanks is not cut at the first blank.
    write_default_value(*access, type_key + "\\Shell\\Open\\Command", "\"" + program_path_ + "\" \"%1\"");
    // The program file has one icon, the application's: index 0.
    write_default_value(*access, type_key + "\\DefaultIcon", program_path_ + ", 0");
    registry_->file_types_changed();
}

void registry_file_type_registrar_class::unregister_extension(const std::string& extension) const
{
    check_extension(extension);
    const file_types_place place = registry_->file_types();
    const auto access = registry_->open(place.root);
    // Keys that are missing or may not be deleted are left as they are.
    access->delete_key(place.prefix + "\\" + extension);
    access->delete_key(place.prefix + "\\" + file_type_name);
    registry_->file_types_changed();
}
