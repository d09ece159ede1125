// Cell editors of the year tables. The typed text does not go into the
// data source: it is checked, and handed to the table's handler for the
// column, which converts it and changes the row's item. Text that cannot be
// stored is refused with a message and the editor stays open.
#pragma once

#include <QStyledItemDelegate>

#include <QColor>

#include <functional>

// The frame of the current cell.
inline const QColor current_cell_frame(0, 64, 160);

class year_cell_delegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Why the text cannot be stored in the cell; empty when it can.
    using refusal_check = std::function<QString(const QModelIndex& index, const QString& text)>;
    using commit_handler = std::function<void(const QModelIndex& index, const QString& text)>;

    year_cell_delegate(refusal_check check, commit_handler handler, QObject* parent = nullptr);

    // The cell as the style draws it, the current one framed so that it is
    // seen in a selected row too.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Stores the editor's text and closes it; false, with the reason shown
    // and the editor kept open, when the text is refused.
    bool commit_editor(QWidget* editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    refusal_check check_;
    commit_handler handler_;
    bool showing_refusal_ = false;

    // Shows why the editor's text is refused; false when it is not.
    bool refuse(QWidget* editor);
};
