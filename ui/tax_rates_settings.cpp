// The menu "Настройки": the limitation periods and the registration of the
// document file type. Failures go to the top-level error handling; a done
// registration is confirmed, as the desktop may show it only later.
#include "ui/tax_rates.h"

#include "core/program_identity.h"
#include "settings/register_ctrlr.h"
#include "ui/limitation_frm.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

namespace {

const std::string document_extension = program_identity::document_extension;

} // namespace

void Tfrm_tax_rates::aLimitationExecute() { ShowLimitationDialog(); }

void Tfrm_tax_rates::ShowLimitationDialog()
{
    Tfrm_limitation dialog(this, FRegisterController);
    // The dialog's set holds what it has just stored: no need to read the
    // store again.
    if (prompts().exec_dialog(dialog) == QDialog::Accepted) {
        FLimitations = make_limitation_faces(dialog.GetLimitationPeriods());
        MarkAnalysisStale();
    }
}

void Tfrm_tax_rates::aRegisterAssignedExecute()
{
    FRegisterController.register_extension(document_extension);
    prompts().notice(this, application_title,
                     QStringLiteral("Расширение %1 зарегистрировано: документы открываются в %2")
                         .arg(QString::fromStdString(document_extension), QString::fromUtf8(program_identity::name)));
}

void Tfrm_tax_rates::aUnRegisterAssignedExecute()
{
    FRegisterController.unregister_extension(document_extension);
    prompts().notice(
        this, application_title,
        QStringLiteral("Регистрация расширения %1 удалена").arg(QString::fromStdString(document_extension)));
}
