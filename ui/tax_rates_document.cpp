// The document commands: new, open, save and save as, and the document
// named on the command line. A document is read whole before anything in
// the window changes, so a damaged file leaves the window as it was.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "app/kvl_document.h"
#include "core/legal_assessment.h"
#include "core/program_identity.h"
#include "ui/case_undo.h"
#include "ui/hourglass.h"
#include "ui/subject_datasource.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"
#include "ui/year_table_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

namespace {

const QString document_filter =
    QStringLiteral("Файлы %1 (*%2)")
        .arg(QString::fromUtf8(program_identity::company), QString::fromUtf8(program_identity::document_extension));
const QString document_suffix = QString::fromUtf8(program_identity::document_suffix);

} // namespace

void Tfrm_tax_rates::aCreateNewItemsExecute()
{
    if (MaybeSave())
        NewDocument();
}

void Tfrm_tax_rates::aLoadFromXMLExecute()
{
    if (MaybeSave())
        LoadDocument(true);
}

void Tfrm_tax_rates::aSaveToXMLExecute()
{
    if (CommitEdits())
        SaveDocument();
}

void Tfrm_tax_rates::aSaveFileAsExecute()
{
    if (CommitEdits())
        SaveDocumentAs();
}

void Tfrm_tax_rates::OpenCommandLineFile()
{
    if (!FCommandLineFile.isEmpty())
        LoadDocument(false, FCommandLineFile);
}

void Tfrm_tax_rates::NewDocument()
{
    ClearTables();
    ClearProtocol();
    SelectEdition(edition_for_new_case(FFacts.assessment().today).id);
    FLegalSettings = {};
    ShowLegalCase();
    FDocument.begin_new();
    ShowCaption();
    FUndo->reset();
}

void Tfrm_tax_rates::ClearProtocol()
{
    ui->rProtocol->clear_protocol();
    FLastReport.reset();
    FAnalysisCurrent = false;
    ShowProtocolState();
    ClearLegalResult();
}

void Tfrm_tax_rates::LoadDocument(bool ask, QString file_name)
{
    if (ask) {
        file_name = ChooseFile(false);
        if (file_name.isEmpty())
            return;
    }
    // A failure leaves here before the window is touched.
    const kvl_document document = [&] {
        const hourglass busy;
        return read_kvl_document(file_name, FFacts.decimal_separator());
    }();

    const tax_case& content = document.content;
    if (document.has_category) // any number but a category's leaves the selector without one
        ui->cbxTypeSelect->setCurrentIndex(content.category ? int{*content.category} : -1);
    if (document.has_name)
        ui->eTypeName->setText(content.name);
    SelectEdition(content.edition);
    ui->gbDebts->source().set_year_list(content.debts);
    ui->gbLiab->source().set_year_list(content.liabilities);
    FLegalSettings = content.legal;
    ShowLegalCase();
    ClearProtocol();
    FDocument.take_file(file_name);
    ShowCaption();
    FUndo->reset();
    // Opened all the same, as documents always were; Save would keep the 0s.
    if (const QString unreadable = document.unreadable.message(QDir::toNativeSeparators(file_name));
        !unreadable.isEmpty())
        prompts().notice(this, attention_caption, unreadable);
}

tax_case Tfrm_tax_rates::CurrentCase() const
{
    return {face_of_index(ui->cbxTypeSelect->currentIndex()),
            ui->eTypeName->text(),
            ui->gbDebts->source().get_year_list(),
            ui->gbLiab->source().get_year_list(),
            SelectedEdition().id,
            FLegalSettings};
}

void Tfrm_tax_rates::ClearTables()
{
    ui->gbDebts->source().clear_items();
    ui->gbLiab->source().clear_items();
}

bool Tfrm_tax_rates::SaveDocument()
{
    if (!FDocument.has_file())
        return SaveDocumentAs();
    WriteDocument(FDocument.file_name());
    return true;
}

bool Tfrm_tax_rates::SaveDocumentAs()
{
    FDocument.propose_save_as(ui->eTypeName->text(), document_suffix);
    const QString file_name = ChooseFile(true);
    if (file_name.isEmpty())
        return false;
    // The window takes the new name only once the file is written: a failed
    // save leaves the document where it was.
    WriteDocument(file_name);
    return true;
}

void Tfrm_tax_rates::WriteDocument(const QString& file_name)
{
    const hourglass busy;
    write_kvl_document(file_name, {CurrentCase()}, FFacts.decimal_separator());
    FUndo->mark_saved();
    FDocument.take_file(file_name);
    ShowCaption();
}

QString Tfrm_tax_rates::ChooseFile(bool saving)
{
    // Until the dialog has been used it starts in the documents folder.
    const file_dialog_setup setup{FDocument.dialog_folder(), FDocument.dialog_file_name(), document_filter,
                                  document_suffix};
    QString chosen = saving ? prompts().save_file_name(this, {}, setup) : prompts().open_file_name(this, {}, setup);
    if (!chosen.isEmpty())
        FDocument.remember_choice(chosen);
    return chosen;
}
