#include "ui/protocol_print.h"

#include "settings/file_access.h"

#include <QBuffer>
#include <QDir>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextDocument>

#include <stdexcept>

void write_protocol_pdf(const QString& path, const QString& html)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(QStringLiteral("Velmaris - протокол"));
        QTextDocument document;
        document.setHtml(html);
        document.print(&writer);
    }
    try {
        write_file_atomically(path, pdf.data());
    } catch (const file_access_error& failure) {
        throw std::runtime_error(QStringLiteral("Не удалось записать протокол в файл «%1»: %2")
                                     .arg(QDir::toNativeSeparators(path), failure.reason())
                                     .toStdString());
    }
}

void print_protocol(QPrinter& printer, const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    document.print(&printer);
}
