#include "core/table_text.h"

#include "core/entry_rules.h"
#include "core/number_format.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr std::string_view case_csv_header = "Таблица;Год;Сумма";

// Blanks that may split digit groups: the blank, the no-break blank the
// Russian locale shows and the narrow no-break blank of newer locales.
constexpr std::array<std::string_view, 3> group_blanks = {" ", "\xC2\xA0", "\xE2\x80\xAF"};

// Marks that may follow a sum, with or without a blank before them.
constexpr std::array<std::string_view, 5> currency_marks = {"руб.", "руб", "р.", "р", "₽"};

// Longer fields are cut in messages: a window shows ten of them.
constexpr std::size_t shown_field_letters = 40;
constexpr std::size_t shown_errors = 10;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the group blank `text` starts with, or 0.
std::size_t group_blank_length(std::string_view text)
{
    for (const auto blank : group_blanks)
        if (text.starts_with(blank))
            return blank.size();
    return 0;
}

std::string_view trim_blanks(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t length = text.front() == '\t' ? 1 : group_blank_length(text);
        if (length == 0)
            break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        const auto blank = std::find_if(group_blanks.begin(), group_blanks.end(),
                                        [&](std::string_view b) { return text.ends_with(b); });
        if (text.back() == '\t')
            text.remove_suffix(1);
        else if (blank != group_blanks.end())
            text.remove_suffix(blank->size());
        else
            break;
    }
    return text;
}

// Calls `read_line(number, line)` for every line, numbered from 1; a line
// ends in LF, CRLF or a lone CR.
template <typename ReadLine>
void for_each_line(std::string_view text, ReadLine read_line)
{
    std::size_t number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        read_line(number++, text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        read_line(number, text.substr(start));
}

std::string_view field_text(std::string_view field)
{
    field = trim_blanks(field);
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = trim_blanks(field.substr(1, field.size() - 2));
    return field;
}

// The line's fields, trimmed and unquoted. A comma separates only when the
// line has neither a tab nor a ";", and then only the first columns - 1 of
// them do: the rest belong to the sum's decimal comma.
std::vector<std::string_view> split_fields(std::string_view line, std::size_t columns)
{
    const bool commas = line.find_first_of("\t;") == std::string_view::npos;
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : commas ? ',' : ';';
    std::vector<std::string_view> fields;
    bool in_quotes = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            in_quotes = !in_quotes;
        else if (line[i] == separator && !in_quotes && !(commas && fields.size() + 1 >= columns)) {
            fields.push_back(field_text(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    fields.push_back(field_text(line.substr(start)));
    // A trailing separator, or the empty cells of a wider selection.
    while (fields.size() > columns && fields.back().empty())
        fields.pop_back();
    return fields;
}

// "«1 500 000,50»", cut to shown_field_letters characters.
std::string quoted(std::string_view field)
{
    std::size_t letters = 0;
    std::size_t end = 0;
    for (; end < field.size(); ++end) {
        const bool letter_start = (static_cast<unsigned char>(field[end]) & 0xC0) != 0x80;
        if (letter_start && ++letters > shown_field_letters)
            break;
    }
    std::string text = "«";
    text += field.substr(0, end);
    if (end < field.size())
        text += "…";
    text += "»";
    return text;
}

// A whole number with an optional sign; years far out of range read as
// 10^9, still out of range. nullopt when the text is no whole number.
std::optional<long long> read_whole_number(std::string_view text)
{
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit))
        return std::nullopt;
    constexpr long long far_out = 1'000'000'000;
    long long value = 0;
    for (const char c : text)
        value = std::min(value * 10 + (c - '0'), far_out);
    return negative ? -value : value;
}

// The sum without digit groups and currency mark, as parse_decimal and the
// entry rules take it; nullopt when blanks split anything but groups of three
// digits in the whole part.
std::optional<std::string> plain_sum(std::string_view text)
{
    for (const auto mark : currency_marks) {
        if (text.ends_with(mark)) {
            text = trim_blanks(text.substr(0, text.size() - mark.size()));
            break;
        }
    }
    std::string plain;
    plain.reserve(text.size());
    bool grouped = false;
    std::size_t group_digits = 0; // of the whole part's last group
    bool in_whole_part = true;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t blank = group_blank_length(text.substr(i))) {
            const bool right_group = grouped ? group_digits == 3 : group_digits >= 1 && group_digits <= 3;
            i += blank;
            if (!in_whole_part || !right_group || i == text.size() || !is_digit(text[i]))
                return std::nullopt;
            grouped = true;
            group_digits = 0;
            continue;
        }
        const char c = text[i++];
        if (is_digit(c)) {
            ++group_digits;
        } else if (!(plain.empty() && (c == '-' || c == '+'))) {
            if (in_whole_part && grouped && group_digits != 3)
                return std::nullopt;
            in_whole_part = false;
        }
        plain += c;
    }
    if (in_whole_part && grouped && group_digits != 3)
        return std::nullopt;
    return plain;
}

// A field's value, or why it is refused: "«20x9» — не год".
template <typename Value>
struct field_reading {
    Value value{};
    std::string problem;
};

template <typename Value>
field_reading<Value> refused(std::string_view field, std::string_view problem)
{
    return {{}, quoted(field) + " — " + std::string(problem)};
}

field_reading<std::uint16_t> read_year_field(std::string_view field)
{
    if (field.empty())
        return {{}, "нет года"};
    const auto year = read_whole_number(field);
    if (!year)
        return refused<std::uint16_t>(field, "не год");
    if (const auto problem = year_entry_problem(*year))
        return refused<std::uint16_t>(field, *problem);
    return {static_cast<std::uint16_t>(*year), {}};
}

std::optional<double> sum_value(const std::optional<std::string>& plain)
{
    return plain ? parse_decimal(*plain, ",") : std::nullopt;
}

field_reading<double> read_sum_field(std::string_view field)
{
    if (field.empty())
        return {{}, "нет суммы"};
    const auto plain = plain_sum(field);
    const auto value = sum_value(plain);
    if (!value)
        return refused<double>(field, "не сумма");
    if (const auto problem = sum_entry_problem(*plain))
        return refused<double>(field, *problem);
    return {*value + 0.0, {}}; // "-0" is plain zero
}

// How the lines of one kind of text are laid out.
struct text_layout {
    std::size_t columns;
    std::size_t year_column; // the sum follows it
    std::string_view columns_problem;
};

constexpr text_layout table_text_layout{2, 0, "нужны два столбца — год и сумма"};
constexpr text_layout case_csv_layout{3, 1, "нужны три столбца — таблица, год и сумма"};

bool is_header(const std::vector<std::string_view>& fields, const text_layout& layout)
{
    const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string_view{}; };
    return !read_whole_number(field(layout.year_column)) && !sum_value(plain_sum(field(layout.year_column + 1)));
}

// Reads the text's lines by the layout and hands the fields of every row to
// `read_row`, which gives the problem of a bad row or nothing. The errors
// of the text, one a bad line.
template <typename ReadRow>
std::vector<std::string> read_lines(std::string_view text, const text_layout& layout, ReadRow read_row)
{
    if (text.starts_with(utf8_bom))
        text.remove_prefix(utf8_bom.size());
    std::vector<std::string> errors;
    bool first_row = true;
    for_each_line(text, [&](std::size_t number, std::string_view line) {
        const auto fields = split_fields(line, layout.columns);
        if (std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); }))
            return;
        if (std::exchange(first_row, false) && is_header(fields, layout))
            return;
        std::string problem;
        if (fields.size() != layout.columns)
            problem = layout.columns_problem;
        else
            problem = read_row(fields);
        if (!problem.empty())
            errors.push_back("Строка " + format_int(static_cast<std::int64_t>(number)) + ": " + problem);
    });
    return errors;
}

// The problem of a row of year and sum, or nothing after adding it to `rows`.
std::string read_year_and_sum(std::string_view year_field, std::string_view sum_field, std::vector<table_row>& rows)
{
    auto year = read_year_field(year_field);
    if (!year.problem.empty())
        return std::move(year.problem);
    auto sum = read_sum_field(sum_field);
    if (!sum.problem.empty())
        return std::move(sum.problem);
    rows.push_back({year.value, sum.value});
    return {};
}

std::string errors_message(std::string_view heading, const std::vector<std::string>& errors)
{
    std::string message(heading);
    for (std::size_t i = 0; i < errors.size() && i < shown_errors; ++i) {
        message += '\n';
        message += errors[i];
    }
    if (errors.size() <= shown_errors)
        return message;
    const auto more = static_cast<std::int64_t>(errors.size() - shown_errors);
    message += "\n… и ещё " + format_int(more) + " ";
    message += russian_plural(more, "строка с ошибкой", "строки с ошибками", "строк с ошибками");
    return message;
}

void append_sum(std::string& text, double sum, std::string_view decimal_separator)
{
    text += format_general15(sum, decimal_separator);
}

void append_html_escaped(std::string& html, std::string_view text)
{
    for (const char c : text) {
        if (c == '&')
            html += "&amp;";
        else if (c == '<')
            html += "&lt;";
        else if (c == '>')
            html += "&gt;";
        else
            html += c;
    }
}

void append_csv_rows(std::string& text, std::string_view table_name, std::span<const table_row> rows,
                     std::string_view decimal_separator)
{
    for (const auto& row : rows) {
        text += table_name;
        text += ';';
        text += format_int(row.year);
        text += ';';
        append_sum(text, row.sum, decimal_separator);
        text += '\n';
    }
}

} // namespace

table_text_columns columns_of_table_text(std::string_view text)
{
    table_text_columns columns;
    if (text.starts_with(utf8_bom))
        text.remove_prefix(utf8_bom.size());
    for_each_line(text, [&](std::size_t, std::string_view line) {
        const auto fields = split_fields(line, table_text_layout.columns);
        if (std::all_of(fields.begin(), fields.end(), [](std::string_view f) { return f.empty(); }))
            return;
        columns.fewest = columns.most == 0 ? fields.size() : std::min(columns.fewest, fields.size());
        columns.most = std::max(columns.most, fields.size());
    });
    return columns;
}

table_text_reading read_table_text(std::string_view text)
{
    table_text_reading reading;
    reading.errors = read_lines(text, table_text_layout, [&](const std::vector<std::string_view>& fields) {
        return read_year_and_sum(fields[0], fields[1], reading.rows);
    });
    if (!reading.ok())
        reading.rows.clear();
    return reading;
}

std::string table_text_errors_message(const std::vector<std::string>& errors)
{
    return errors_message(table_text_errors_heading, errors);
}

std::string write_table_text(std::span<const table_row> rows, std::string_view decimal_separator)
{
    std::string text;
    for (const auto& row : rows) {
        text += format_int(row.year);
        text += '\t';
        append_sum(text, row.sum, decimal_separator);
        text += '\n';
    }
    return text;
}

std::string write_table_html(std::span<const table_row> rows, std::string_view decimal_separator)
{
    std::string html = "<table>";
    for (const auto& row : rows) {
        html += "<tr><td>";
        html += format_int(row.year);
        html += "</td><td>";
        append_html_escaped(html, format_general15(row.sum, decimal_separator));
        html += "</td></tr>";
    }
    html += "</table>";
    return html;
}

case_csv_reading read_case_csv(std::string_view text)
{
    case_csv_reading reading;
    reading.errors = read_lines(text, case_csv_layout, [&](const std::vector<std::string_view>& fields) {
        const std::string_view table = fields[0];
        if (table == liabilities_table_name)
            return read_year_and_sum(fields[1], fields[2], reading.tables.liabilities);
        if (table == debts_table_name)
            return read_year_and_sum(fields[1], fields[2], reading.tables.debts);
        const std::string expected =
            "(нужна «" + std::string(liabilities_table_name) + "» или «" + std::string(debts_table_name) + "»)";
        if (table.empty())
            return "нет таблицы " + expected;
        return quoted(table) + " — неизвестная таблица " + expected;
    });
    if (!reading.ok())
        reading.tables = {};
    return reading;
}

std::string case_csv_errors_message(const std::vector<std::string>& errors)
{
    return errors_message(case_csv_errors_heading, errors);
}

std::string write_case_csv(const case_tables& tables, std::string_view decimal_separator)
{
    std::string text(utf8_bom);
    text += case_csv_header;
    text += '\n';
    append_csv_rows(text, liabilities_table_name, tables.liabilities, decimal_separator);
    append_csv_rows(text, debts_table_name, tables.debts, decimal_separator);
    return text;
}
