// The main window: the category and name, the two year tables, the
// thresholds of the chosen category and the analysis with its protocol.
//
// Its work is spread over several files: tax_rates.cpp (creation, menu,
// thresholds and caption), tax_rates_document.cpp (new, open and save of a
// .kvl document), tax_rates_tables.cpp (editing the tables),
// tax_rates_analysis.cpp (the analysis run), tax_rates_report.cpp (the
// report of the last analysis) and tax_rates_settings.cpp (the settings menu).
#pragma once

#include "app/platform_facts.h"
#include "app/protocol_report.h"
#include "app/tax_case.h"
#include "core/editions.h"
#include "core/tax_rates_ntrf.h"
#include "settings/register_ctrlr.h"
#include "ui/document_state.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class Tfrm_tax_rates;
}

class QMenu;
class case_undo;
class legal_assessment_view;
class year_table_panel;

// The window caption for a document file: its name without folder and last
// extension; without a file the caption ends in a blank.
QString window_caption(const QString& file_name);
// The name a caption gives a document file: without folder and last extension.
QString window_caption_name(const QString& file_name);

class Tfrm_tax_rates : public QMainWindow {
    Q_OBJECT
public:
    // Runs the start-up steps under the hourglass; a step that fails is
    // shown in an error box, the steps after it are skipped and the window
    // is usable all the same. `command_line_file` is the program's first
    // argument, empty when there was none.
    // `settings` keeps the limitation periods and registers the file type.
    Tfrm_tax_rates(register_controller_class& settings, const platform_facts& facts,
                   const QString& command_line_file = {}, QWidget* parent = nullptr);
    ~Tfrm_tax_rates() override;

    // Cases with at least this many unpaid entries are analysed on a thread
    // of their own behind a busy dialog.
    void SetBackgroundAnalysisFrom(int entries) { FBackgroundAnalysisFrom = entries; }

protected:
    // Asks to save a modified document first; the window stays when the
    // user cancels or the save fails.
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::Tfrm_tax_rates> ui;
    QMenu* ppMenu = nullptr;
    // The table whose grid the popup menu was last opened on, or that last
    // had the focus: the one "Правка" works on.
    year_table_panel* FPopupPanel = nullptr;
    register_controller_class& FRegisterController;
    platform_facts FFacts;
    QString FCommandLineFile;

    std::shared_ptr<limitation_faces_interface> FLimitations;
    // What the document sets for the legal assessment; kept whole from open
    // to save.
    legal_settings FLegalSettings;
    // "Правовая оценка", in a tab beside the protocol.
    legal_assessment_view* FLegalView = nullptr;
    int FBackgroundAnalysisFrom;
    // The file, the caption's name, the modified mark and the file dialog's
    // start.
    document_state FDocument;

    // Runs `command` on every `signal` of `sender`, its failures shown as
    // those of a command.
    template <class Sender, class Signal, class Command>
    void ConnectCommand(Sender* sender, Signal signal, Command command);

    // Start-up and window (tax_rates.cpp).
    void ConnectCommands();
    void FormCreate();
    void PrepareDocumentsFolder();
    void LoadLimitations();
    std::shared_ptr<face_definition_interface> CreateFaceDefinition() const;
    void ShowThresholds();
    // The caption of the document's name, marked "*" while modified.
    void ShowCaption();
    void SetModified(bool modified);
    // After any change to the case: the document is modified and the last
    // analysis no longer speaks of it.
    void CaseChanged();
    // Before the document is replaced: true when the user goes on, after
    // saving if asked to.
    bool MaybeSave();
    // Stores the text of an open cell editor of either table; false when it
    // was refused (the editor stays open with the reason shown).
    bool CommitEdits();
    // Empties the protocol box and forgets the last report.
    void ClearProtocol();
    void N15Click();

    // The case as the window shows it; the tables are shared, not copied.
    tax_case CurrentCase() const;

    // The document (tax_rates_document.cpp).
    void aCreateNewItemsExecute();
    void aLoadFromXMLExecute();
    void aSaveToXMLExecute();
    void aSaveFileAsExecute();
    void OpenCommandLineFile();
    void NewDocument();
    // With `ask` the user picks the file first; otherwise `file_name` is read.
    void LoadDocument(bool ask, QString file_name = {});
    void ClearTables();
    // Both give false when the user cancelled the file dialog.
    bool SaveDocument();
    bool SaveDocumentAs();
    // Writes the case into `file_name`, which then becomes the document's file.
    void WriteDocument(const QString& file_name);
    QString ChooseFile(bool saving);

    // The menu "Настройки" (tax_rates_settings.cpp).
    void aLimitationExecute();
    void ShowLimitationDialog();
    void aRegisterAssignedExecute();
    void aUnRegisterAssignedExecute();

    // The year tables (tax_rates_tables.cpp): two panels, "Неуплаченные
    // налоги" (gbDebts) and the taxes that had to be paid (gbLiab).
    void CreateDataSources();
    void ShowPopupMenu(year_table_panel* panel, const QPoint& position);
    void aDelFaceItemExecute();

    // The menu "Правка" and the history of changes (tax_rates_edit.cpp):
    // undo and redo of every change to the case; copy, paste and delete of
    // rows in the table last used.
    case_undo* FUndo = nullptr;
    void SetUpEditing();

    // The tables as a CSV file (tax_rates_csv.cpp).
    void aImportCsvExecute();
    void aExportCsvExecute();
    QString ChooseCsvFile(bool saving);

    // The editions of the law (tax_rates_editions.cpp).
    void ShowEditions();
    const law_edition& SelectedEdition() const;
    void SelectEdition(int id);
    void bCompareClick();

    // The analysis run (tax_rates_analysis.cpp).
    // Runs the analysis and shows its result; `then` follows a run that
    // completed (at once, or when a background run has finished).
    void StartAnalysis(const std::function<void()>& then = {});
    void StartBackgroundAnalysis(const tax_case& subject, const std::function<void()>& then);
    void RunAnalysis(const std::vector<std::shared_ptr<report_information_interface>>& protocols);
    // The mark beside the protocol: changed data, a protocol edited by hand.
    void ShowProtocolState();
    // The case changed after the last analysis.
    void MarkAnalysisStale();
    // The report of the last analysis as it is to be saved or printed.
    protocol_report ReportToWrite() const;
    // Runs `write` on the report, after analysing again when the user wants
    // the case as it is now and not the last analysis.
    void WithCurrentReport(const std::function<void()>& write);
    // Shows why the case was not analysed.
    void ShowRefusal(const std::string& refusal);
    void SetUpProtocolBox();

    // The legal assessment view (tax_rates_legal.cpp).
    void SetUpLegalView();
    // Hands the view the case as it is now.
    void ShowLegalCase();
    void LegalSettingsChanged();
    // Takes what is still being typed in the view.
    void TakeLegalEdits();
    void ShowLegalResult(const tax_case& subject, const analysis_outcome& outcome);
    void ClearLegalResult();

    // The report of the last analysis (tax_rates_report.cpp).
    std::optional<protocol_report> FLastReport;
    // Whether FLastReport is of the case as it is now.
    bool FAnalysisCurrent = false;
    void SaveReport(const QString& caption, const QString& filter, const QString& suffix,
                    const std::function<void(const QString&, const protocol_report&)>& write);
    void aSaveProtocolExecute();
    void aSaveProtocolPdfExecute();
    void aPrintProtocolExecute();
};
