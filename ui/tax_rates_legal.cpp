// The legal assessment view of the window: it shows the case's years and
// what the user set, and after each analysis the assessment of every window.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/analysis_run.h"
#include "ui/legal_assessment_view.h"
#include "ui/subject_datasource.h"
#include "ui/velmaris_application.h"
#include "ui/year_table_panel.h"

// The settings_changed handler goes through run_command, so a failure thrown while taking the new
// settings ends in an error box instead of travelling on through Qt's signal code.
void Tfrm_tax_rates::SetUpLegalView()
{
    FLegalView = place_beside_protocol(*ui->rProtocol);
    connect(FLegalView, &legal_assessment_view::settings_changed, this,
            [this] { run_command([this] { LegalSettingsChanged(); }); });
    ShowLegalCase();
}

void Tfrm_tax_rates::ShowLegalCase()
{
    // Only the debts table gives the years. Null items are skipped, and a table with no year list
    // leaves the case with no years at all.
    std::vector<std::uint16_t> years;
    if (const auto debts = ui->gbDebts->source().get_year_list())
        for (const auto& item : debts->get_items())
            if (item)
                years.push_back(item->get_year());
    FLegalView->set_case(face_of_index(ui->cbxTypeSelect->currentIndex()), std::move(years), FLegalSettings,
                         FFacts.today, FFacts.locale);
    // Each new case is marked stale, so a result shown for an earlier case no longer passes for
    // current.
    FLegalView->mark_stale();
}

void Tfrm_tax_rates::LegalSettingsChanged()
{
    FLegalSettings = FLegalView->settings();
    SetModified(true);
    // Clearing FAnalysisCurrent makes the report writers and the edition comparison ask for, or
    // start, a new analysis instead of silently using the last report.
    FAnalysisCurrent = false;
}

void Tfrm_tax_rates::ShowLegalResult(const tax_case& subject, const analysis_outcome& outcome)
{
    // The release terms and the assessment date both come from this one snapshot of the facts, so
    // they always agree.
    const auto environment = FFacts.assessment();
    FLegalView->show_result(outcome, release_terms_of(subject, environment), assessment_date_of(subject, environment));
}

void Tfrm_tax_rates::ClearLegalResult() { FLegalView->clear_result(); }

void Tfrm_tax_rates::TakeLegalEdits() { FLegalView->take_typed_figures(); }
