// The year tables as text: what a spreadsheet puts on the clipboard or takes
// from it, and one CSV file that holds both tables of a case. Reading is all
// or nothing: rows come only from a text without a single bad line, and every
// year and sum read obeys the entry rules (core/entry_rules.h).
//
// Sums are read as people write them: "1 500 000,50", "1500000.50",
// "1 500 000 руб.", "1,5E-7"; digit groups of three split by a blank, a
// no-break blank or a narrow no-break blank; one "," or "." for the decimal
// point; a currency mark after the number ("руб", "руб.", "р", "р.", "₽").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct table_row {
    std::uint16_t year;
    double sum;

    bool operator==(const table_row&) const = default;
};

struct table_text_reading {
    std::vector<table_row> rows;     // in the text's order; empty when there are errors
    std::vector<std::string> errors; // "Строка 3: «20x9» — не год", one a bad line
    bool ok() const { return errors.empty(); }
};

// Spreadsheet or CSV text of one table, a year and a sum a line. Lines end in
// LF, CRLF or a lone CR and are numbered from 1 as the text has them. Fields
// are split at tabs when the line has one, else at ";", else at the first
// comma only ("2019,1500000,50" is 2019 and 1500000,50); a separator inside
// double quotes does not split, and the quotes around a field go. Lines whose
// fields are all blank are skipped, and so is the first other line when it
// is a header: neither its year nor its sum is a number ("20x9;100" is a
// mistyped row, not a header). A text without rows reads as no rows, which is
// not an error: the caller decides what pasting nothing means.
table_text_reading read_table_text(std::string_view text);

// How many fields the text's non-blank lines have, split as read_table_text
// splits them (a comma line has at most two); both 0 for a text without
// such lines. Tells a paste of one column, or of a wider block than year
// and sum, from a text with a few bad lines.
struct table_text_columns {
    std::size_t fewest = 0;
    std::size_t most = 0;
};
table_text_columns columns_of_table_text(std::string_view text);

inline constexpr std::string_view table_text_errors_heading =
    "Данные не вставлены: в тексте есть строки, которые не удалось прочитать.";

// The one message a window shows for a failed paste: the heading, then up to
// ten error lines, then how many more there are.
std::string table_text_errors_message(const std::vector<std::string>& errors);

// "year<TAB>sum\n" a row: the sum with the given decimal separator, no digit
// groups, in the 15-digit general form a document keeps; read_table_text
// reads it back to the same rows.
std::string write_table_text(std::span<const table_row> rows, std::string_view decimal_separator);

// The same cells as "<table><tr><td>year</td><td>sum</td></tr>...</table>",
// for programs that prefer HTML on the clipboard.
std::string write_table_html(std::span<const table_row> rows, std::string_view decimal_separator);

// The names of the two tables in the CSV file of a case.
inline constexpr std::string_view liabilities_table_name = "должны были быть уплачены";
inline constexpr std::string_view debts_table_name = "неуплаченные";

struct case_tables {
    std::vector<table_row> liabilities; // the taxes that should have been paid
    std::vector<table_row> debts;       // the unpaid taxes
};

struct case_csv_reading {
    case_tables tables; // each in the file's order; both empty when there are errors
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// A CSV file of a case: "Таблица;Год;Сумма", then "TABLE;YEAR;SUM" a row,
// TABLE being one of the two names above. UTF-8, with or without a byte
// order mark; lines, fields and sums as read_table_text reads them, only with
// three fields. The header may be missing. A file without rows is an empty
// case, not an error.
case_csv_reading read_case_csv(std::string_view text);

inline constexpr std::string_view case_csv_errors_heading =
    "Данные не загружены: в файле есть строки, которые не удалось прочитать.";

// As table_text_errors_message, under the CSV file's heading.
std::string case_csv_errors_message(const std::vector<std::string>& errors);

// The CSV file of a case: a byte order mark (spreadsheets take a file
// without one for the legacy code page), the header, the liabilities, then
// the debts; ";" between fields, "\n" after each line, sums as
// write_table_text writes them. The decimal separator must not be ";".
std::string write_case_csv(const case_tables& tables, std::string_view decimal_separator);
