// One year table of the main window: the grid with its data source, the
// footer total, the buttons "+", "/" and "X", the cell editors and the
// popup menu request. The window builds it twice, for the taxes that had
// to be paid and for "Неуплаченные налоги".
#pragma once

#include "app/platform_facts.h"
#include "core/tax_rates_ntrf.h"

#include <QGroupBox>

#include <memory>
#include <vector>

namespace Ui {
class year_table_panel;
}

class QModelIndex;
class QTableView;
class subject_datasource_class;
class year_cell_delegate;

class year_table_panel : public QGroupBox {
    Q_OBJECT
public:
    // The object names of the panel's widgets, by which the program's
    // design and the tests know them; the footer is named view + "Footer".
    struct widget_names {
        const char* insert;
        const char* update;
        const char* remove;
        const char* view;
    };

    explicit year_table_panel(QWidget* parent = nullptr);
    ~year_table_panel() override;

    // Names the widgets and binds a fresh, empty data source.
    void set_up(const widget_names& names, const platform_facts& facts);

    subject_datasource_class& source() const { return *FSource; }
    QTableView& view() const;

    // Through the edit dialog: a new row, or the selected row changed.
    void InsertItem();
    void UpdateItem();
    // The selected rows, after one question.
    void DeleteItem();
    // The selected rows to the clipboard; the clipboard's rows added, or a
    // message why none were.
    void CopyRows();
    void PasteRows();
    // A cell's text, checked by CellRefusal first.
    void StoreCell(const QModelIndex& cell, const QString& text);
    // Why the text cannot go into a cell of that column; empty when it can.
    QString CellRefusal(int column, const QString& text) const;
    // Stores the text of an open cell editor; false, with the reason shown
    // and the editor open, when it is refused.
    bool CommitEdit();

signals:
    // The grid asked for its popup menu at a global position.
    void popup_requested(const QPoint& position);
    // A row was added, changed or removed, or the table was replaced.
    void changed();
    // The grid got the keyboard focus.
    void activated();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    std::unique_ptr<Ui::year_table_panel> ui;
    subject_datasource_class* FSource = nullptr;
    year_cell_delegate* FDelegate = nullptr;
    platform_facts FFacts;

    int SelectedRow() const;
    // The selected rows, from the top.
    std::vector<int> SelectedRows() const;
    std::shared_ptr<year_item_interface> ItemOfRow(int row) const;
};
