/*
 * Supplies the low-level pieces of the registry text form: ASCII case folding for names, splitting
 * and trimming lines, and parsing and printing hex numbers and byte lists. It also quotes and
 * unquotes names and text, converts string data to and from UTF-16LE, and decodes a whole file by
 * its byte order mark. None of the functions keeps state. quoted and take_quoted use the same two
 * escapes, so text that is written reads back unchanged.
 */
#include "settings/registry/registry_text_syntax.h"

#include "settings/registry/utf16.h"

#include <algorithm>

namespace registry_text_syntax {

namespace {

// Only ASCII letters fold. Bytes of multi-byte UTF-8 characters pass unchanged, so non-ASCII names
// compare by their exact bytes.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '\r' counts as blank, so trim strips it from lines of a file with CRLF endings.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void append_hex_byte(std::string& out, std::uint32_t byte)
{
    constexpr char digits[] = "0123456789abcdef";
    // The masks keep only the low byte, so hex32 can pass an unmasked shifted value: 0x1234 prints
    // as "34".
    out += digits[(byte >> 4) & 0xF];
    out += digits[byte & 0xF];
}

} // namespace

std::string folded(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), fold);
    return result;
}

bool same_name(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

bool starts_with_folded(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && same_name(text.substr(0, prefix.size()), prefix);
}

std::string_view trim(std::string_view text)
{
    skip_blanks(text);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

void skip_blanks(std::string_view& text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
}

std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // Lines split on '\n' only. A final newline adds no empty line, and empty text gives no lines
    // at all.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::optional<std::uint32_t> parse_hex32(std::string_view text)
{
    // At most eight digits are taken, so the value always fits in 32 bits; no sign, prefix or
    // blanks are accepted.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = hex_digit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<std::vector<std::uint8_t>> parse_hex_bytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    // Blank data is a valid empty list.
    if (trim(text).empty())
        return bytes;
    for (;;) {
        const std::size_t comma = text.find(',');
        // Each comma-separated item is trimmed and must be one to eight hex digits worth at most
        // 0xFF. So "0a, 1" gives 10 and 1, and a trailing comma fails on its empty item.
        const auto byte = parse_hex32(trim(text.substr(0, comma)));
        if (!byte || *byte > 0xFF)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos)
            return bytes;
        text.remove_prefix(comma + 1);
    }
}

std::string hex32(std::uint32_t value)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        append_hex_byte(out, value >> shift);
    return out;
}

std::string hex_form(std::uint32_t type, const std::vector<std::uint8_t>& bytes, std::size_t line_start)
{
    std::string out;
    if (type == reg_binary) {
        out = "hex:";
    } else {
        out = "hex(";
        std::string digits = hex32(type);
        // Leading zeros are stripped but one digit is always kept: 0x20 gives "20", and 0 gives
        // "0" because npos is capped at the last position.
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        out += digits + "):";
    }
    // Lines are wrapped as the registry editor wraps them, near 80 columns.
    std::size_t column = line_start + out.size();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        append_hex_byte(out, bytes[i]);
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            ++column;
            // A break comes only after a comma, never after the last byte. For "a"=hex: the data
            // starts at column 8 and each byte with its comma adds 3, so the 23rd byte reaches
            // column 77 and the line breaks there; continuation lines then count from column 2.
            if (column > 76) {
                out += "\\\n  ";
                column = 2;
            }
        }
    }
    return out;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Only the backslash and the quote are escaped, the same two escapes take_quoted accepts.
        // Callers keep line breaks out with fits_in_quotes.
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::optional<std::string> take_quoted(std::string_view& text, std::string& reason)
{
    std::string value;
    // The loop starts at 1 because text[0] is taken to be the opening quote. On success the view
    // is left just after the closing quote.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return value;
        }
        if (c == '\\') {
            if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
                value += text[++i];
                continue;
            }
            reason = "обратная косая черта внутри кавычек должна быть удвоена";
            return std::nullopt;
        }
        value += c;
    }
    reason = "не закрыта кавычка";
    return std::nullopt;
}

bool fits_in_quotes(std::string_view text)
{
    // The explicit length of 3 is what puts NUL into the set; a plain literal would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::vector<std::uint8_t> utf16le_bytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : utf8_to_utf16(text)) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // Two zero bytes end the string the way REG_SZ data is stored, so "A" gives 41 00 00 00.
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

std::string text_of_utf16le(const std::vector<std::uint8_t>& bytes)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        // Reading stops at the first zero unit, dropping the terminator and anything after it; an
        // odd last byte is ignored.
        if (unit == 0)
            break;
        units += unit;
    }
    return utf16_to_utf8(units);
}

std::optional<std::string> file_text(std::string_view data, std::string& reason)
{
    // A UTF-8 byte order mark is removed. Text without any mark is passed on as it is, and the
    // parser checks each line's UTF-8 itself.
    if (data.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(data.substr(3));
    if (data.substr(0, 2) != "\xFF\xFE")
        return std::string(data);
    data.remove_prefix(2);
    if (data.size() % 2 != 0) {
        reason = "текст в кодировке UTF-16 обрывается посреди символа";
        return std::nullopt;
    }
    // Each pair of bytes makes one unit, low byte first.
    std::u16string units(data.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                         (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    return utf16_to_utf8(units);
}

} // namespace registry_text_syntax
