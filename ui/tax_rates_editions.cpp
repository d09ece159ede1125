// The editions of the law: the selector beside the category and the
// comparison of how each edition classifies the case.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/analysis_run.h"
#include "core/editions.h"
#include "ui/compare_editions_frm.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

void Tfrm_tax_rates::ShowEditions()
{
    const QSignalBlocker quiet(ui->cbxEdition);
    for (const auto& edition : law_editions())
        ui->cbxEdition->addItem(QString::fromStdString(edition_caption(edition)), edition.id);
    SelectEdition(default_edition_id);
}

const law_edition& Tfrm_tax_rates::SelectedEdition() const
{
    const auto* edition = find_edition(ui->cbxEdition->currentData().toInt());
    return edition ? *edition : default_edition();
}

void Tfrm_tax_rates::SelectEdition(int id) { ui->cbxEdition->setCurrentIndex(ui->cbxEdition->findData(id)); }

void Tfrm_tax_rates::bCompareClick()
{
    if (!CommitEdits())
        return;
    const auto outcome = run_analysis(CurrentCase(), FLimitations, FFacts.assessment());
    if (!outcome.refusal.empty()) {
        prompts().notice(this, attention_caption, QString::fromStdString(outcome.refusal));
        return;
    }
    Tfrm_compare_editions dialog(this, outcome.comparison);
    prompts().exec_dialog(dialog);
}
