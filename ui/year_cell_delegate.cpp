/*
 * Edits the year tables' cells in a line edit and checks the typed text before it reaches the
 * item. check_ gives a refusal text for a cell and its text, empty when the text may go in.
 * handler_ stores accepted text in place of the model's own setData. eventFilter sends Enter, Tab
 * and focus loss through refuse, which shows the reason and keeps the editor open. While that box
 * is up, showing_refusal_ keeps the editor's own loss of focus to the box from closing or checking
 * it again.
 */
#include "ui/year_cell_delegate.h"

#include "ui/subject_datasource.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

const char* const cell_property = "velmaris_cell";

// The cell is stored as a persistent index, which Qt keeps valid while rows are inserted or
// removed around it.
QModelIndex cell_of(const QWidget* editor) { return editor->property(cell_property).value<QPersistentModelIndex>(); }

} // namespace

year_cell_delegate::year_cell_delegate(refusal_check check, commit_handler handler, QObject* parent)
    : QStyledItemDelegate(parent), check_(std::move(check)), handler_(std::move(handler))
{
}

void year_cell_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    painter->save();
    painter->setPen(QPen(current_cell_frame, 2));
    painter->setBrush(Qt::NoBrush);
    // The rectangle is inset by one pixel, so the two-pixel frame falls inside the cell instead of
    // overlapping its neighbours.
    painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    painter->restore();
}

QWidget* year_cell_delegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setProperty(cell_property, QVariant::fromValue(QPersistentModelIndex(index)));
    // The five characters match typed_year's length limit. Cells in other columns hold sums and
    // are right-aligned.
    if (index.column() == subject_datasource_class::column_year)
        editor->setMaxLength(5); // up to 65535
    else
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return editor;
}

void year_cell_delegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
}

void year_cell_delegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    // An editor left as it was never changes the item.
    const auto* line = static_cast<QLineEdit*>(editor);
    if (!line->isModified())
        return;
    // Refused text is dropped here without a message. Any message comes from refuse, which Enter,
    // Tab and focus loss call before the commit.
    if (check_(index, line->text()).isEmpty())
        handler_(index, line->text());
}

bool year_cell_delegate::refuse(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    // Text the user never changed is never refused, even if the stored value would fail the check.
    if (!line || !line->isModified())
        return false;
    const QString reason = check_(cell_of(editor), line->text());
    if (reason.isEmpty())
        return false;
    // The flag stays set for as long as the notice is up, so the FocusOut the box causes is
    // swallowed in eventFilter.
    showing_refusal_ = true;
    prompts().notice(editor->window(), attention_caption, reason);
    showing_refusal_ = false;
    // Focus goes back to the editor, so the user can correct the text in place.
    editor->setFocus();
    return true;
}

bool year_cell_delegate::commit_editor(QWidget* editor)
{
    if (refuse(editor))
        return false;
    emit commitData(editor);
    // NoHint closes the editor without moving to another cell.
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool year_cell_delegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    if (showing_refusal_)
        return event->type() == QEvent::FocusOut || QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consumed either way, so that the table does not take it for
            // its own Enter, which opens the edit dialog.
            if (!refuse(editor))
                QStyledItemDelegate::eventFilter(object, event);
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Tab leaves the table rather than opening the next cell.
            auto* view = qobject_cast<QAbstractItemView*>(
                editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr);
            // A refused text swallows the Tab, so the editor stays open.
            if (!commit_editor(editor))
                return true;
            if (view)
                QApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut) {
        // Focus gone to another widget of the window: the reason is shown.
        // Gone elsewhere (another program, the window deactivated): the
        // editor just stays open with what was typed, for the user's return.
        const QWidget* focus = QApplication::focusWidget();
        // Focus moved within the window: a refused text keeps the editor open and the FocusOut
        // swallowed.
        if (focus && focus->window() == editor->window() && refuse(editor))
            return true;
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Focus left the window: text that would be refused is kept silently. An acceptable text
        // goes on to the base filter, which commits it.
        if ((!focus || focus->window() != editor->window()) && line && line->isModified() &&
            !check_(cell_of(editor), line->text()).isEmpty())
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
