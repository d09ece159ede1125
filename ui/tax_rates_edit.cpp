// The menu "Правка": undo and redo of every change to the case, and copy,
// paste and delete of rows in the table the user works in. The same copy,
// paste and delete are in the tables' popup menu; their keys are the
// tables' own (ui/year_table_panel.cpp), so they never act on a text field.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "ui/case_undo.h"
#include "ui/subject_datasource.h"
#include "ui/velmaris_application.h"
#include "ui/year_table_panel.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Runs `command` on every trigger, its failures shown as those of a command.
template <class Command>
void on_command(QObject* receiver, QAction* action, Command command)
{
    QObject::connect(action, &QAction::triggered, receiver, [command = std::move(command)] { run_command(command); });
}

QAction* add_action(QMenu& menu, const char* object_name, const QString& text)
{
    auto* action = menu.addAction(text);
    action->setObjectName(QString::fromLatin1(object_name));
    return action;
}

} // namespace

void Tfrm_tax_rates::SetUpEditing()
{
    FUndo = new case_undo(
        {ui->eTypeName, ui->cbxTypeSelect, ui->cbxEdition, {&ui->gbDebts->source(), &ui->gbLiab->source()}}, this);
    // Undoing back to the saved case makes it unmodified again.
    connect(&FUndo->stack(), &QUndoStack::cleanChanged, this, [this](bool clean) { SetModified(!clean); });

    auto* edit = new QMenu(QStringLiteral("П&равка"), this);
    edit->setObjectName(QStringLiteral("mEdit"));
    // Right after "Файл", as in other programs.
    const auto menus = menuBar()->actions();
    menuBar()->insertMenu(menus.value(menus.indexOf(ui->mFile->menuAction()) + 1), edit);

    auto* undo = add_action(*edit, "aUndo", QStringLiteral("&Отменить"));
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    undo->setEnabled(false);
    connect(&FUndo->stack(), &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    auto* redo = add_action(*edit, "aRedo", QStringLiteral("&Повторить"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setEnabled(false);
    connect(&FUndo->stack(), &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    edit->addSeparator();
    // The keys after a tab are shown, not bound: the tables handle them.
    auto* copy = add_action(*edit, "aCopyRows", QStringLiteral("&Копировать\tCtrl+C"));
    auto* paste = add_action(*edit, "aPasteRows", QStringLiteral("&Вставить\tCtrl+V"));
    ui->aDelFaceItem->setText(QStringLiteral("&Удалить\tDel"));
    edit->addAction(ui->aDelFaceItem);
    ppMenu->insertActions(ui->aDelFaceItem, {copy, paste});

    // Only a change that is done may be undone: an open cell editor is stored first.
    on_command(this, undo, [this] {
        if (CommitEdits())
            FUndo->stack().undo();
    });
    on_command(this, redo, [this] {
        if (CommitEdits())
            FUndo->stack().redo();
    });
    on_command(this, copy, [this] {
        if (FPopupPanel && CommitEdits())
            FPopupPanel->CopyRows();
    });
    on_command(this, paste, [this] {
        if (FPopupPanel && CommitEdits())
            FPopupPanel->PasteRows();
    });
    // Without a table in use the row commands have nothing to act on.
    for (QMenu* menu : {edit, ppMenu})
        connect(menu, &QMenu::aboutToShow, this, [this, copy, paste] {
            for (QAction* action : {copy, paste, ui->aDelFaceItem})
                action->setEnabled(FPopupPanel != nullptr);
        });
    for (auto* panel : {ui->gbDebts, ui->gbLiab})
        connect(panel, &year_table_panel::activated, this, [this, panel] { FPopupPanel = panel; });

    auto* import_csv = new QAction(QStringLiteral("&Импорт из CSV…"), this);
    import_csv->setObjectName(QStringLiteral("aImportCsv"));
    auto* export_csv = new QAction(QStringLiteral("&Экспорт в CSV…"), this);
    export_csv->setObjectName(QStringLiteral("aExportCsv"));
    ui->mFile->insertActions(ui->aSaveProtocol, {import_csv, export_csv});
    ui->mFile->insertSeparator(ui->aSaveProtocol);
    on_command(this, import_csv, [this] { aImportCsvExecute(); });
    on_command(this, export_csv, [this] { aExportCsvExecute(); });
}
