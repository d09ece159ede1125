/*
 * Helpers shared by both stores: root key names for messages, registry type numbers mapped to data
 * types, the invalid-type error, and the splitting and joining of backslash-separated key paths.
 */
#include "settings/registry/registry.h"

std::string registry_root_name(registry_root_key root)
{
    // Any root other than classes_root is named as the current user.
    return root == registry_root_key::classes_root ? "HKEY_CLASSES_ROOT" : "HKEY_CURRENT_USER";
}

registry_data_type registry_data_type_of(std::uint32_t type_number)
{
    // Every number but 1, 2 and 4 maps to other; none is never given here, since it stands for a
    // missing value.
    switch (type_number) {
    case 1:
        return registry_data_type::string;
    case 2:
        return registry_data_type::expand_string;
    case 4:
        return registry_data_type::integer;
    default:
        return registry_data_type::other;
    }
}

registry_invalid_type_error registry_invalid_type_error::for_value(const std::string& value_name)
{
    return registry_invalid_type_error("Недопустимый тип данных значения «" + value_name +
                                       "» реестра: ожидается строка");
}

std::vector<std::string> split_key_path(std::string_view path)
{
    // One leading and one trailing backslash are accepted, as the system does.
    if (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    // Example: "\a\b\" becomes "a\b", giving {"a", "b"}. For "\\a" only one backslash goes, so its
    // first name is empty and the path throws.
    if (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    std::vector<std::string> names;
    if (path.empty())
        return names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        // For the last name end is npos, and substr with npos takes the rest of the path.
        const std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (name.empty())
            throw registry_error("Недопустимый путь раздела реестра «" + std::string(path) + "»: пустое имя раздела");
        for (const char c : name) {
            // The cast to unsigned keeps UTF-8 bytes of 0x80 and above, negative as signed char,
            // from counting as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                throw registry_error("Недопустимый путь раздела реестра «" + std::string(path) +
                                     "»: управляющий символ в имени раздела");
        }
        names.emplace_back(name);
        if (end == std::string_view::npos)
            return names;
        start = end + 1;
    }
}

// No leading backslash is added, so joining split names gives the path without its outer
// backslashes.
std::string join_key_path(const std::vector<std::string>& names)
{
    std::string path;
    for (const auto& name : names) {
        if (!path.empty())
            path += '\\';
        path += name;
    }
    return path;
}

std::string registry_key_display_name(registry_root_key root, const std::string& path)
{
    std::string_view names = path;
    if (!names.empty() && names.front() == '\\')
        names.remove_prefix(1);
    // Only a leading backslash is dropped. "" and "\" give the root name alone, while a trailing
    // backslash is kept.
    return names.empty() ? registry_root_name(root) : registry_root_name(root) + "\\" + std::string(names);
}
