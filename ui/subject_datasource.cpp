/*
 * Presents a year list to Qt views through a snapshot vector copied from the list, and every row
 * is read from that snapshot. shown_rows_ holds the row count the view was last told. Most
 * mutators change the list, retake the snapshot and call notify_data_changed, which emits
 * dataChanged when the count is unchanged or else resets the model, then refresh_total sums the
 * snapshot and emits the footer text. append_item never notifies, and replace_item redraws one row
 * without retaking the snapshot.
 */
#include "ui/subject_datasource.h"

#include "core/number_format.h"
#include "core/year_list.h"

#include <algorithm>
#include <cmath>

subject_datasource_class::subject_datasource_class(const QLocale& locale, QObject* parent)
    : QAbstractTableModel(parent), list_(std::make_shared<year_list_item_class>()), locale_(locale)
{
}

void subject_datasource_class::append_item(const std::shared_ptr<year_item_interface>& item)
{
    list_->add_item(item);
    // The snapshot is retaken only with the list's update lock at zero; either way the grid is not
    // told, so shown_rows_ may lag the snapshot until notify_data_changed.
    if (list_->get_update_lock() == 0)
        take_snapshot();
}

void subject_datasource_class::append_items(const TItemsYear& items)
{
    list_->add_items(items);
    take_snapshot();
    notify_data_changed();
}

void subject_datasource_class::remove_items(const std::vector<std::int32_t>& ids)
{
    // All rows at once, as after Ctrl+A, without a search for each.
    if (static_cast<std::size_t>(list_->get_count()) == ids.size())
        list_->clear();
    else
        for (const auto id : ids)
            list_->delete_item(id);
    take_snapshot();
    notify_data_changed();
}

void subject_datasource_class::remove_item(std::int32_t id)
{
    list_->delete_item(id);
    take_snapshot();
    notify_data_changed();
}

void subject_datasource_class::replace_item(const std::shared_ptr<year_item_interface>& item)
{
    list_->update_item(item);
    // The item was changed in place: only its row and the total need redrawing.
    const auto row = std::find(snapshot_.begin(), snapshot_.end(), item) - snapshot_.begin();
    // The bound also skips rows the grid has not been told of yet; an item not in the snapshot
    // yields a row equal to the snapshot size.
    if (row < shown_rows_)
        emit dataChanged(index(static_cast<int>(row), column_id), index(static_cast<int>(row), column_sum));
    // The total is summed again over the whole snapshot, not adjusted by the one item's change.
    refresh_total();
}

void subject_datasource_class::clear_items()
{
    list_->clear();
    // The list is now empty, so clearing the snapshot directly matches what a retake would give.
    snapshot_.clear();
    notify_data_changed();
}

void subject_datasource_class::set_year_list(std::shared_ptr<year_list_item_interface> list)
{
    // A null list falls back to a fresh empty one, so list_ is never null for the other methods.
    list_ = list ? std::move(list) : std::make_shared<year_list_item_class>();
    take_snapshot();
    notify_data_changed();
}

void subject_datasource_class::notify_data_changed()
{
    const int rows = static_cast<int>(snapshot_.size());
    // For example, 5 rows shown and 5 in the snapshot give one dataChanged over (0, ID) to (4,
    // sum); 5 shown against 6 reset the model instead.
    if (rows == shown_rows_) {
        // Same rows: keep the grid's selection and current row.
        if (rows > 0)
            emit dataChanged(index(0, column_id), index(rows - 1, column_sum));
    } else {
        beginResetModel();
        shown_rows_ = rows;
        endResetModel();
    }
    refresh_total();
}

void subject_datasource_class::refresh_total()
{
    // Summed from the snapshot rather than the list, so the footer matches the rows the grid
    // reads.
    double total = 0;
    for (const auto& item : snapshot_)
        total += item->get_sum();
    total_ = total;
    emit footer_changed(footer_text());
    emit contents_changed();
}

QString subject_datasource_class::footer_text() const { return footer_total_text(total_, locale_); }

std::int32_t subject_datasource_class::id_at(int row) const
{
    // A row outside the snapshot, as a view may ask while the count is stale, gives 0.
    if (row < 0 || row >= static_cast<int>(snapshot_.size()))
        return 0;
    return snapshot_[static_cast<std::size_t>(row)]->get_id();
}

// shown_rows_ rather than the snapshot size, so the view's count changes only through a model
// reset.
int subject_datasource_class::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_rows_; }

int subject_datasource_class::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : column_count;
}

QVariant subject_datasource_class::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(snapshot_.size()))
        return {};
    const auto& item = snapshot_[static_cast<std::size_t>(index.row())];
    // Alignment is answered for any column: the year is centred, every other column right-aligned.
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == column_year)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case column_id:
        return QString::fromStdString(format_int(item->get_id()));
    case column_year:
        return QString::fromStdString(format_int(item->get_year()));
    case column_sum:
        // The editor starts from the full value, so that leaving a cell
        // unchanged does not round the sum to the cents the grid shows.
        if (role == Qt::EditRole)
            return QString::fromStdString(format_general15(item->get_sum(), locale_.decimalPoint().toStdString()));
        return grouped_fixed2(item->get_sum(), locale_);
    default:
        return {};
    }
}

QVariant subject_datasource_class::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case column_id:
        return QStringLiteral("ID");
    case column_year:
        return QStringLiteral("Финансовый год");
    case column_sum:
        return QStringLiteral("Сумма налогов (сборов)");
    default:
        return {};
    }
}

Qt::ItemFlags subject_datasource_class::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Year and sum cells are editable; the ID column is not.
    return index.column() == column_id ? flags : flags | Qt::ItemIsEditable;
}
