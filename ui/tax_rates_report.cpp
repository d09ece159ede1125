// The protocol of the last analysis as a report: saved as HTML or PDF, or
// printed. A report after a change to the case is written only once the
// user has chosen between analysing again and the last analysis.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/protocol_report.h"
#include "core/tax_rates_ntrf.h"
#include "ui/protocol_print.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

#include <QDate>

protocol_report Tfrm_tax_rates::ReportToWrite() const
{
    protocol_report report = *FLastReport;
    report.protocol_edited_by_hand = ui->rProtocol->edited_by_hand();
    return report;
}

void Tfrm_tax_rates::WithCurrentReport(const std::function<void()>& write)
{
    if (!FLastReport) {
        prompts().notice(this, attention_caption, QStringLiteral("Протокол пуст: сначала нажмите «Проанализировать»"));
        return;
    }
    if (FAnalysisCurrent) {
        write();
        return;
    }
    // Yes, No, Cancel: the case as it is now, the last analysis, nothing.
    switch (prompts().ask_save(this, QStringLiteral("Данные изменены после анализа. Проанализировать их заново?\n\n"
                                                    "«Нет» — использовать протокол последнего анализа."))) {
    case save_answer::save:
        StartAnalysis(write); // writes once the run has completed
        return;
    case save_answer::discard:
        write();
        return;
    case save_answer::cancel:
        return;
    }
}

// Asks for a file and hands it, with the report, to `write`.
void Tfrm_tax_rates::SaveReport(const QString& caption, const QString& filter, const QString& suffix,
                                const std::function<void(const QString&, const protocol_report&)>& write)
{
    WithCurrentReport([this, caption, filter, suffix, write] {
        // "Иванов - протокол 12.12.2026.html": the document's name and the date.
        const QString document = FDocument.caption_name().isEmpty() ? QStringLiteral("Без имени")
                                                                    : window_caption_name(FDocument.caption_name());
        const QString proposed = document + QStringLiteral(" - протокол ") +
                                 QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('.') +
                                 suffix;
        const QString path =
            prompts().save_file_name(this, caption, {FDocument.documents_folder(), proposed, filter, suffix});
        if (!path.isEmpty())
            write(path, ReportToWrite());
    });
}

void Tfrm_tax_rates::aSaveProtocolExecute()
{
    SaveReport(QStringLiteral("Сохранить протокол"), QStringLiteral("Страницы HTML (*.html *.htm)"),
               QStringLiteral("html"), [this](const QString& path, const protocol_report& report) {
                   write_protocol_report(path, {report}, FFacts.locale);
               });
}

void Tfrm_tax_rates::aSaveProtocolPdfExecute()
{
    SaveReport(QStringLiteral("Сохранить протокол как PDF"), QStringLiteral("Документы PDF (*.pdf)"),
               QStringLiteral("pdf"), [this](const QString& path, const protocol_report& report) {
                   write_protocol_pdf(path, protocol_report_html({report}, FFacts.locale));
               });
}

void Tfrm_tax_rates::aPrintProtocolExecute()
{
    WithCurrentReport(
        [this] { print_protocol(FFacts.print_module, this, protocol_report_html({ReportToWrite()}, FFacts.locale)); });
}
