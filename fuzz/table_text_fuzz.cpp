// The clipboard and CSV readers on any text: rows that read are written as
// a spreadsheet takes them and read back to the same rows; a CSV file of a
// case reads or refuses without fault.
#include "core/table_text.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const table_text_reading reading = read_table_text(text);
    if (reading.ok() != reading.errors.empty() || (!reading.ok() && !reading.rows.empty()))
        std::abort();
    for (const std::string_view separator : {",", "."}) {
        const table_text_reading again = read_table_text(write_table_text(reading.rows, separator));
        if (!again.ok() || again.rows != reading.rows)
            std::abort();
    }
    const case_csv_reading csv = read_case_csv(text);
    if (!csv.ok() && (!csv.tables.liabilities.empty() || !csv.tables.debts.empty()))
        std::abort();
    return 0;
}
