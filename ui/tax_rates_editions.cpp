// The editions of the law: the selector beside the category and the
// comparison of how each edition classifies the case.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/analysis_run.h"
#include "core/editions.h"
#include "core/legal_assessment.h"
#include "ui/compare_editions_frm.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

void Tfrm_tax_rates::ShowEditions()
{
    const QSignalBlocker quiet(ui->cbxEdition);
    for (const auto& edition : law_editions())
        ui->cbxEdition->addItem(QString::fromStdString(edition_caption(edition)), edition.id);
    SelectEdition(edition_for_new_case(FFacts.assessment().today).id);
}

const law_edition& Tfrm_tax_rates::SelectedEdition() const
{
    const auto* edition = find_edition(ui->cbxEdition->currentData().toInt());
    return edition ? *edition : default_edition();
}

void Tfrm_tax_rates::SelectEdition(int id) { ui->cbxEdition->setCurrentIndex(ui->cbxEdition->findData(id)); }

// The rows of the last analysis; the case is analysed first when it has
// none, which also shows its protocol.
void Tfrm_tax_rates::bCompareClick()
{
    const auto show = [this] {
        Tfrm_compare_editions dialog(this, FLastReport->comparison);
        prompts().exec_dialog(dialog);
    };
    if (FLastReport && FAnalysisCurrent)
        show();
    else
        StartAnalysis(show);
}
