/*
 * Parses the registry editor's text form into an in-memory document of keys and values, and writes
 * that document back out as text. text_parser walks the lines once: it checks the header, opens a
 * section for each bracketed line, and adds each value line through the same create_key and
 * set_value that callers use, so the document's limits also apply to files. The document keeps
 * every key in one map ordered by root and case-folded name path, which puts each key directly
 * before its whole subtree. delete_key and subkey_names rely on that order, and to_text writes
 * keys in it, with values in the order they were first set.
 */
#include "settings/registry/registry_text.h"

#include "core/number_format.h"
#include "settings/registry/registry_text_syntax.h"
#include "settings/registry/utf16.h"

#include <optional>
#include <utility>

using namespace registry_text_syntax;

namespace {

// Reads the file form line by line into a document.
class text_parser {
public:
    // lines_ holds views into `text`, and file_name_ is a reference, so both arguments must
    // outlive the parser; parse keeps them alive for the whole run.
    text_parser(std::string_view text, const std::string& file_name) : lines_(split_lines(text)), file_name_(file_name)
    {
    }

    registry_text_document run()
    {
        bool header_seen = false;
        // index_ is a member rather than a loop variable because hex_data moves it past
        // continuation lines, and the loop's increment then steps over them.
        for (; index_ < lines_.size(); ++index_) {
            // Line numbers count from one and include blank and comment lines, so a reported
            // number matches the file as seen in an editor.
            line_number_ = index_ + 1;
            const std::string_view line = trim(lines_[index_]);
            // This test comes before the UTF-8 check, so a comment line in another encoding is
            // skipped without error.
            if (line.empty() || line.front() == ';')
                continue;
            check_utf8(line);
            if (!header_seen) {
                // The header must be the first line that is neither blank nor a comment, and it
                // must match exactly after trimming, letter case included.
                if (line != header_line)
                    fail("ожидается заголовок «" + std::string(header_line) + "»");
                header_seen = true;
            } else if (line.front() == '[') {
                section(line);
            } else {
                value(line);
            }
        }
        // A text with nothing but blanks and comments never reaches the header test, and it yields
        // a document holding only the two roots.
        return std::move(document_);
    }

    [[noreturn]] void fail(const std::string& reason) const
    {
        // Every parse error carries the file name and the current line. Errors from the document,
        // such as a too-deep key, are rethrown through here so that they get the line too.
        throw registry_error("Ошибка в файле «" + file_name_ + "», строка " +
                             format_int(static_cast<std::int64_t>(line_number_)) + ": " + reason);
    }

private:
    void check_utf8(std::string_view line) const
    {
        try {
            // The converted text is discarded; the call is made only for the registry_error it
            // throws on invalid UTF-8.
            utf8_to_utf16(line);
        } catch (const registry_error&) {
            fail("текст не в кодировке UTF-8");
        }
    }

    void section(std::string_view line)
    {
        // The line starts with '[' here, so a lone "[" also fails this test, and the substring
        // below always has two brackets to strip.
        if (line.back() != ']')
            fail("заголовок раздела не закрыт скобкой «]»");
        const std::string_view inside = line.substr(1, line.size() - 2);
        // The root name runs to the first backslash, or over the whole bracket content when there
        // is none. In that case the rest is empty and the section names the root itself.
        const std::string_view root_name = inside.substr(0, inside.find('\\'));
        registry_root_key root{};
        // Root names match without regard to ASCII case.
        if (same_name(root_name, registry_root_name(registry_root_key::current_user)))
            root = registry_root_key::current_user;
        else if (same_name(root_name, registry_root_name(registry_root_key::classes_root)))
            root = registry_root_key::classes_root;
        else
            fail("неизвестный корневой раздел «" + std::string(root_name) + "»");
        try {
            // create_key makes any missing parents and enforces the depth limit. A later section
            // naming the same key in any case reopens it instead of adding a second one.
            auto key = split_key_path(inside.substr(root_name.size()));
            document_.create_key(root, key);
            // The values that follow go into this key until the next section line.
            section_.emplace(root, std::move(key));
        } catch (const registry_error& error) {
            fail(error.what());
        }
    }

    void value(std::string_view line)
    {
        if (line.front() != '"' && line.front() != '@')
            fail("ожидается раздел в квадратных скобках или значение вида \"имя\"=данные");
        if (!section_)
            fail("значение стоит до первого раздела");
        registry_text_value value;
        // '@' stands for the value with the empty name, which value_line writes back as '@'.
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            std::string reason;
            auto name = take_quoted(line, reason);
            if (!name)
                fail(reason);
            value.name = std::move(*name);
        }
        // Blanks may surround the '=', as in "a" = dword:1.
        skip_blanks(line);
        if (line.empty() || line.front() != '=')
            fail("после имени значения ожидается «=»");
        line.remove_prefix(1);
        skip_blanks(line);
        data(line, value);
        try {
            // set_value refuses a name with a line break or NUL and any text that is not UTF-8. A
            // later line with the same name, in any case, replaces the earlier value but keeps the
            // earlier spelling.
            document_.set_value(section_->first, section_->second, std::move(value));
        } catch (const registry_error& error) {
            fail(error.what());
        }
    }

    void data(std::string_view line, registry_text_value& value)
    {
        // The forms are tried in this order: quoted text, then the "dword:" and "hex" prefixes in
        // any letter case. Only blanks may follow the closing quote.
        if (!line.empty() && line.front() == '"') {
            std::string reason;
            auto text = take_quoted(line, reason);
            if (!text)
                fail(reason);
            if (!trim(line).empty())
                fail("лишний текст после закрывающей кавычки");
            value.kind = registry_text_value::form::text;
            value.text = std::move(*text);
        } else if (starts_with_folded(line, "dword:")) {
            // The digits must start right after the colon, one to eight of them, so "dword:a"
            // gives 10 and "dword:100000000" is refused.
            const auto number = parse_hex32(line.substr(6));
            if (!number)
                fail("после «dword:» ожидается от 1 до 8 шестнадцатеричных цифр");
            value.kind = registry_text_value::form::number;
            value.number = *number;
        } else if (starts_with_folded(line, "hex")) {
            hex_data(line.substr(3), value);
        } else {
            fail("данные значения должны быть строкой в кавычках, «dword:» или «hex:»");
        }
    }

    // After "hex": "(N):bytes" or ":bytes", going on over lines that end in
    // a backslash.
    void hex_data(std::string_view line, registry_text_value& value)
    {
        // Without a type in parentheses the data is REG_BINARY; "hex(2):" gives type 2.
        std::uint32_t type = reg_binary;
        if (!line.empty() && line.front() == '(') {
            const std::size_t close = line.find(')');
            // A missing ')' leaves no number, and "hex():" passes empty digits; parse_hex32
            // refuses both.
            const auto number = close == std::string_view::npos ? std::nullopt : parse_hex32(line.substr(1, close - 1));
            if (!number)
                fail("в «hex(…)» ожидается шестнадцатеричный номер типа");
            type = *number;
            line.remove_prefix(close + 1);
        }
        if (line.empty() || line.front() != ':')
            fail("после «hex» ожидается «:»");
        // For example, "hex:0a,0b,\" followed by a line "  0c" collects "0a,0b,0c": the trailing
        // backslash is dropped and the next line's trimmed text appended.
        std::string data(trim(line.substr(1)));
        while (!data.empty() && data.back() == '\\') {
            data.pop_back();
            // Continuation lines are taken as they are, even when blank or starting with ';'. A
            // backslash on the last line of the file is an error.
            if (index_ + 1 >= lines_.size())
                fail("шестнадцатеричные данные обрываются в конце файла");
            // Moving index_ makes run skip the consumed lines, and line_number_ follows so that an
            // error in the bytes names the last line read.
            line_number_ = ++index_ + 1;
            data += trim(lines_[index_]);
        }
        // An empty byte list is accepted and gives a value with no data.
        auto bytes = parse_hex_bytes(data);
        if (!bytes)
            fail("шестнадцатеричные данные: ожидаются байты вида «0a», разделённые запятыми");
        value.kind = registry_text_value::form::raw;
        value.raw_type = type;
        value.raw = std::move(*bytes);
    }

    std::vector<std::string_view> lines_;
    const std::string& file_name_;
    std::size_t index_ = 0;
    std::size_t line_number_ = 0;
    registry_text_document document_;
    // Empty until the first section line; it then holds the root and the key names as written in
    // the file.
    std::optional<std::pair<registry_root_key, registry_text_document::key_names>> section_;
};

// One value line of the file form.
std::string value_line(const registry_text_value& value)
{
    // The empty name is written as '@', the file form's mark for the unnamed value.
    std::string line = value.name.empty() ? "@" : quoted(value.name);
    line += '=';
    switch (value.kind) {
    case registry_text_value::form::text:
        // Line breaks cannot stand inside quotes; such text is kept as UTF-16
        // data, the way the registry editor keeps it.
        line +=
            fits_in_quotes(value.text) ? quoted(value.text) : hex_form(reg_sz, utf16le_bytes(value.text), line.size());
        break;
    case registry_text_value::form::number:
        // hex32 always gives eight digits, so 10 becomes dword:0000000a.
        line += "dword:" + hex32(value.number);
        break;
    case registry_text_value::form::raw:
        // line.size() is the column where the data starts, which hex_form needs for wrapping.
        line += hex_form(value.raw_type, value.raw, line.size());
        break;
    }
    return line;
}

} // namespace

// A raw value takes its type from the stored type number. Text that was written as UTF-16 hex
// because of a line break therefore reads back as form::raw with that REG_SZ type number, not as
// form::text.
registry_data_type registry_text_value::data_type() const
{
    switch (kind) {
    case form::text:
        return registry_data_type::string;
    case form::number:
        return registry_data_type::integer;
    case form::raw:
        break;
    }
    return registry_data_type_of(raw_type);
}

std::string registry_text_value_string(const registry_text_value& value)
{
    switch (value.data_type()) {
    case registry_data_type::string:
    case registry_data_type::expand_string:
        // Raw data whose type counts as a string is decoded as UTF-16LE up to the first zero unit.
        return value.kind == registry_text_value::form::text ? value.text : text_of_utf16le(value.raw);
    default:
        throw registry_invalid_type_error::for_value(value.name);
    }
}

registry_text_document::registry_text_document()
{
    // The two roots always have entries with an empty name list. So key_exists is true for them,
    // delete_key refuses them, and to_text leaves them out while they hold no values.
    keys_.emplace(id_of(registry_root_key::current_user, {}), key_entry{});
    keys_.emplace(id_of(registry_root_key::classes_root, {}), key_entry{});
}

registry_text_document::key_id registry_text_document::id_of(registry_root_key root, const key_names& key)
{
    // Folding each name to ASCII lower case lets the map find a key in whatever case it is asked
    // for.
    key_id id{root, {}};
    id.second.reserve(key.size());
    for (const auto& name : key)
        id.second.push_back(folded(name));
    return id;
}

registry_text_document::key_entry* registry_text_document::find_entry(registry_root_key root, const key_names& key)
{
    const auto it = keys_.find(id_of(root, key));
    return it == keys_.end() ? nullptr : &it->second;
}

const registry_text_document::key_entry* registry_text_document::find_entry(registry_root_key root,
                                                                            const key_names& key) const
{
    const auto it = keys_.find(id_of(root, key));
    return it == keys_.end() ? nullptr : &it->second;
}

bool registry_text_document::key_exists(registry_root_key root, const key_names& key) const
{
    return find_entry(root, key) != nullptr;
}

bool registry_text_document::create_key(registry_root_key root, const key_names& key)
{
    // The depth check comes before any insertion, so a refused key leaves the document unchanged.
    if (key.size() > registry_text_max_key_depth)
        throw registry_error("раздел вложен глубже " +
                             format_int(static_cast<std::int64_t>(registry_text_max_key_depth)) + " уровней");
    bool created = false;
    key_names path;
    // Each prefix of the path is tried in turn: for [a, b, c] that is [a], [a, b], [a, b, c]. An
    // existing key keeps its first spelling, and only missing ones take the case given here.
    for (const auto& name : key) {
        path.push_back(name);
        if (!find_entry(root, path)) {
            keys_.emplace(id_of(root, path), key_entry{path, {}, {}});
            created = true;
        }
    }
    return created;
}

bool registry_text_document::delete_key(registry_root_key root, const key_names& key)
{
    // An empty path names a root, which is never removed.
    if (key.empty())
        return false;
    const key_id id = id_of(root, key);
    auto it = keys_.find(id);
    if (it == keys_.end())
        return false;
    // Keys sort parent first, so the subtree is the run of keys that follows.
    while (it != keys_.end() && it->first.first == root && it->first.second.size() >= id.second.size() &&
           std::equal(id.second.begin(), id.second.end(), it->first.second.begin()))
        it = keys_.erase(it);
    return true;
}

std::vector<std::string> registry_text_document::subkey_names(registry_root_key root, const key_names& key) const
{
    std::vector<std::string> names;
    const key_id id = id_of(root, key);
    auto it = keys_.find(id);
    if (it == keys_.end())
        return names;
    // Only the contiguous run of descendants is scanned. Direct children are the entries exactly
    // one name longer: under [a], the entries [a, b] and [a, b, c] yield just "b". Names come in
    // folded order and in their original case.
    for (++it; it != keys_.end() && it->first.first == root && it->first.second.size() > id.second.size() &&
               std::equal(id.second.begin(), id.second.end(), it->first.second.begin());
         ++it) {
        if (it->first.second.size() == id.second.size() + 1)
            names.push_back(it->second.names.back());
    }
    return names;
}

const registry_text_value* registry_text_document::find_value(registry_root_key root, const key_names& key,
                                                              std::string_view name) const
{
    const key_entry* entry = find_entry(root, key);
    if (!entry)
        return nullptr;
    // The lookup goes through the folded index, so asking for "Width" finds a value stored as
    // "width".
    const auto it = entry->value_index.find(folded(name));
    return it == entry->value_index.end() ? nullptr : &entry->values[it->second];
}

std::vector<std::string> registry_text_document::value_names(registry_root_key root, const key_names& key) const
{
    std::vector<std::string> names;
    if (const key_entry* entry = find_entry(root, key)) {
        // Names come in the order they were first set, in their original case.
        for (const auto& value : entry->values)
            names.push_back(value.name);
    }
    return names;
}

void registry_text_document::set_value(registry_root_key root, const key_names& key, registry_text_value value)
{
    // A name must fit on its line of the file.
    if (!fits_in_quotes(value.name))
        throw registry_error("Недопустимое имя значения реестра: перевод строки в имени");
    // These conversions only validate: they throw registry_error for a name or text that is not
    // UTF-8 before anything changes.
    utf8_to_utf16(value.name);
    if (value.kind == registry_text_value::form::text)
        utf8_to_utf16(value.text);
    // A missing key is created here together with its parents, so set_value can also throw for a
    // too-deep key.
    create_key(root, key);
    key_entry* entry = find_entry(root, key);
    // The position given is the current size, which is used only when the name is new. A replaced
    // value keeps its old slot and so its place in the output.
    const auto [it, added] = entry->value_index.emplace(folded(value.name), entry->values.size());
    if (added) {
        entry->values.push_back(std::move(value));
    } else {
        registry_text_value& existing = entry->values[it->second];
        // The stored name keeps the spelling it was first given; only the kind and the data
        // change.
        value.name = existing.name;
        existing = std::move(value);
    }
}

std::string registry_text_document::to_text() const
{
    std::string out(header_line);
    out += "\n\n";
    for (const auto& [id, entry] : keys_) {
        // Only root entries have empty names, so this drops a root without values. Other keys are
        // written even when empty, which keeps empty keys across a save.
        if (entry.names.empty() && entry.values.empty())
            continue;
        out += '[';
        out += registry_root_name(id.first);
        if (!entry.names.empty())
            out += '\\' + join_key_path(entry.names);
        out += "]\n";
        for (const auto& value : entry.values)
            out += value_line(value) + '\n';
        // A blank line closes each section.
        out += '\n';
    }
    return out;
}

registry_text_document registry_text_document::parse(std::string_view data, const std::string& file_name)
{
    std::string reason;
    // file_text removes a UTF-8 byte order mark or converts UTF-16LE that has one. Its failure has
    // no line to name, so only the file is given.
    const auto text = file_text(data, reason);
    if (!text)
        throw registry_error("Ошибка в файле «" + file_name + "»: " + reason);
    // *text stays alive for the whole run, as the parser's line views require.
    return text_parser(*text, file_name).run();
}
