// The protocol report on paper or as a PDF file.
#pragma once

#include <QString>

class QWidget;

// Writes the page as PDF atomically; throws std::runtime_error naming the file.
void write_protocol_pdf(const QString& path, const QString& html);

// Asks for a printer and prints the page, with the print module at
// `module_path` (loaded on the first call). Throws std::runtime_error naming
// the module when it cannot be loaded.
void print_protocol(const QString& module_path, QWidget* parent, const QString& html);
