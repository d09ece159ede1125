// Import and export of the case's two tables as one CSV file that
// spreadsheets open.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/case_csv_file.h"
#include "ui/case_undo.h"
#include "ui/hourglass.h"
#include "ui/subject_datasource.h"
#include "ui/user_prompts.h"
#include "ui/year_table_panel.h"

#include <QFileInfo>

namespace {

// The file filter and default suffix for both CSV dialogs.
const QString csv_filter = QStringLiteral("Файлы CSV (*.csv)");
const QString csv_suffix = QStringLiteral("csv");

} // namespace

void Tfrm_tax_rates::aImportCsvExecute()
{
    // An import replaces both tables, so a modified document is offered for saving first;
    // cancelling ends the import.
    if (!MaybeSave())
        return;
    const QString file_name = ChooseCsvFile(false);
    if (file_name.isEmpty())
        return;
    // A file that does not read leaves the tables as they were.
    tax_case read;
    try {
        const hourglass busy;
        read = read_case_csv_file(file_name);
    } catch (const case_csv_error& error) {
        prompts().error(this, QString::fromUtf8(error.what()));
        return;
    }
    // Both tables are replaced while one named undo step is held.
    const case_undo::step step(*FUndo, QStringLiteral("Импорт из CSV"));
    ui->gbDebts->source().set_year_list(read.debts);
    ui->gbLiab->source().set_year_list(read.liabilities);
}

void Tfrm_tax_rates::aExportCsvExecute()
{
    // The export writes the case as shown, so an open cell editor is stored first; a refused edit
    // ends the export.
    if (!CommitEdits())
        return;
    const QString file_name = ChooseCsvFile(true);
    if (file_name.isEmpty())
        return;
    const hourglass busy;
    write_case_csv_file(file_name, CurrentCase(), FFacts.decimal_separator());
}

QString Tfrm_tax_rates::ChooseCsvFile(bool saving)
{
    QString name = ui->eTypeName->text().trimmed();
    // The document's file name wins over the typed name; completeBaseName drops only its last
    // extension, so "a.b.kvl" gives "a.b".
    if (FDocument.has_file())
        name = QFileInfo(FDocument.file_name()).completeBaseName();
    const file_dialog_setup setup{
        FDocument.dialog_folder(),
        saving ? (name.isEmpty() ? QStringLiteral("Без имени") : name) + QStringLiteral(".csv") : QString(), csv_filter,
        csv_suffix};
    const QString caption = saving ? QStringLiteral("Экспорт в CSV") : QStringLiteral("Импорт из CSV");
    return saving ? prompts().save_file_name(this, caption, setup) : prompts().open_file_name(this, caption, setup);
}
