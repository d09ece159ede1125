// "Проанализировать": the run itself is analysis_run's; the window gathers
// its inputs, shows a refusal or the protocols.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/analysis_run.h"
#include "core/protocol.h"
#include "ui/background_analysis.h"
#include "ui/protocol_view.h"
#include "ui/protocol_writer.h"
#include "ui/user_prompts.h"
#include "ui/velmaris_application.h"
#include "ui/window_texts.h"

#include <QProgressDialog>
#include <QTextDocument>

#include <stdexcept>

void Tfrm_tax_rates::SetUpProtocolBox()
{
    auto* box = ui->rProtocol;
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, color_from_value(color_undetermined));
    palette.setColor(QPalette::Text, Qt::black);
    box->setPalette(palette);
    box->document()->setDefaultFont(box->font());
}

void Tfrm_tax_rates::StartAnalysis(const std::function<void()>& then)
{
    if (!CommitEdits())
        return;
    TakeLegalEdits();
    const tax_case subject = CurrentCase();
    if (subject.debts && subject.debts->get_count() >= FBackgroundAnalysisFrom) {
        StartBackgroundAnalysis(subject, then);
        return;
    }
    const auto outcome = run_analysis(subject, FLimitations, FFacts.assessment());
    if (!outcome.refusal.empty()) {
        ShowRefusal(outcome.refusal);
        return;
    }
    RunAnalysis(outcome.protocols);
    ShowLegalResult(subject, outcome);
    FLastReport = make_protocol_report(subject, FLimitations, outcome, QDateTime::currentDateTime());
    FAnalysisCurrent = true;
    ShowProtocolState();
    if (then)
        then();
}

// A large case: the run goes on behind a busy dialog whose button cancels
// it; a cancelled run leaves the box and the last report as they were.
void Tfrm_tax_rates::StartBackgroundAnalysis(const tax_case& subject, const std::function<void()>& then)
{
    auto* progress = new QProgressDialog(QStringLiteral("Идет анализ..."), QStringLiteral("Отменить"), 0, 0, this);
    progress->setObjectName(QStringLiteral("dlgAnalysisProgress"));
    progress->setWindowTitle(application_title);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    auto* task = new background_analysis(subject, FLimitations, FFacts.assessment(), this);
    task->setObjectName(QStringLiteral("backgroundAnalysis"));
    connect(progress, &QProgressDialog::canceled, task, [this, task, progress] {
        task->cancel();
        progress->deleteLater();
        // The last protocol stays, marked if the case has changed since;
        // one made under another edition does not.
        if (FLastReport && FLastReport->edition != SelectedEdition().id)
            ClearProtocol();
    });
    connect(task, &background_analysis::finished, this, [this, task, progress, then, subject] {
        run_command([&] {
            progress->deleteLater();
            task->deleteLater();
            auto result = task->take_result();
            if (!result.failure.isEmpty())
                throw std::runtime_error(result.failure.toStdString());
            if (!result.outcome.refusal.empty()) {
                ShowRefusal(result.outcome.refusal);
                return;
            }
            if (!result.document) // cancelled after the run
                return;
            ui->rProtocol->show_document(std::move(result.document));
            ShowLegalResult(subject, result.outcome);
            FLastReport = std::move(result.report);
            FAnalysisCurrent = true;
            ShowProtocolState();
            if (then)
                then();
        });
    });
    progress->show();
}

// A missing limitation period is the one refusal the user mends in the
// settings: the box offers the way there.
void Tfrm_tax_rates::ShowRefusal(const std::string& refusal)
{
    const QString text = QString::fromStdString(refusal);
    if (refusal != refusal_no_limitation_period) {
        prompts().notice(this, attention_caption, text);
        return;
    }
    if (prompts().offer(this, attention_caption, text, QStringLiteral("Открыть сроки давности…")))
        ShowLimitationDialog();
}

void Tfrm_tax_rates::RunAnalysis(const std::vector<std::shared_ptr<report_information_interface>>& protocols)
{
    ui->rProtocol->show_protocols(protocols);
}
