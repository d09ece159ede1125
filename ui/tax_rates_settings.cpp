// The menu "Настройки": the limitation periods and the registration of the
// document file type. Failures go to the top-level error handling; a done
// registration is confirmed, as the desktop may show it only later.
#include "ui/tax_rates.h"

#include "settings/register_ctrlr.h"
#include "ui/limitation_frm.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

namespace {

const std::string document_extension = ".kvl";

} // namespace

void Tfrm_tax_rates::aLimitationExecute() { ShowLimitationDialog(); }

void Tfrm_tax_rates::ShowLimitationDialog()
{
    Tfrm_limitation dialog(this, FRegisterController);
    // The dialog's set holds what it has just stored: no need to read the
    // store again.
    if (prompts().exec_dialog(dialog) == QDialog::Accepted) {
        FLimitations = dialog.GetLimitationFaces();
        FAnalysisCurrent = false;
    }
}

void Tfrm_tax_rates::aRegisterAssignedExecute()
{
    FRegisterController.register_extension(document_extension);
    prompts().notice(this, application_title,
                     QStringLiteral("Расширение .kvl зарегистрировано: документы открываются в Velmaris"));
}

void Tfrm_tax_rates::aUnRegisterAssignedExecute()
{
    FRegisterController.unregister_extension(document_extension);
    prompts().notice(this, application_title, QStringLiteral("Регистрация расширения .kvl удалена"));
}
