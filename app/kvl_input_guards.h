// What the .kvl reader checks before and while it reads a file, and the
// errors every part of the reader and writer throws: std::runtime_error with
// a Russian message that names the file.
#pragma once

#include <QByteArray>
#include <QString>

#include <QtGlobal>

namespace kvl {

// A document needs four levels (xml, definition_object, debts, year); deeper
// nesting is refused before it costs anything.
inline constexpr int max_depth = 16;
// A document needs few attributes, yet some are allowed; the parser checks
// them for duplicates in quadratic time, so there must not be many.
inline constexpr int max_attributes = 32;

QString native(const QString& path);

[[noreturn]] void fail(const QString& message);
// "Документ «…» повреждён: <reason>"
[[noreturn]] void fail_structure(const QString& file_name, const QString& reason);
[[noreturn]] void fail_at(const QString& file_name, qint64 line, qint64 column, const QString& reason);

// Refuses a file with a tag of more than max_attributes attributes, naming
// where it starts.
void check_attribute_counts(const QByteArray& content, const QString& file_name);

} // namespace kvl
