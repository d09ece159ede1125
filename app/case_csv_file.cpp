/*
 * Reads and writes a case's liability and debt tables as one CSV file, and turns file-access and
 * parse failures into case_csv_error with a message for the user. Reading builds a new case that
 * holds only the two lists; writing turns both lists back into rows and replaces the file in one
 * step.
 */
#include "app/case_csv_file.h"

#include "core/table_rows.h"
#include "core/table_text.h"
#include "fileio/file_access.h"

#include <QDir>

namespace {

std::shared_ptr<year_list_item_interface> list_of_rows(const std::vector<table_row>& rows)
{
    auto list = std::make_shared<year_list_item_class>();
    list->add_items(items_of_rows(rows));
    return list;
}

} // namespace

tax_case read_case_csv_file(const QString& path)
{
    QByteArray content;
    try {
        content = read_regular_file(path, case_csv_max_size);
    } catch (const file_access_error& e) {
        throw case_csv_error(QStringLiteral("Не удалось открыть файл «%1»: %2")
                                 .arg(QDir::toNativeSeparators(path), e.reason())
                                 .toStdString());
    }
    // The whole content is parsed before any list is built, so a file with even one bad line
    // yields no case.
    const auto reading = read_case_csv(std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
    if (!reading.ok())
        throw case_csv_error(case_csv_errors_message(reading.errors));
    tax_case subject;
    subject.liabilities = list_of_rows(reading.tables.liabilities);
    subject.debts = list_of_rows(reading.tables.debts);
    return subject;
}

void write_case_csv_file(const QString& path, const tax_case& subject, const QString& decimal_separator)
{
    // ";" separates the fields: a sum never carries it.
    const std::string separator = decimal_separator == QLatin1String(";") ? "," : decimal_separator.toStdString();
    // Liabilities come first and debts second, the same order in which read_case_csv_file fills
    // them.
    const case_tables tables{rows_of_items(subject.liabilities->get_items()),
                             rows_of_items(subject.debts->get_items())};
    const std::string text = write_case_csv(tables, separator);
    try {
        write_file_atomically(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const file_access_error& e) {
        throw case_csv_error(QStringLiteral("Не удалось записать файл «%1»: %2")
                                 .arg(QDir::toNativeSeparators(path), e.reason())
                                 .toStdString());
    }
}
