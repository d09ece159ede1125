/*
 * Backs the registry layer with the Windows system registry: make_win32_registry_provider gives a
 * provider whose open returns a win32_registry_access bound to HKEY_CURRENT_USER or
 * HKEY_CLASSES_ROOT. Each access object holds at most one open key at a time, and the value calls
 * act only on a key that open_key opened. When open_key fails it keeps the reason, so later writes
 * can report it. Text crosses this boundary as UTF-8 and becomes UTF-16 for the wide API calls.
 * Multi-value reads and writes hold a named mutex in the session's Local namespace, so copies of
 * the program see a set of values change as a whole.
 */
#include "settings/registry/registry_win32.h"

#include "core/number_format.h"
#include "settings/registry/utf16.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <string_view>
#include <vector>

// get_data_type hands the system's own type number to registry_data_type_of; the assertion ties
// that numbering to 1, 2 and 4.
static_assert(REG_SZ == 1 && REG_EXPAND_SZ == 2 && REG_DWORD == 4, "the type numbers registry_data_type_of takes");
namespace {

// wchar_t is 16 bits on Windows, so the UTF-16 units copy one for one; malformed UTF-8 throws from
// utf8_to_utf16.
std::wstring wide(std::string_view text)
{
    const std::u16string units = utf8_to_utf16(text);
    return std::wstring(units.begin(), units.end());
}

std::string narrow(std::wstring_view text) { return utf16_to_utf8(std::u16string(text.begin(), text.end())); }

// Builds "system text (code N)" from FormatMessageW, which allocates the buffer that LocalFree
// releases. When the system has no text for the code, only the code part is returned.
std::string system_message(LSTATUS code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    LocalFree(buffer);
    // Trailing line breaks and blanks are cut so that the message can sit inside a longer
    // sentence.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    const std::string code_text = "код " + format_int(code);
    return text.empty() ? code_text : narrow(text) + " (" + code_text + ")";
}

// Any root other than classes_root maps to HKEY_CURRENT_USER.
HKEY root_handle(registry_root_key root)
{
    return root == registry_root_key::classes_root ? HKEY_CLASSES_ROOT : HKEY_CURRENT_USER;
}

// Copies of the program write and read some values as one set: they hold
// this mutex meanwhile, so that nobody sees half of another's change. Held
// for milliseconds; a copy that holds it longer is reported.
class value_set_guard {
public:
    // CreateMutexW creates the named mutex unowned, or opens it when another copy already made it;
    // the constructor then waits up to 1500 ms for ownership.
    value_set_guard() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\Velmaris registry value sets"))
    {
        if (!mutex_)
            throw registry_error("Не удалось создать объект синхронизации реестра: " + system_message(GetLastError()));
        const DWORD waited = WaitForSingleObject(mutex_, 1500);
        // An abandoned mutex belonged to a copy that ended: it is ours now.
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            // A throwing constructor gets no destructor call, so the handle must be closed here on
            // a timeout or a failed wait.
            CloseHandle(mutex_);
            throw registry_error("Реестр занят другой копией программы");
        }
    }
    // Ownership is released before the handle is closed. The object lives only inside one
    // read_strings or write_strings call.
    ~value_set_guard()
    {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
    value_set_guard(const value_set_guard&) = delete;
    value_set_guard& operator=(const value_set_guard&) = delete;

private:
    HANDLE mutex_;
};

// Keeps one open key in key_, its normalised path in path_ for messages, and in open_failure_ the
// reason no key is open, which the write calls put into their errors.
class win32_registry_access final : public registry_access_interface {
public:
    explicit win32_registry_access(registry_root_key root) : root_(root) {}
    ~win32_registry_access() override { close_key(); }
    win32_registry_access(const win32_registry_access&) = delete;
    win32_registry_access& operator=(const win32_registry_access&) = delete;

    registry_root_key root() const override { return root_; }

    // Any key already open is closed first, so after a failure no key stays open. Splitting and
    // rejoining the path normalises it. With can_create, missing keys along the path are created.
    // KEY_ALL_ACCESS makes a key that the user may read but not write fail here rather than at the
    // first write.
    bool open_key(const std::string& path, bool can_create) override
    {
        close_key();
        const std::string names = join_key_path(split_key_path(path));
        const std::wstring subkey = wide(names);
        HKEY key = nullptr;
        const LSTATUS status = can_create
                                   ? RegCreateKeyExW(root_handle(root_), subkey.c_str(), 0, nullptr,
                                                     REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                                   : RegOpenKeyExW(root_handle(root_), subkey.c_str(), 0, KEY_ALL_ACCESS, &key);
        if (status != ERROR_SUCCESS) {
            open_failure_ = std::string(can_create ? "Не удалось создать раздел " : "Не удалось открыть раздел ") +
                            registry_key_display_name(root_, names) + ": " + system_message(status);
            return false;
        }
        key_ = key;
        path_ = names;
        return true;
    }

    // Resets open_failure_ to the default reason, so the message from an earlier failed open does
    // not outlive a later close.
    void close_key() override
    {
        if (key_)
            RegCloseKey(key_);
        key_ = nullptr;
        path_.clear();
        open_failure_ = "Раздел реестра не открыт";
    }

    // Works apart from the open key: the path is opened read-only and closed again at once.
    bool key_exists(const std::string& path) const override
    {
        const std::wstring subkey = wide(join_key_path(split_key_path(path)));
        HKEY key = nullptr;
        if (RegOpenKeyExW(root_handle(root_), subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // Enumerates subkeys by index until RegEnumKeyExW returns anything but success, normally
    // ERROR_NO_MORE_ITEMS. With no open key the list is empty.
    std::vector<std::string> get_key_names() const override
    {
        std::vector<std::string> names;
        if (!key_)
            return names;
        for (DWORD index = 0;; ++index) {
            wchar_t name[256]; // the longest key name the system allows, and its null
            DWORD length = 256;
            if (RegEnumKeyExW(key_, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return names;
            // On success length holds the name's length without its null, so the view takes
            // exactly the name.
            names.push_back(narrow(std::wstring_view(name, length)));
        }
    }

    std::vector<std::string> get_value_names() const override
    {
        std::vector<std::string> names;
        if (!key_)
            return names;
        std::vector<wchar_t> name(16384); // the longest value name the system allows, and its null
        for (DWORD index = 0;; ++index) {
            // The length is both input and output, so it must be reset to the buffer size before
            // each call.
            DWORD length = static_cast<DWORD>(name.size());
            if (RegEnumValueW(key_, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                return names;
            names.push_back(narrow(std::wstring_view(name.data(), length)));
        }
    }

    // With no open key or no such value the result is none; other system types are mapped by
    // registry_data_type_of.
    registry_data_type get_data_type(const std::string& name) const override
    {
        if (!key_)
            return registry_data_type::none;
        DWORD type = REG_NONE;
        if (RegQueryValueExW(key_, wide(name).c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
            return registry_data_type::none;
        return registry_data_type_of(type);
    }

    std::string read_string(const std::string& name) const override
    {
        if (!key_)
            return {};
        const std::wstring value_name = wide(name);
        // RegQueryValueExW rather than RegGetValueW: the latter would expand
        // REG_EXPAND_SZ. The type is checked here, since the call itself
        // reads any kind of data. False: there is no such value.
        const auto found_text = [&](LSTATUS status, DWORD type) {
            if (status == ERROR_FILE_NOT_FOUND)
                return false;
            if (status != ERROR_SUCCESS)
                throw read_error(name, status);
            if (type != REG_SZ && type != REG_EXPAND_SZ)
                throw registry_invalid_type_error::for_value(name);
            return true;
        };
        // The size query and the read are two calls. A value that grows between them gives
        // ERROR_MORE_DATA, and the loop starts again with the new size. A missing value yields an
        // empty string; other failures throw.
        for (;;) {
            DWORD type = REG_NONE;
            DWORD size = 0;
            LSTATUS status = RegQueryValueExW(key_, value_name.c_str(), nullptr, &type, nullptr, &size);
            if (!found_text(status, type))
                return {};
            // Room for a terminating null that the stored data may lack.
            std::vector<BYTE> data(size + 2 * sizeof(wchar_t), 0);
            DWORD got = size;
            status = RegQueryValueExW(key_, value_name.c_str(), nullptr, &type, data.data(), &got);
            if (status == ERROR_MORE_DATA)
                continue; // the value grew in between
            if (!found_text(status, type))
                return {};
            // got is in bytes: "ab" stored with its null is 6 bytes, 3 units, and cutting at the
            // first null leaves "ab". An odd last byte is dropped by the division, and data
            // without a null still ends within the zeroed spare room.
            std::wstring text(got / sizeof(wchar_t), L'\0');
            std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
            if (const auto end = text.find(L'\0'); end != std::wstring::npos)
                text.resize(end);
            return narrow(text);
        }
    }

    // Without an open key, each name gets an empty string. The guard is held over all reads, so a
    // write_strings by another copy is seen either entirely or not at all.
    std::vector<std::string> read_strings(const std::vector<std::string>& names) const override
    {
        std::vector<std::string> texts(names.size());
        if (!key_)
            return texts;
        const value_set_guard guard;
        for (std::size_t i = 0; i < names.size(); ++i)
            texts[i] = read_string(names[i]);
        return texts;
    }

    // An empty set writes nothing and succeeds even with no key open. Values are written in order
    // under the guard. A failure part way throws after the earlier values are already stored.
    void write_strings(const std::vector<std::pair<std::string, std::string>>& values) override
    {
        if (values.empty())
            return;
        if (!key_)
            throw registry_error("Не удалось записать значение «" + values.front().first + "»: " + open_failure_);
        const value_set_guard guard;
        for (const auto& [name, value] : values)
            write_string(name, value);
    }

    // The size counts the terminating null: "ab" is written as 6 bytes.
    void write_string(const std::string& name, const std::string& value) override
    {
        const std::wstring text = wide(value);
        write(name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
    }

    // REG_DWORD data is a little-endian 32-bit value, which is the machine's own byte order on
    // Windows.
    void write_integer(const std::string& name, std::uint32_t value) override
    {
        const DWORD number = value;
        write(name, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    }

    // The empty path would be the root itself, and that is refused with an exception. Otherwise
    // the whole subtree is removed, and any failure, a missing key included, gives false.
    bool delete_key(const std::string& path) override
    {
        const std::string names = join_key_path(split_key_path(path));
        if (names.empty())
            throw registry_error("Корневой раздел " + registry_root_name(root_) + " не удаляется");
        return RegDeleteTreeW(root_handle(root_), wide(names).c_str()) == ERROR_SUCCESS;
    }

private:
    registry_error read_error(const std::string& name, LSTATUS status) const
    {
        return registry_error("Не удалось прочитать значение «" + name + "» раздела " +
                              registry_key_display_name(root_, path_) + ": " + system_message(status));
    }

    // Shared by write_string and write_integer; size is in bytes.
    void write(const std::string& name, DWORD type, const BYTE* data, std::size_t size)
    {
        if (!key_)
            throw registry_error("Не удалось записать значение «" + name + "»: " + open_failure_);
        const LSTATUS status = RegSetValueExW(key_, wide(name).c_str(), 0, type, data, static_cast<DWORD>(size));
        if (status != ERROR_SUCCESS)
            throw registry_error("Не удалось записать значение «" + name + "» в раздел " +
                                 registry_key_display_name(root_, path_) + ": " + system_message(status));
    }

    registry_root_key root_;
    HKEY key_ = nullptr;
    std::string path_;
    // Default reason, kept until open_key fails with a more specific one.
    std::string open_failure_ = "Раздел реестра не открыт";
};

class win32_registry_provider final : public registry_provider_interface {
public:
    // Each call gives a fresh access object with no key open.
    std::unique_ptr<registry_access_interface> open(registry_root_key root) const override
    {
        return std::make_unique<win32_registry_access>(root);
    }

    // The user's own classes, which the system merges into
    // HKEY_CLASSES_ROOT: writing HKEY_CLASSES_ROOT itself needs
    // administrator rights.
    file_types_place file_types() const override { return {registry_root_key::current_user, "\\Software\\Classes"}; }

    // Sends SHCNE_ASSOCCHANGED so that the shell learns that file associations changed after
    // entries under file_types were written.
    void file_types_changed() const override { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }
};

} // namespace

// The provider keeps no state of its own; each open makes a separate access object.
std::shared_ptr<registry_provider_interface> make_win32_registry_provider()
{
    return std::make_shared<win32_registry_provider>();
}
