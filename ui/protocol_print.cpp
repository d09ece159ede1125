#include "ui/protocol_print.h"

#include "core/program_identity.h"
#include "fileio/file_access.h"
#include "ui/print_module.h"
#include "ui/report_pages.h"
#include "ui/user_prompts.h"

#include <QBuffer>
#include <QDir>
#include <QLibrary>
#include <QPageSize>
#include <QPdfWriter>

#include <stdexcept>

void write_protocol_pdf(const QString& path, const QString& html)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QString::fromUtf8(program_identity::name) + QStringLiteral(" - протокол"));
        // Nothing is replaced by a PDF that would not hold the whole protocol.
        if (!paint_report_pages(writer, html))
            throw std::runtime_error("Протокол слишком длинный для PDF — сохраните его в HTML");
    }
    try {
        write_file_atomically(path, pdf.data());
    } catch (const file_access_error& failure) {
        throw std::runtime_error(QStringLiteral("Не удалось записать протокол в файл «%1»: %2")
                                     .arg(QDir::toNativeSeparators(path), failure.reason())
                                     .toStdString());
    }
}

void print_protocol(const QString& module_path, QWidget* parent, const QString& html)
{
    // Stays loaded for the next print: the library is not unloaded.
    QLibrary module(module_path);
    const auto print_page = reinterpret_cast<print_page_function>(module.resolve(print_page_entry));
    if (!print_page)
        throw std::runtime_error(QStringLiteral("Печать недоступна: не удалось загрузить модуль печати «%1»")
                                     .arg(QDir::toNativeSeparators(module_path))
                                     .toStdString());
    if (!print_page(parent, html, [](QDialog& dialog) { return prompts().exec_dialog(dialog); }))
        throw std::runtime_error("Протокол слишком длинный для печати — сохраните его в HTML");
}
