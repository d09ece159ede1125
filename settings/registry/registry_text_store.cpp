/*
 * Puts the registry access layer on top of a text storage. Each access object is bound to one root
 * and remembers the open key by its names; every read loads a fresh document from the shared
 * storage, and every change goes through the storage's modify. The provider hands all its access
 * objects, for either root, the same storage. The in-memory storage keeps only the text and parses
 * it again on each load, so it goes through the same file form as a file store.
 */
#include "settings/registry/registry_text_store.h"

#include <optional>
#include <utility>

namespace {

class text_registry_access final : public registry_access_interface {
public:
    text_registry_access(std::shared_ptr<registry_text_storage_interface> storage, registry_root_key root)
        : storage_(std::move(storage)), root_(root)
    {
    }

    registry_root_key root() const override { return root_; }

    bool open_key(const std::string& path, bool can_create) override
    {
        // Closing first means a failed open leaves no key open and records the reason that later
        // writes report.
        close_key();
        auto key = split_key_path(path);
        const std::string display = registry_key_display_name(root_, join_key_path(key));
        // An existing key is opened without any write, even when can_create is true.
        if (storage_->load().key_exists(root_, key)) {
            current_ = std::move(key);
            return true;
        }
        if (!can_create) {
            open_failure_ = "Раздел " + display + " не найден";
            return false;
        }
        try {
            // create_key's result decides whether anything is stored. If another copy of the
            // program made the key in the meantime, nothing is written and the open still
            // succeeds.
            storage_->modify([&](registry_text_document& document) { return document.create_key(root_, key); });
        } catch (const registry_store_error& error) {
            open_failure_ = "Не удалось создать раздел " + display + ": " + error.what();
            return false;
        }
        current_ = std::move(key);
        return true;
    }

    void close_key() override
    {
        current_.reset();
        open_failure_ = "Раздел реестра не открыт";
    }

    // The path is taken from the root, not from the open key, so this needs no open key.
    bool key_exists(const std::string& path) const override
    {
        return storage_->load().key_exists(root_, split_key_path(path));
    }

    std::vector<std::string> get_key_names() const override
    {
        // With no open key, these give empty lists rather than throwing.
        return current_ ? storage_->load().subkey_names(root_, *current_) : std::vector<std::string>{};
    }

    std::vector<std::string> get_value_names() const override
    {
        return current_ ? storage_->load().value_names(root_, *current_) : std::vector<std::string>{};
    }

    registry_data_type get_data_type(const std::string& name) const override
    {
        if (!current_)
            return registry_data_type::none;
        // The document is kept in a local because find_value returns a pointer into it.
        const registry_text_document document = storage_->load();
        const registry_text_value* value = document.find_value(root_, *current_, name);
        return value ? value->data_type() : registry_data_type::none;
    }

    std::string read_string(const std::string& name) const override
    {
        if (!current_)
            return {};
        const registry_text_document document = storage_->load();
        const registry_text_value* value = document.find_value(root_, *current_, name);
        // A missing value reads as an empty string; a value of a non-string type throws
        // registry_invalid_type_error.
        return value ? registry_text_value_string(*value) : std::string{};
    }

    std::vector<std::string> read_strings(const std::vector<std::string>& names) const override
    {
        // A missing name keeps an empty string at its index, so the result lines up with `names`.
        std::vector<std::string> texts(names.size());
        if (!current_)
            return texts;
        // One load: the file is replaced as a whole, so its values belong together.
        const registry_text_document document = storage_->load();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (const registry_text_value* value = document.find_value(root_, *current_, names[i]))
                texts[i] = registry_text_value_string(*value);
        }
        return texts;
    }

    void write_string(const std::string& name, const std::string& value) override { write({text_entry(name, value)}); }

    void write_strings(const std::vector<std::pair<std::string, std::string>>& values) override
    {
        std::vector<registry_text_value> entries;
        entries.reserve(values.size());
        for (const auto& [name, value] : values)
            entries.push_back(text_entry(name, value));
        // All the pairs go through one write, so they land in one stored change.
        write(std::move(entries));
    }

    void write_integer(const std::string& name, std::uint32_t value) override
    {
        registry_text_value entry;
        entry.name = name;
        entry.kind = registry_text_value::form::number;
        entry.number = value;
        write({std::move(entry)});
    }

    bool delete_key(const std::string& path) override
    {
        const auto key = split_key_path(path);
        // The root is refused with an exception, unlike a missing key, which gives false.
        if (key.empty())
            throw registry_error("Корневой раздел " + registry_root_name(root_) + " не удаляется");
        bool deleted = false;
        try {
            storage_->modify([&](registry_text_document& document) {
                // Returning the result means a missing key causes no write.
                deleted = document.delete_key(root_, key);
                return deleted;
            });
        } catch (const registry_store_error&) {
            // Like a key that the system does not let us delete.
            return false;
        }
        return deleted;
    }

private:
    static registry_text_value text_entry(const std::string& name, const std::string& text)
    {
        registry_text_value entry;
        entry.name = name;
        entry.kind = registry_text_value::form::text;
        entry.text = text;
        return entry;
    }

    // The values as one change: all of them are stored, or none.
    void write(std::vector<registry_text_value> values)
    {
        // No values means no change, and no check for an open key.
        if (values.empty())
            return;
        // The first value's name stands for the whole batch in error messages.
        const std::string name = values.front().name;
        if (!current_)
            throw registry_error("Не удалось записать значение «" + name + "»: " + open_failure_);
        try {
            // A key deleted meanwhile by another copy of the program comes back.
            storage_->modify([&](registry_text_document& document) {
                for (auto& value : values)
                    document.set_value(root_, *current_, value);
                return true;
            });
        } catch (const registry_store_error& error) {
            // Store failures are rethrown with the value's name in front; any other registry_error
            // passes through unchanged.
            throw registry_store_error("Не удалось записать значение «" + name + "»: " + error.what());
        }
    }

    std::shared_ptr<registry_text_storage_interface> storage_;
    registry_root_key root_;
    // Empty when no key is open; otherwise the names as split from the path given to open_key.
    std::optional<std::vector<std::string>> current_;
    // The reason write reports when no key is open: never opened, not found, or not created.
    std::string open_failure_ = "Раздел реестра не открыт";
};

class text_registry_provider final : public registry_provider_interface {
public:
    explicit text_registry_provider(std::shared_ptr<registry_text_storage_interface> storage)
        : storage_(std::move(storage))
    {
    }

    std::unique_ptr<registry_access_interface> open(registry_root_key root) const override
    {
        // Each call gives a new access object with no key open, sharing this provider's storage.
        return std::make_unique<text_registry_access>(storage_, root);
    }

    // The memory storage does not override set_aside_damaged, so here it gives the base version's
    // empty string.
    std::string set_aside_damaged_store() override { return storage_->set_aside_damaged(); }

private:
    std::shared_ptr<registry_text_storage_interface> storage_;
};

// Keeps the text itself, not a document, so that every change goes through
// the file form as it does on disk.
class memory_storage final : public registry_text_storage_interface {
public:
    // Parsing on every load gives each caller its own document. The empty text at the start parses
    // to an empty registry.
    registry_text_document load() const override { return registry_text_document::parse(text_, "(память)"); }

    void modify(const std::function<bool(registry_text_document&)>& change) override
    {
        registry_text_document document = load();
        // The text is replaced only when the change returns true without throwing, so a failed
        // change leaves it as it was.
        if (change(document))
            text_ = document.to_text();
    }

private:
    std::string text_;
};

} // namespace

std::shared_ptr<registry_provider_interface>
make_text_registry_provider(std::shared_ptr<registry_text_storage_interface> storage)
{
    return std::make_shared<text_registry_provider>(std::move(storage));
}

std::shared_ptr<registry_provider_interface> make_memory_registry_provider()
{
    return make_text_registry_provider(std::make_shared<memory_storage>());
}
