/*
 * Tests the reading of pasted spreadsheet or CSV text into year and sum rows, the messages it
 * gives and the text it writes back. read_table_text returns rows and errors, and any error leaves
 * the rows empty. columns_of_table_text gives the fewest and most columns over the lines, and
 * table_text_errors_message turns the errors into one message. write_table_text and
 * write_table_html produce text that reads back to the same rows. The case CSV functions do the
 * same for both tables in one file with a table column.
 */
#include "core/table_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rows = std::vector<table_row>;

// A text of `bad` lines with a year that is none.
std::string text_with_bad_lines(int bad)
{
    // Each line has a year that is not a number and a valid sum, so it gives exactly one error,
    // numbered 1 to bad.
    std::string text;
    for (int i = 0; i < bad; ++i)
        text += "20x9\t100\n";
    return text;
}

} // namespace

// Tab, semicolon and comma all separate fields, but a comma splits only once, so in
// "2019,1500000,50" the second comma is the decimal mark. A first line whose second field is no
// sum is a header and is skipped. Digit groups may be split by a blank, U+00A0 or U+202F, and
// currency marks, quotes, trailing separators, blank lines and CR, LF or CRLF line ends are all
// accepted.
TEST(TableText, ReadsSpreadsheetAndCsvText)
{
    const struct {
        const char* what;
        std::string text;
        rows expected;
    } cases[] = {
        {"tabs", "2019\t1500000,50\n2020\t200\n", {{2019, 1500000.5}, {2020, 200}}},
        {"semicolons", "2019;1500000.50", {{2019, 1500000.5}}},
        {"first comma only", "2019,1500000,50\n2020,1500000", {{2019, 1500000.5}, {2020, 1500000}}},
        {"blanks around fields", "  2019 \t  100 ", {{2019, 100}}},
        {"header", "Год\tСумма, руб.\n2019\t100", {{2019, 100}}},
        {"one-column header", "Неуплаченные налоги\n2019\t100", {{2019, 100}}},
        {"blank groups", "2019\t1 500 000,50", {{2019, 1500000.5}}},
        {"no-break groups", "2019\t1\u00A0500\u00A0000,50", {{2019, 1500000.5}}},
        {"narrow no-break groups", "2019\t1\u202F500\u202F000.50", {{2019, 1500000.5}}},
        {"currency marks",
         "2019\t100 руб\n2020\t100руб.\n2021\t100 р.\n2022\t1 500₽\n2023\t100р",
         {{2019, 100}, {2020, 100}, {2021, 100}, {2022, 1500}, {2023, 100}}},
        {"line ends", "2019\t1\r\n2020\t2\r2021\t3\n2022\t4", {{2019, 1}, {2020, 2}, {2021, 3}, {2022, 4}}},
        {"blank lines", "\n  \n2019\t1\n\t\n;\n\n2020\t2\n\n", {{2019, 1}, {2020, 2}}},
        {"quoted fields", "\"2019\";\"1 500 000,50\"\n2020,\"1,5\"", {{2019, 1500000.5}, {2020, 1.5}}},
        {"trailing separators", "2019;100;\n2020\t200\t\t", {{2019, 100}, {2020, 200}}},
        {"exponents", "2019\t1,5E-7\n2020\t1E15", {{2019, 1.5e-7}, {2020, 1e15}}},
        {"minus zero", "2019\t-0", {{2019, 0}}},
        {"nothing", "", {}},
        {"header only", "Год;Сумма\n", {}},
    };
    for (const auto& c : cases) {
        const auto reading = read_table_text(c.text);
        // The errors are compared before the rows so that a refused case shows its messages, not
        // just an empty row list.
        EXPECT_EQ(reading.errors, std::vector<std::string>{}) << c.what;
        EXPECT_EQ(reading.rows, c.expected) << c.what;
    }
}

TEST(TableText, NamesEveryBadLineAndReadsNoRows)
{
    const struct {
        std::string text;
        std::vector<std::string> errors;
    } cases[] = {
        {"2019\t100\n20x9\t100", {"Строка 2: «20x9» — не год"}},
        {"2019\t1,2,3", {"Строка 1: «1,2,3» — не сумма"}},
        {"2019,12,3,4", {"Строка 1: «12,3,4» — не сумма"}},
        {"2019;1.500.000", {"Строка 1: «1.500.000» — не сумма"}},
        {"2019;1 50 000\n2020;1500 000\n2021;1 500 00\n2022;1 500,000 5",
         {"Строка 1: «1 50 000» — не сумма", "Строка 2: «1500 000» — не сумма", "Строка 3: «1 500 00» — не сумма",
          "Строка 4: «1 500,000 5» — не сумма"}},
        {"2019;руб.", {"Строка 1: «руб.» — не сумма"}},
        {"2019;-100", {"Строка 1: «-100» — сумма не может быть отрицательной"}},
        {"2019;1234567890123456", {"Строка 1: «1234567890123456» — в сумме больше 15 значащих цифр"}},
        {"1991;100\n2101;100\n99999999999999999999;1",
         {"Строка 1: «1991» — год должен быть от 1992 до 2100", "Строка 2: «2101» — год должен быть от 1992 до 2100",
          "Строка 3: «99999999999999999999» — год должен быть от 1992 до 2100"}},
        {"2019\n2020;1;2", {"Строка 1: нужны два столбца — год и сумма", "Строка 2: нужны два столбца — год и сумма"}},
        {"2019;\n;100", {"Строка 1: нет суммы", "Строка 2: нет года"}},
        // A first line with a sum is a mistyped row, not a header to skip.
        {"20x9;100", {"Строка 1: «20x9» — не год"}},
        // Numbered as the text has them: blank and header lines count.
        {"Год;Сумма\r\n\r\n2019;1\r\n\r\nГод;Сумма", {"Строка 5: «Год» — не год"}},
        {"2019;" + std::string(50, 'x'), {"Строка 1: «" + std::string(40, 'x') + "…» — не сумма"}},
    };
    for (const auto& c : cases) {
        const auto reading = read_table_text(c.text);
        EXPECT_FALSE(reading.ok()) << c.text;
        EXPECT_EQ(reading.errors, c.errors) << c.text;
        EXPECT_EQ(reading.rows, rows{}) << c.text;
    }
}

// Blank lines are not counted, so text with only blanks gives 0 and 0. Trailing empty cells are
// not counted either: "2019\t1\t\t" has two columns.
TEST(TableText, CountsTheColumnsOfATextsLines)
{
    const struct {
        std::string text;
        std::size_t fewest;
        std::size_t most;
    } cases[] = {
        {"", 0, 0},
        {"\n \n\t\n", 0, 0},
        {"2019\n2020\r\n", 1, 1},
        {"2019\t1\t2\n2020;3;4;5\n", 3, 4},
        {"2019\t1\t\t\n", 2, 2},             // the empty cells of a wider selection
        {"2019,1500000,50\n2020,1\n", 2, 2}, // a comma line splits once
        {"Год\n2019\t1\n", 1, 2},            // a one-column header over rows
    };
    for (const auto& c : cases) {
        const auto columns = columns_of_table_text(c.text);
        EXPECT_EQ(columns.fewest, c.fewest) << c.text;
        EXPECT_EQ(columns.most, c.most) << c.text;
    }
}

// Each 'ж' is two bytes in UTF-8, yet all 40 letters are shown, so the 40-character limit counts
// letters and never cuts one in half.
TEST(TableText, CutsLongFieldsBetweenLetters)
{
    std::string long_field;
    for (int i = 0; i < 50; ++i)
        long_field += "ж";
    std::string shown;
    for (int i = 0; i < 40; ++i)
        shown += "ж";
    EXPECT_EQ(read_table_text("2019;" + long_field).errors,
              std::vector<std::string>{"Строка 1: «" + shown + "…» — не сумма"});
}

// The message is the heading, then one line per error, at most ten. Past ten, a tail counts the
// rest with the Russian plural: 1 and 21 take "строка с ошибкой", 2 and 123 "строки с ошибками",
// 5, 11, 14 and 112 "строк с ошибками".
TEST(TableText, ErrorsMessageShowsTenLinesAndCountsTheRest)
{
    const auto errors = read_table_text(text_with_bad_lines(3)).errors;
    EXPECT_EQ(table_text_errors_message(errors), std::string(table_text_errors_heading) +
                                                     "\nСтрока 1: «20x9» — не год\nСтрока 2: «20x9» — не год" +
                                                     "\nСтрока 3: «20x9» — не год");

    const struct {
        int bad;
        const char* tail;
    } cases[] = {
        {10, "\nСтрока 10: «20x9» — не год"},     {11, "\nСтрока 10: «20x9» — не год\n… и ещё 1 строка с ошибкой"},
        {12, "\n… и ещё 2 строки с ошибками"},    {15, "\n… и ещё 5 строк с ошибками"},
        {21, "\n… и ещё 11 строк с ошибками"},    {24, "\n… и ещё 14 строк с ошибками"},
        {31, "\n… и ещё 21 строка с ошибкой"},    {122, "\n… и ещё 112 строк с ошибками"},
        {133, "\n… и ещё 123 строки с ошибками"},
    };
    for (const auto& c : cases) {
        const std::string message = table_text_errors_message(read_table_text(text_with_bad_lines(c.bad)).errors);
        EXPECT_TRUE(message.ends_with(c.tail)) << message;
        // With 11 or more errors, only the first ten are listed, so the eleventh is never named.
        EXPECT_EQ(message.find("Строка 11:"), std::string::npos) << c.bad;
    }
}

// Cells are split by tabs and rows end in LF, and the decimal mark is the one given. The shortest
// form is written, in exponent form where needed: 0.00001 becomes "1E-5". An empty table gives
// empty text.
TEST(TableText, WritesSpreadsheetTextAndHtml)
{
    const rows table = {{2019, 1500000.5}, {2020, 0.00001}, {2021, 1234567}};
    EXPECT_EQ(write_table_text(table, ","), "2019\t1500000,5\n2020\t1E-5\n2021\t1234567\n");
    EXPECT_EQ(write_table_text(table, "."), "2019\t1500000.5\n2020\t1E-5\n2021\t1234567\n");
    EXPECT_EQ(write_table_text({}, ","), "");
    EXPECT_EQ(write_table_html(rows{{2019, 1500000.5}, {2020, 0}}, ","),
              "<table><tr><td>2019</td><td>1500000,5</td></tr><tr><td>2020</td><td>0</td></tr></table>");
}

TEST(TableText, CopyPastesBackToTheSameRows)
{
    const rows table = {
        {2019, 0.1},  {2020, 1e-5},      {2021, 123456789012345}, {2022, 1500000.5},        {2023, 0},
        {1992, 1e20}, {2100, 0.1 + 0.2}, {2024, 1.5e-7},          {2025, 99999999999999.9},
    };
    // Both decimal marks must read back, even 1e20 and 1.5e-7, which are written in exponent form.
    for (const char* separator : {",", "."}) {
        const auto reading = read_table_text(write_table_text(table, separator));
        EXPECT_TRUE(reading.ok()) << separator;
        // 0.1 + 0.2 is kept, and pasted back, as 0.3: the document's 15 digits.
        rows expected = table;
        // Index 6 is the row {2100, 0.1 + 0.2}.
        expected[6].sum = 0.3;
        EXPECT_EQ(reading.rows, expected) << separator;
    }
}

TEST(TableText, ReadsALargePasteLineByLine)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "2019\t1 500 000,50\r\n";
    const auto reading = read_table_text(text);
    EXPECT_EQ(reading.rows.size(), 100000U);
    EXPECT_EQ(reading.rows.back(), (table_row{2019, 1500000.5}));

    text += "20x9\t1\r\n";
    EXPECT_EQ(read_table_text(text).errors, std::vector<std::string>{"Строка 100001: «20x9» — не год"});
}

// The file starts with the UTF-8 byte order mark, then a header, then semicolon-separated rows.
// Each row names its table in the first column, and all rows of the first table come before those
// of the second.
TEST(CaseCsv, WritesBothTablesUnderOneHeader)
{
    const case_tables tables{{{2019, 1500000.5}, {2020, 200}}, {{2019, 0.1}}};
    EXPECT_EQ(write_case_csv(tables, ","), "\xEF\xBB\xBFТаблица;Год;Сумма\n"
                                           "должны были быть уплачены;2019;1500000,5\n"
                                           "должны были быть уплачены;2020;200\n"
                                           "неуплаченные;2019;0,1\n");
}

TEST(CaseCsv, ReadsBackWhatItWrote)
{
    // The years are not in order, so the test also checks that each table keeps its row order.
    const case_tables tables{{{2021, 1500000.5}, {2019, 1e-5}, {2020, 123456789012345}}, {{2020, 0.1}, {2019, 0}}};
    for (const char* separator : {",", "."}) {
        const auto reading = read_case_csv(write_case_csv(tables, separator));
        EXPECT_TRUE(reading.ok()) << separator;
        EXPECT_EQ(reading.tables.liabilities, tables.liabilities) << separator;
        EXPECT_EQ(reading.tables.debts, tables.debts) << separator;
    }
}

// The byte order mark and header are optional, and rows of the two tables may be mixed in any
// order. With commas the sum keeps its own comma as the decimal mark, and sums take the same
// groups, quotes and currency marks as pasted text.
TEST(CaseCsv, ReadsFilesFromSpreadsheets)
{
    const std::string liabilities(liabilities_table_name);
    const std::string debts(debts_table_name);
    const struct {
        const char* what;
        std::string text;
        rows liabilities;
        rows debts;
    } cases[] = {
        {"BOM and CRLF",
         "\xEF\xBB\xBFТаблица;Год;Сумма\r\n" + debts + ";2019;1 500 000,50 руб.\r\n" + liabilities +
             ";2018;\"2 000\"\r\n" + debts + ";2017;100\r\n",
         {{2018, 2000}},
         {{2019, 1500000.5}, {2017, 100}}},
        {"no header, no BOM", liabilities + ";2019;100.5\n", {{2019, 100.5}}, {}},
        {"commas", "Таблица,Год,Сумма\n" + debts + ",2019,1500000,50\n", {}, {{2019, 1500000.5}}},
        {"empty file", "", {}, {}},
        {"header only", "\xEF\xBB\xBFТаблица;Год;Сумма\n", {}, {}},
    };
    for (const auto& c : cases) {
        const auto reading = read_case_csv(c.text);
        EXPECT_EQ(reading.errors, std::vector<std::string>{}) << c.what;
        EXPECT_EQ(reading.tables.liabilities, c.liabilities) << c.what;
        EXPECT_EQ(reading.tables.debts, c.debts) << c.what;
    }
}

TEST(CaseCsv, RefusesTheWholeFileForOneBadLine)
{
    const std::string debts(debts_table_name);
    const std::string expected = " (нужна «должны были быть уплачены» или «неуплаченные»)";
    const auto reading =
        read_case_csv("Таблица;Год;Сумма\n" + debts + ";2019;100\n" + "должны;2019;100\n" + ";2019;100\n" + debts +
                      ";2019\n" + debts + ";1991;100\n" + debts + ";2019;-1\n" + debts + ";2020;200\n");
    EXPECT_EQ(reading.errors, (std::vector<std::string>{
                                  "Строка 3: «должны» — неизвестная таблица" + expected,
                                  "Строка 4: нет таблицы" + expected,
                                  "Строка 5: нужны три столбца — таблица, год и сумма",
                                  "Строка 6: «1991» — год должен быть от 1992 до 2100",
                                  "Строка 7: «-1» — сумма не может быть отрицательной",
                              }));
    EXPECT_EQ(reading.tables.liabilities, rows{});
    EXPECT_EQ(reading.tables.debts, rows{});
    EXPECT_TRUE(case_csv_errors_message(reading.errors).starts_with(case_csv_errors_heading));
}
