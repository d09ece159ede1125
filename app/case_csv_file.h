// The two year tables of a case as one CSV file (the format is
// read_case_csv's and write_case_csv's in core/table_text.h), for the
// window's import and export and for velmaris-cli.
#pragma once

#include "app/tax_case.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

// Larger files are refused before they are read.
inline constexpr std::int64_t case_csv_max_size = 256 * 1024 * 1024;

// A CSV file that could not be read or holds lines that do not read; what()
// is the whole message in Russian.
class case_csv_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's tables as fresh lists, each filled through the list's own add;
// the case's other fields as a new case has them. Throws case_csv_error
// (naming the file when it cannot be read, listing the bad lines when it
// does not read) and then returns nothing at all.
tax_case read_case_csv_file(const QString& path);

// Writes the case's tables, replacing the file as a whole; throws
// case_csv_error naming the file when it cannot be written.
void write_case_csv_file(const QString& path, const tax_case& subject, const QString& decimal_separator);
