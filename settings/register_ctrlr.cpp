/*
 * Reads and writes the four limitation periods under one key of HKEY_CURRENT_USER, and hands file
 * type registration to the registrar. Each failure is rethrown as a registry_error whose message
 * starts with what was being done. Reads go through read_values, which opens the key without
 * creating it. Saves open the key with creation and write the four values as one change. The
 * constructor rejects a null provider or registrar, so later calls use both without checks.
 */
#include "settings/register_ctrlr.h"

#include "core/categories.h"
#include "core/number_format.h"
#include "core/program_identity.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// The leading backslash makes this a path from the root key, and the company name is part of it.
const std::string limitation_key = "\\Software\\" + std::string(program_identity::company) + "\\Limitation";
const std::string member_large_size = "MemberLargeSize";
const std::string member_very_large_size = "MemberVeryLargeSize";
const std::string company_large_size = "CompanyLargeSize";
const std::string company_very_large_size = "CompanyVeryLargeSize";

// Empty or non-numeric text is a period that is not set.
std::int32_t period_of(const std::string& text) { return parse_int32(text).value_or(0); }

// The texts of the values, read at one moment; empty for a missing key.
std::vector<std::string> read_values(const registry_provider_interface& registry, const std::vector<std::string>& names)
{
    // Each read opens its own access object, which is released on return, so nothing stays open
    // between calls.
    const auto access = registry.open(registry_root_key::current_user);
    // Opened, not created: reading never writes. A key that cannot be opened
    // reads as empty: all periods 0.
    if (!access->open_key(limitation_key, false))
        return std::vector<std::string>(names.size());
    // load_limitations takes these texts by position, in the order of `names`.
    auto texts = access->read_strings(names);
    access->close_key();
    return texts;
}

} // namespace

register_controller_class::register_controller_class(std::shared_ptr<registry_provider_interface> registry,
                                                     std::shared_ptr<const file_type_registrar_interface> registrar)
    : registry_(std::move(registry)), registrar_(std::move(registrar))
{
    if (!registry_)
        throw std::invalid_argument("register_controller_class: no registry");
    if (!registrar_)
        throw std::invalid_argument("register_controller_class: no file type registrar");
}

limitation_periods register_controller_class::load_limitations() const
{
    // This name order fixes texts[0] to texts[3] below, matching the values save_limitations
    // writes.
    const auto texts = read_values(
        *registry_, {member_large_size, member_very_large_size, company_large_size, company_very_large_size});
    // A store that has never held the periods gives today's law; once any
    // period is stored, an unset one (0) stays unset.
    if (std::all_of(texts.begin(), texts.end(), [](const std::string& text) { return text.empty(); }))
        return default_limitation_periods;
    // Example: texts {"", "365", "abc", ""} are not all empty, so the result is {0, 365, 0, 0}
    // rather than the defaults.
    return {period_of(texts[0]), period_of(texts[1]), period_of(texts[2]), period_of(texts[3])};
}

void register_controller_class::save_limitations(const limitation_periods& periods) const
{
    const std::string failure = "Ошибка регистрации сроков давности: ";
    try {
        const auto access = registry_->open(registry_root_key::current_user);
        // The result is not checked: if the key could not be opened, write_strings throws and
        // names why, and that ends up in the catch below.
        access->open_key(limitation_key, true);
        access->write_strings({{member_large_size, format_int(periods.member_large)},
                               {member_very_large_size, format_int(periods.member_very_large)},
                               {company_large_size, format_int(periods.company_large)},
                               {company_very_large_size, format_int(periods.company_very_large)}});
        access->close_key();
    } catch (const registry_damaged_error& error) {
        // Kept as a damaged error, with its store name, so that the caller can offer
        // set_aside_damaged_store. It must be caught before std::exception, its base.
        throw registry_damaged_error(failure + error.what(), error.store());
    } catch (const std::exception& error) {
        raise_error(failure + error.what());
    }
}

std::string register_controller_class::set_aside_damaged_store() const
{
    try {
        return registry_->set_aside_damaged_store();
    } catch (const std::exception& error) {
        // raise_error never returns, so no return statement follows the catch.
        raise_error(std::string("Не удалось отложить повреждённый файл настроек: ") + error.what());
    }
}

void register_controller_class::register_extension(const std::string& extension) const
{
    try {
        registrar_->register_extension(extension);
    } catch (const std::exception& error) {
        raise_error(std::string("Ошибка при регистрации расширения: ") + error.what());
    }
}

void register_controller_class::unregister_extension(const std::string& extension) const
{
    try {
        registrar_->unregister_extension(extension);
    } catch (const std::exception& error) {
        raise_error(std::string("Ошибка при удалении регистрации: ") + error.what());
    }
}

void register_controller_class::raise_error(const std::string& message) { throw registry_error(message); }
