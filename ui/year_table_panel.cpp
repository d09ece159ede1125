/*
 * Wires the year grid to a subject_datasource_class and a year_cell_delegate, and routes the
 * buttons, double clicks and keys to insert, update, delete, copy and paste, each run through
 * run_command. set_up must run before any other method, since it creates the source and delegate
 * that the rest dereference. A cell edit goes from the delegate's check to CellRefusal, then
 * through its handler to StoreCell, which converts the text and replaces the row's item in the
 * source. The source's signals keep the footer label and the panel's changed signal in step with
 * the rows.
 */
#include "ui/year_table_panel.h"

#include "ui_year_table_panel.h"

#include "core/table_rows.h"
#include "ui/edit_year_item_frm.h"
#include "ui/subject_datasource.h"
#include "ui/table_clipboard.h"
#include "ui/typed_numbers.h"
#include "ui/user_prompts.h"
#include "ui/velmaris_application.h"
#include "ui/year_cell_delegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

year_table_panel::year_table_panel(QWidget* parent) : QGroupBox(parent), ui(std::make_unique<Ui::year_table_panel>())
{
    ui->setupUi(this);
}

year_table_panel::~year_table_panel() = default;

QTableView& year_table_panel::view() const { return *ui->view; }

void year_table_panel::set_up(const widget_names& names, const platform_facts& facts)
{
    FFacts = facts;
    ui->bInsert->setObjectName(QString::fromLatin1(names.insert));
    ui->bUpdate->setObjectName(QString::fromLatin1(names.update));
    ui->bDelete->setObjectName(QString::fromLatin1(names.remove));
    ui->view->setObjectName(QString::fromLatin1(names.view));
    ui->footer->setObjectName(QString::fromLatin1(names.view) + QStringLiteral("Footer"));

    // The source has the panel as its Qt parent and the delegate has the view, so each is deleted
    // with its parent.
    FSource = new subject_datasource_class(facts.locale, this);
    auto* view = ui->view;
    view->setModel(FSource);
    // Both handlers act by column: the check calls CellRefusal, and the store goes through
    // run_command like the buttons. The [&] capture holds index and text only while the call
    // lasts.
    FDelegate = new year_cell_delegate(
        [this](const QModelIndex& index, const QString& text) { return CellRefusal(index.column(), text); },
        [this](const QModelIndex& index, const QString& text) { run_command([&] { StoreCell(index, text); }); }, view);
    view->setItemDelegate(FDelegate);
    // Tab leaves the table; arrows move between cells. Typing starts a cell
    // editor; Enter and F2 open the edit dialog, as a double click does.
    view->setTabKeyNavigation(false);
    // Key presses are the only edit trigger, so a double click reaches the doubleClicked
    // connection below and opens the dialog instead of a cell editor.
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    // The filter sees only the view's own events; keys typed into an open cell editor go to the
    // editor widget.
    view->installEventFilter(this);
    auto* header = view->horizontalHeader();
    header->setSectionResizeMode(subject_datasource_class::column_id, QHeaderView::Interactive);
    // The id column starts at 40 pixels and the user can resize it; year and sum share the rest of
    // the width.
    header->resizeSection(subject_datasource_class::column_id, 40);
    header->setSectionResizeMode(subject_datasource_class::column_year, QHeaderView::Stretch);
    header->setSectionResizeMode(subject_datasource_class::column_sum, QHeaderView::Stretch);
    // Rows are the font height plus 6 pixels, e.g. 16 + 6 = 22.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    // Set once here because the connection below only carries later changes.
    ui->footer->setText(FSource->footer_text());
    connect(FSource, &subject_datasource_class::footer_changed, ui->footer, &QLabel::setText);
    connect(FSource, &subject_datasource_class::contents_changed, this, &year_table_panel::changed);

    connect(ui->bInsert, &QPushButton::clicked, this, [this] { run_command([this] { InsertItem(); }); });
    connect(ui->bUpdate, &QPushButton::clicked, this, [this] { run_command([this] { UpdateItem(); }); });
    connect(ui->bDelete, &QPushButton::clicked, this, [this] { run_command([this] { DeleteItem(); }); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { run_command([this] { UpdateItem(); }); });
    connect(view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { emit popup_requested(ui->view->viewport()->mapToGlobal(position)); });
}

int year_table_panel::SelectedRow() const
{
    const auto rows = SelectedRows();
    // With several rows selected this is the topmost; with none it is -1, which ItemOfRow turns
    // into nullptr.
    return rows.empty() ? -1 : rows.front();
}

std::vector<int> year_table_panel::SelectedRows() const
{
    std::vector<int> rows;
    if (const auto* selection = ui->view->selectionModel())
        for (const auto& index : selection->selectedRows())
            rows.push_back(index.row());
    // selectedRows comes in selection order; sorting puts the rows top first, e.g. {5, 2, 7}
    // becomes {2, 5, 7}.
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::shared_ptr<year_item_interface> year_table_panel::ItemOfRow(int row) const
{
    if (row < 0)
        return nullptr;
    return FSource->get_year_list()->find_item(FSource->id_at(row));
}

void year_table_panel::InsertItem()
{
    Tfrm_edit_year_item dialog(window(), FFacts.decimal_separator());
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return;
    FSource->append_item(dialog.GetItem());
    FSource->notify_data_changed();
}

void year_table_panel::UpdateItem()
{
    const auto item = ItemOfRow(SelectedRow());
    if (!item)
        return;
    Tfrm_edit_year_item dialog(window(), FFacts.decimal_separator(), item);
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return;
    FSource->replace_item(dialog.GetItem());
    FSource->notify_data_changed();
}

void year_table_panel::DeleteItem()
{
    const auto rows = SelectedRows();
    if (rows.empty())
        return;
    if (!prompts().confirm(window(), delete_rows_question(static_cast<int>(rows.size()))))
        return;
    // Rows become ids before anything is removed, because each removal would shift the rows below
    // it.
    std::vector<std::int32_t> ids;
    ids.reserve(rows.size());
    for (const int row : rows)
        ids.push_back(FSource->id_at(row));
    FSource->remove_items(ids);
    // The current cell moves to the first row's id column when any rows remain.
    if (FSource->rowCount() > 0)
        ui->view->setCurrentIndex(FSource->index(0, subject_datasource_class::column_id));
}

void year_table_panel::CopyRows()
{
    const auto& snapshot = FSource->get_snapshot();
    TItemsYear selected;
    for (const int row : SelectedRows())
        if (row < static_cast<int>(snapshot.size()))
            selected.push_back(snapshot[static_cast<std::size_t>(row)]);
    if (selected.empty())
        return;
    QGuiApplication::clipboard()->setMimeData(
        table_rows_mime_data(rows_of_items(selected), FFacts.decimal_separator()));
}

void year_table_panel::PasteRows()
{
    const auto pasted = paste_table_text(*FSource, QGuiApplication::clipboard()->text());
    // A non-empty refusal means nothing was added, so only the error is shown.
    if (!pasted.refusal.isEmpty()) {
        prompts().error(window(), pasted.refusal);
        return;
    }
    prompts().notice(window(), QStringLiteral("Вставка"), rows_added_message(pasted.added));
}

QString year_table_panel::CellRefusal(int column, const QString& text) const
{
    // Every column other than the year, the id column included, is checked as a sum.
    if (column == subject_datasource_class::column_year)
        return year_entry_refusal(text);
    return sum_entry_refusal(text, FFacts.decimal_separator());
}

// The row keeps its place until the next row is added.
void year_table_panel::StoreCell(const QModelIndex& cell, const QString& text)
{
    const auto item = ItemOfRow(cell.row());
    if (!item)
        return;
    if (cell.column() == subject_datasource_class::column_year) {
        const auto year = typed_year(text);
        // Text that typed_year cannot convert leaves the item unchanged; CellRefusal has normally
        // refused it already.
        if (!year)
            return;
        item->set_year(*year);
    } else {
        const auto sum = typed_sum(text, FFacts.decimal_separator());
        if (!sum)
            return;
        item->set_sum(*sum);
    }
    // Unlike InsertItem and UpdateItem, no notify_data_changed call follows.
    FSource->replace_item(item);
}

bool year_table_panel::CommitEdit()
{
    // An open cell editor is the current cell's.
    QWidget* editor = ui->view->indexWidget(ui->view->currentIndex());
    // With no editor open there is nothing to store, so the result is true.
    return !editor || FDelegate->commit_editor(editor);
}

bool year_table_panel::eventFilter(QObject* object, QEvent* event)
{
    // Keys reach the view itself only while no cell editor is open.
    if (object == ui->view && event->type() == QEvent::FocusIn)
        emit activated();
    // A focus-in event is still passed on to the base filter after the signal.
    if (object != ui->view || event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(object, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
        run_command([this] { CopyRows(); });
        return true;
    }
    // Shift+Insert is tested before the modifier check below, which would otherwise pass it on to
    // the view.
    if (key->matches(QKeySequence::Paste) || (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ShiftModifier)) {
        run_command([this] { PasteRows(); });
        return true;
    }
    // A key with any modifier but the keypad one goes on to the view, so keypad Enter still opens
    // the dialog while Ctrl+Delete does nothing here.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QGroupBox::eventFilter(object, event);
    switch (key->key()) {
    case Qt::Key_Insert:
        run_command([this] { InsertItem(); });
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        run_command([this] { UpdateItem(); });
        return true;
    case Qt::Key_Delete:
        run_command([this] { DeleteItem(); });
        return true;
    default:
        return QGroupBox::eventFilter(object, event);
    }
}
