// The pieces of the registry editor's export format that reading and writing
// share: names compared as the registry compares them, quoted text, hex data
// and the file's encodings. Used by the text store's document only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry_text_syntax {

inline constexpr std::string_view header_line = "Windows Registry Editor Version 5.00";
inline constexpr std::uint32_t reg_sz = 1;
inline constexpr std::uint32_t reg_expand_sz = 2;
inline constexpr std::uint32_t reg_binary = 3;
inline constexpr std::uint32_t reg_dword = 4;

// ASCII letters in lower case: names compare without regard to their case.
std::string folded(std::string_view text);
bool same_name(std::string_view a, std::string_view b);
bool starts_with_folded(std::string_view text, std::string_view prefix);

// Blanks, tabs and carriage returns at either end removed.
std::string_view trim(std::string_view text);
void skip_blanks(std::string_view& text);

// The lines of the text, without their line feeds.
std::vector<std::string_view> split_lines(std::string_view text);

// 1 to 8 hex digits, the whole text.
std::optional<std::uint32_t> parse_hex32(std::string_view text);
// "0a,ff,00": bytes of one or two hex digits separated by commas; nothing at
// all is no bytes.
std::optional<std::vector<std::uint8_t>> parse_hex_bytes(std::string_view text);
// Eight lower-case hex digits.
std::string hex32(std::uint32_t value);
// "hex:…" or "hex(N):…", wrapped as the registry editor wraps it; the line
// holds `line_start` characters before the data.
std::string hex_form(std::uint32_t type, const std::vector<std::uint8_t>& bytes, std::size_t line_start);

// The text in quotes, with backslashes and quotes escaped.
std::string quoted(std::string_view text);
// A quoted text at the start of `text`, which is left after the closing
// quote. Gives the reason when it does not parse.
std::optional<std::string> take_quoted(std::string_view& text, std::string& reason);
// Whether the text can stand inside quotes on one line.
bool fits_in_quotes(std::string_view text);

// UTF-16LE data with its terminating null, as the registry keeps strings.
std::vector<std::uint8_t> utf16le_bytes(std::string_view text);
// Text up to the first null character; an odd last byte is dropped.
std::string text_of_utf16le(const std::vector<std::uint8_t>& bytes);

// The file's text as UTF-8: a UTF-8 byte order mark is dropped and UTF-16LE
// with its byte order mark (what the registry editor exports) is converted.
// Gives the reason when the data cannot be text.
std::optional<std::string> file_text(std::string_view data, std::string& reason);

} // namespace registry_text_syntax
