/*
 * Connects clipboard text to the grid: paste_table_text parses the text and appends all its rows
 * with one notification, or explains why nothing was added. The other functions phrase Russian
 * messages whose words agree with their counts and build clipboard data that holds rows both as
 * plain text and as HTML.
 */
#include "ui/table_clipboard.h"

#include "core/number_format.h"
#include "core/table_rows.h"
#include "ui/subject_datasource.h"

#include <QMimeData>

namespace {

QString plural(int count, const char* one, const char* few, const char* many)
{
    // russian_plural picks one of the three forms by count; the chosen UTF-8 bytes become a
    // QString.
    return QString::fromUtf8(russian_plural(count, one, few, many));
}

// Why a text that did not read is refused: its shape when the whole text
// has the wrong number of columns, else its bad lines.
QString paste_refusal(const std::string& text, const table_text_reading& reading)
{
    // The column counts choose the message: most 0 means no rows, most 1 a single column, and
    // fewest above 2 names that count; otherwise the reader's own line errors are listed.
    const auto columns = columns_of_table_text(text);
    if (columns.most == 0)
        return QStringLiteral("В буфере обмена нет строк для вставки. Нужны строки из двух столбцов — год и "
                              "сумма, например скопированные из электронной таблицы.");
    if (columns.most == 1)
        return QStringLiteral("Данные не вставлены: в буфере обмена один столбец, а нужны два — год и сумма. "
                              "Выделите в электронной таблице оба столбца и скопируйте их.");
    if (columns.fewest > 2) {
        const int count = static_cast<int>(columns.fewest);
        return QStringLiteral("Данные не вставлены: в буфере обмена %1 %2, а таблица принимает два — год и сумму. "
                              "Скопируйте только эти два столбца; обе таблицы дела загружает "
                              "«Файл → Импорт из CSV…».")
            .arg(count)
            .arg(plural(count, "столбец", "столбца", "столбцов"));
    }
    return QString::fromStdString(table_text_errors_message(reading.errors));
}

} // namespace

table_paste_result paste_table_text(subject_datasource_class& table, const QString& text)
{
    const std::string utf8 = text.toStdString();
    const auto reading = read_table_text(utf8);
    // A reading without errors but with no rows is refused too, through the same message builder.
    if (!reading.ok() || reading.rows.empty())
        return {0, paste_refusal(utf8, reading)};
    table.append_items(items_of_rows(reading.rows));
    // The count is the number of rows read, and the empty message marks success.
    return {static_cast<int>(reading.rows.size()), {}};
}

QString rows_added_message(int added)
{
    return QStringLiteral("%1 %2 %3.")
        .arg(plural(added, "Добавлена", "Добавлены", "Добавлено"))
        .arg(added)
        .arg(plural(added, "строка", "строки", "строк"));
}

QString delete_rows_question(int rows)
{
    // A single row gets the question without a count.
    if (rows == 1)
        return QStringLiteral("Вы действительно хотите удалить?");
    return QStringLiteral("Удалить %1 %2?").arg(rows).arg(plural(rows, "строку", "строки", "строк"));
}

QMimeData* table_rows_mime_data(std::span<const table_row> rows, const QString& decimal_separator)
{
    const std::string separator = decimal_separator.toStdString();
    // Returned without an owner: the caller must hand it to one, such as the clipboard.
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(write_table_text(rows, separator)));
    data->setHtml(QString::fromStdString(write_table_html(rows, separator)));
    return data;
}
