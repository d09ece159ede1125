// Rows of a year table through the clipboard: a paste reads spreadsheet or
// CSV text all or nothing and adds its rows through the list's own add; a
// copy gives the rows as text and as an HTML table.
#pragma once

#include "core/table_text.h"

#include <QString>

#include <span>

class QMimeData;
class subject_datasource_class;

struct table_paste_result {
    int added = 0;
    QString refusal; // why nothing was added; empty after a paste
};

// Adds the rows of `text` to the table, or none of them with the reason.
table_paste_result paste_table_text(subject_datasource_class& table, const QString& text);

// "Добавлено 5 строк" and the like.
QString rows_added_message(int added);

// The question before deleting `rows` rows: for one row the usual one.
QString delete_rows_question(int rows);

// The clipboard content of the rows: "year<TAB>sum" lines and an HTML table,
// sums with the decimal separator and without digit groups.
QMimeData* table_rows_mime_data(std::span<const table_row> rows, const QString& decimal_separator);
