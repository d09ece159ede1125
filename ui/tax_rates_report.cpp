// The protocol of the last analysis as a report: saved as HTML or PDF, or
// printed.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/protocol_report.h"
#include "core/tax_rates_ntrf.h"
#include "ui/protocol_print.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

#include <QDate>

// The report page, or an empty text (after telling the user) when there
// has been no analysis yet.
QString Tfrm_tax_rates::ReportHtml()
{
    if (!FLastReport) {
        prompts().notice(this, attention_caption, QStringLiteral("Протокол пуст: сначала нажмите «Проанализировать»"));
        return {};
    }
    return protocol_report_html({*FLastReport}, FFacts.locale);
}

// Asks for a file and hands it, with the report page, to `write`.
void Tfrm_tax_rates::SaveReport(const QString& caption, const QString& filter, const QString& suffix,
                                const std::function<void(const QString&, const QString&)>& write)
{
    const QString html = ReportHtml();
    if (html.isEmpty())
        return;
    // "Иванов - протокол 12.12.2026.html": the document's name and the date.
    const QString document = FCaptionName.isEmpty() ? QStringLiteral("Без имени") : window_caption_name(FCaptionName);
    const QString proposed = document + QStringLiteral(" - протокол ") +
                             QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('.') + suffix;
    const QString path = prompts().save_file_name(this, caption, {FDocumentsFolder, proposed, filter, suffix});
    if (!path.isEmpty())
        write(path, html);
}

void Tfrm_tax_rates::aSaveProtocolExecute()
{
    SaveReport(
        QStringLiteral("Сохранить протокол"), QStringLiteral("Страницы HTML (*.html *.htm)"), QStringLiteral("html"),
        [this](const QString& path, const QString&) { write_protocol_report(path, {*FLastReport}, FFacts.locale); });
}

void Tfrm_tax_rates::aSaveProtocolPdfExecute()
{
    SaveReport(QStringLiteral("Сохранить протокол как PDF"), QStringLiteral("Документы PDF (*.pdf)"),
               QStringLiteral("pdf"), write_protocol_pdf);
}

void Tfrm_tax_rates::aPrintProtocolExecute()
{
    const QString html = ReportHtml();
    if (html.isEmpty())
        return;
    print_protocol(FFacts.print_module, this, html);
}
