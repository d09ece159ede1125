// "Проанализировать": the run itself is analysis_run's; the window gathers
// its inputs, shows a refusal or the protocols.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/analysis_run.h"
#include "core/tax_rates_impl.h"
#include "ui/form_fonts.h"
#include "ui/protocol_view.h"
#include "ui/protocol_writer.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

#include <QTextDocument>

void Tfrm_tax_rates::SetUpProtocolBox()
{
    auto* box = ui->rProtocol;
    use_tahoma(*box, 8);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color_from_value(color_undetermined));
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
    box->document()->setDefaultFont(box->font());
}

void Tfrm_tax_rates::StartAnalysis()
{
    if (!CommitEdits())
        return;
    const tax_case subject = CurrentCase();
    const auto outcome = run_analysis(subject, FLimitations, FFacts.assessment());
    if (!outcome.refusal.empty()) {
        prompts().notice(this, attention_caption, QString::fromStdString(outcome.refusal));
        return;
    }
    RunAnalysis(outcome.protocols);
    FLastReport = make_protocol_report(subject, FLimitations, outcome, QDateTime::currentDateTime());
}

void Tfrm_tax_rates::RunAnalysis(const std::vector<std::shared_ptr<report_information_interface>>& protocols)
{
    ui->rProtocol->show_protocols(protocols);
}
