#include "ui/protocol_print.h"

#include "core/program_identity.h"
#include "fileio/file_access.h"
#include "ui/print_module.h"
#include "ui/report_pages.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QLibrary>
#include <QPageSize>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// The page as PDF, or nothing when it is too long to be laid out whole.
std::optional<QByteArray> pdf_of(const QString& html)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(QString::fromUtf8(program_identity::name) + QStringLiteral(" - протокол"));
        if (!paint_report_pages(writer, html))
            return std::nullopt;
    }
    return pdf.data();
}

// A long protocol takes minutes: it is made on a thread of its own, the
// windows painting meanwhile and a busy dialog shown after half a second.
// Input waits until it is done, so nothing changes under it.
std::optional<QByteArray> pdf_made_behind_busy_dialog(const QString& html)
{
    QProgressDialog progress(QStringLiteral("Идет запись PDF..."), QString(), 0, 0, QApplication::activeWindow());
    progress.setWindowTitle(application_title);
    progress.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(500, &progress, &QProgressDialog::show);
    QEventLoop loop;
    std::optional<QByteArray> pdf;
    std::exception_ptr failure;
    // A thread of Qt's own: the layout starts timers on it.
    std::unique_ptr<QThread> maker(QThread::create([&] {
        try {
            pdf = pdf_of(html);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(maker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    maker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    maker->wait();
    if (failure)
        std::rethrow_exception(failure);
    return pdf;
}

} // namespace

void write_protocol_pdf(const QString& path, const QString& html)
{
    // Nothing is replaced by a PDF that would not hold the whole protocol.
    const std::optional<QByteArray> pdf = pdf_made_behind_busy_dialog(html);
    if (!pdf)
        throw std::runtime_error("Протокол слишком длинный для PDF — сохраните его в HTML");
    try {
        write_file_atomically(path, *pdf);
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
