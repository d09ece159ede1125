/*
 * Builds the main window and carries its start-up, threshold display, caption and close handling.
 * The constructor sets up the form, protocol box, tables, editions and legal view, connects every
 * command through run_command, creates the undo history, runs the start-up steps and only then
 * resets that history. ShowThresholds fills the threshold labels from the selected category and
 * edition. CaseChanged is the single path by which any edit of the case sets the modified mark and
 * marks the last analysis stale. Closing asks through MaybeSave, which first stores open cell
 * editors, and then cancels background runs.
 */
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "ui/background_analysis.h"
#include "ui/case_undo.h"

#include "core/categories.h"
#include "core/number_format.h"
#include "core/program_identity.h"
#include "settings/register_ctrlr.h"
#include "ui/hourglass.h"
#include "ui/manual_frm.h"
#include "ui/user_prompts.h"
#include "ui/velmaris_application.h"
#include "ui/window_texts.h"
#include "ui/year_table_panel.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {

const QString about_text =
    QStringLiteral("Расчет по ст.ст. 198, 199 УК РФ %1").arg(QString::fromUtf8(program_identity::version));
// Both %1 markers take the program name, since arg fills every occurrence of the lowest marker.
const QString notice_lines =
    QStringLiteral("%1 оценивает сумму неуплаченных налогов (сборов) по порогам крупного и особо крупного "
                   "размера и проверяет срок давности. Результат носит справочный характер.\n"
                   "Разработчики проекта %1.")
        .arg(QString::fromUtf8(program_identity::name));

} // namespace

QString window_caption(const QString& file_name)
{
    // Without a file the caption is the title plus a blank, with no " - " separator.
    if (file_name.isEmpty())
        return application_title + QStringLiteral(" ");
    return application_title + QStringLiteral(" - ") + window_caption_name(file_name);
}

QString window_caption_name(const QString& file_name)
{
    QString name = file_name;
    // The last backslash, slash or colon ends the folder part; with none of them all three are -1
    // and nothing is removed. Example: "C:\work/a.b.kvl" has them at 2, 7 and 1, so the first 8
    // characters go, leaving "a.b.kvl".
    const auto folder_end = std::max(
        {name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char(':'))});
    name.remove(0, folder_end + 1);
    // Only the last extension goes: "a.b.kvl" has its last dot at 3, giving "a.b". A name that
    // starts with its only dot, such as ".kvl", becomes empty.
    const auto extension = name.lastIndexOf(QLatin1Char('.'));
    if (extension >= 0)
        name.truncate(extension);
    return name;
}

// FBackgroundAnalysisFrom starts at background_analysis::from_entries until
// SetBackgroundAnalysisFrom changes it.
Tfrm_tax_rates::Tfrm_tax_rates(register_controller_class& settings, const platform_facts& facts,
                               const QString& command_line_file, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::Tfrm_tax_rates>()), FRegisterController(settings), FFacts(facts),
      FCommandLineFile(command_line_file), FBackgroundAnalysisFrom(background_analysis::from_entries)
{
    ui->setupUi(this);
    ppMenu = new QMenu(this);
    ppMenu->setObjectName(QStringLiteral("ppMenu"));
    // The popup menu starts with delete alone; SetUpEditing later inserts copy and paste before
    // it.
    ppMenu->addAction(ui->aDelFaceItem);
    SetUpProtocolBox();
    // The tables and the editions exist whatever happens at start-up.
    CreateDataSources();
    ShowEditions();
    SetUpLegalView();
    // Extra height goes to the tables and the protocol alike; at first both
    // show eight rows of a table or more.
    ui->Splitter1->setStretchFactor(0, 1);
    ui->Splitter1->setStretchFactor(1, 1);
    // With a default row height of 30 each pane is asked for 30*8+110 = 350 pixels.
    const int rows = ui->gbDebts->view().verticalHeader()->defaultSectionSize();
    ui->Splitter1->setSizes({rows * 8 + 110, rows * 8 + 110});
    setMinimumWidth(770);
    ConnectCommands();
    // SetUpEditing creates FUndo, which FormCreate needs: a command-line document is loaded
    // through LoadDocument, and that resets FUndo.
    SetUpEditing();
    FormCreate();
    // Whatever the start-up set is where the history begins.
    FUndo->reset();
}

Tfrm_tax_rates::~Tfrm_tax_rates()
{
    // The history goes first, while the window is whole: its stack reports a
    // last change of its clean state as it is destroyed.
    delete FUndo;
    FUndo = nullptr;
}

template <class Sender, class Signal, class Command>
void Tfrm_tax_rates::ConnectCommand(Sender* sender, Signal signal, Command command)
{
    // The lambda owns the moved command, and the window is the context object, so the connection
    // ends with the window; run_command reports a throwing command instead of letting it escape
    // the signal.
    connect(sender, signal, this, [command = std::move(command)] { run_command(command); });
}

void Tfrm_tax_rates::ConnectCommands()
{
    ConnectCommand(ui->aCreateNewItems, &QAction::triggered, [this] { aCreateNewItemsExecute(); });
    ConnectCommand(ui->aLoadFromXML, &QAction::triggered, [this] { aLoadFromXMLExecute(); });
    ConnectCommand(ui->aSaveToXML, &QAction::triggered, [this] { aSaveToXMLExecute(); });
    ConnectCommand(ui->aSaveFileAs, &QAction::triggered, [this] { aSaveFileAsExecute(); });
    ConnectCommand(ui->aSaveProtocol, &QAction::triggered, [this] { aSaveProtocolExecute(); });
    ConnectCommand(ui->aSaveProtocolPdf, &QAction::triggered, [this] { aSaveProtocolPdfExecute(); });
    ConnectCommand(ui->aPrintProtocol, &QAction::triggered, [this] { aPrintProtocolExecute(); });
    ConnectCommand(ui->aClose, &QAction::triggered, [this] { close(); });
    ConnectCommand(ui->aLimitation, &QAction::triggered, [this] { aLimitationExecute(); });
    ConnectCommand(ui->aRegisterAssigned, &QAction::triggered, [this] { aRegisterAssignedExecute(); });
    ConnectCommand(ui->aUnRegisterAssigned, &QAction::triggered, [this] { aUnRegisterAssignedExecute(); });
    ConnectCommand(ui->aManual, &QAction::triggered, [this] {
        // The manual dialog is a local that lives only while exec_dialog runs.
        Tfrm_manual manual(this);
        prompts().exec_dialog(manual);
    });
    ConnectCommand(ui->N15, &QAction::triggered, [this] { N15Click(); });
    ConnectCommand(ui->aDelFaceItem, &QAction::triggered, [this] { aDelFaceItemExecute(); });
    // The category and the edition decide the thresholds shown.
    for (QComboBox* selector : {ui->cbxTypeSelect, ui->cbxEdition})
        ConnectCommand(selector, &QComboBox::currentIndexChanged, [this] {
            // The thresholds are redrawn before the case is marked changed, so they already match
            // the new selection when the protocol state and legal view are updated.
            ShowThresholds();
            CaseChanged();
        });
    ConnectCommand(ui->eTypeName, &QLineEdit::textChanged, [this] { CaseChanged(); });
    for (auto* panel : {ui->gbDebts, ui->gbLiab})
        ConnectCommand(panel, &year_table_panel::changed, [this] { CaseChanged(); });

    ConnectCommand(ui->bAnalysis, &QPushButton::clicked, [this] { StartAnalysis(); });
    ConnectCommand(ui->aAnalysis, &QAction::triggered, [this] { StartAnalysis(); });
    ConnectCommand(ui->bCompare, &QPushButton::clicked, [this] { bCompareClick(); });
    ConnectCommand(ui->aCompare, &QAction::triggered, [this] { bCompareClick(); });
    // Connected without run_command and without CaseChanged: editing the protocol by hand only
    // updates the mark and does not modify the document.
    connect(ui->rProtocol, &protocol_view::edited, this, [this] { ShowProtocolState(); });
}

void Tfrm_tax_rates::FormCreate()
{
    // A failing step skips the rest; the hourglass is gone before the error
    // box shows, and the window opens all the same.
    // The caption and the thresholds come first: they show whatever fails later.
    ShowThresholds();
    ShowCaption();
    // The hourglass is a local of the lambda, so a throwing step destroys it before run_command
    // shows the error.
    run_command([this] {
        const hourglass busy;
        PrepareDocumentsFolder();
        LoadLimitations();
        OpenCommandLineFile();
    });
}

void Tfrm_tax_rates::PrepareDocumentsFolder()
{
    const QString documents = FFacts.documents_folder;
    // Without a usable documents folder nothing is made and the document's folder is left unset
    // here.
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        return;
    // A folder that cannot be made is not reported: saving asks for a place anyway.
    QDir root(documents);
    const QString folder = QString::fromUtf8(program_identity::company);
    // A mkdir that fails because the folder already exists is ignored; the existing folder is
    // used.
    root.mkdir(folder);
    FDocument.set_documents_folder(root.filePath(folder));
    root.mkdir(folder + QStringLiteral("/xml"));
}

void Tfrm_tax_rates::LoadLimitations()
{
    // A set of the window's own: the settings dialog replaces it as a whole.
    FLimitations = make_limitation_faces(FRegisterController.load_limitations());
}

std::shared_ptr<face_definition_interface> Tfrm_tax_rates::CreateFaceDefinition() const
{
    // When the selector has no category the face is empty and no definition is made.
    const auto face = face_of_index(ui->cbxTypeSelect->currentIndex());
    return face ? make_face_definition(*face, SelectedEdition()) : nullptr;
}

void Tfrm_tax_rates::ShowThresholds()
{
    const auto definition = CreateFaceDefinition();
    // Without a definition the threshold labels keep their previous texts.
    if (!definition)
        return;
    const std::string separator = FFacts.decimal_separator().toStdString();
    const auto roubles = [&separator](double value) {
        return QString::fromStdString(format_fixed2(value, separator)) + QStringLiteral(" руб");
    };
    const auto percent = [](double value) {
        // The percentage is rounded half away from zero before formatting: 10.5 shows as "11%".
        return QString::fromStdString(format_int(std::llround(value))) + QStringLiteral("%");
    };
    // Later editions count the sum alone: the share rows do not apply.
    const bool share_test = SelectedEdition().share_test;
    const QString not_applied = QStringLiteral("не применяется");
    const QString provided = QStringLiteral("при условии:");
    ui->lThresholdText3->setText(share_test ? provided : provided + QLatin1Char(' ') + not_applied);
    // The second condition label always repeats the first.
    ui->lThresholdText4->setText(ui->lThresholdText3->text());
    ui->lLarge_size_sum->setText(roubles(definition->get_large_size_sum()));
    ui->lLarge_size_percent->setText(share_test ? percent(definition->get_large_size_percent()) : not_applied);
    // Each threshold once: without the share test only the sums count.
    ui->lLarge_size_percent_sum->setText(share_test ? roubles(definition->get_large_size_percent_sum()) : not_applied);
    ui->lVery_large_size_sum->setText(roubles(definition->get_very_large_size_sum()));
    ui->lVery_large_size_percent->setText(share_test ? percent(definition->get_very_large_size_percent())
                                                     : not_applied);
    ui->lVery_large_size_percent_sum->setText(share_test ? roubles(definition->get_very_large_size_percent_sum())
                                                         : not_applied);
}

void Tfrm_tax_rates::ShowCaption()
{
    // "[*]" is where Qt shows the modified mark; setWindowModified decides whether it appears.
    setWindowTitle(window_caption(FDocument.caption_name()) + QStringLiteral("[*]"));
    setWindowModified(FDocument.modified());
}

void Tfrm_tax_rates::SetModified(bool modified)
{
    // The document's flag and the window's mark are always set together here.
    FDocument.set_modified(modified);
    setWindowModified(modified);
}

void Tfrm_tax_rates::CaseChanged()
{
    SetModified(true);
    MarkAnalysisStale();
}

void Tfrm_tax_rates::MarkAnalysisStale()
{
    // The report is kept; only its currency is lost, so the protocol stays on screen with a mark.
    FAnalysisCurrent = false;
    ShowProtocolState();
    ShowLegalCase();
}

void Tfrm_tax_rates::ShowProtocolState()
{
    QStringList marks;
    // The "data changed" mark needs a report to speak of; with no marks the label becomes empty.
    if (FLastReport && !FAnalysisCurrent)
        marks << QStringLiteral("Данные изменены после анализа");
    if (ui->rProtocol->edited_by_hand())
        marks << QStringLiteral("Протокол изменен вручную");
    ui->lProtocolState->setText(marks.join(QStringLiteral("; ")));
}

// The second table is committed only if the first was; a refused edit in the debts table leaves
// the liabilities editor open.
bool Tfrm_tax_rates::CommitEdits() { return ui->gbDebts->CommitEdit() && ui->gbLiab->CommitEdit(); }

bool Tfrm_tax_rates::MaybeSave()
{
    // A refused cell edit stops here, before any save question.
    if (!CommitEdits())
        return false;
    if (!FDocument.must_ask_before_leaving())
        return true;
    switch (prompts().ask_save(this, QStringLiteral("Сохранить изменения в документе?"))) {
    case save_answer::save:
        // False when the save dialog is cancelled, so the caller stays.
        return SaveDocument();
    case save_answer::discard:
        return true;
    case save_answer::cancel:
        break;
    }
    return false;
}

void Tfrm_tax_rates::closeEvent(QCloseEvent* event)
{
    bool may_close = false;
    // If MaybeSave throws, for example on a failed write, may_close stays false and the close is
    // ignored.
    run_command([&] { may_close = MaybeSave(); });
    if (!may_close) {
        event->ignore();
        return;
    }
    // A run in the background stops at its next window: closing the window
    // ends the program, not the run.
    for (auto* task : findChildren<background_analysis*>())
        task->cancel();
    event->accept();
}

void Tfrm_tax_rates::N15Click()
{
    // The about box shows the version line, a blank line and the notice.
    prompts().about(this, QStringLiteral("О программе"), about_text + QStringLiteral("\n\n") + notice_lines);
}
