/*
 * Records each change to the watched widgets as a step on a QUndoStack. Each change is compared
 * with a remembered copy of the case (the tables, the name and the two indices), so a signal that
 * changed nothing adds no step. Undo and redo go through the show_ methods. These raise
 * `applying_`, so the widgets' signals during a restore are ignored, and then update the
 * remembered copy. Every step is a set_command holding a value before, a value after and a
 * function that shows a value. `reset` seeds the remembered copy from the widgets as they are.
 */
#include "ui/case_undo.h"

#include "ui/subject_datasource.h"

#include <QComboBox>
#include <QLineEdit>
#include <QUndoCommand>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// A step that sets a value before and after it; the first redo is the
// change itself, already made when the step is recorded.
template <class Value>
class set_command : public QUndoCommand {
public:
    using apply_function = std::function<void(const Value&)>;

    set_command(const QString& text, Value before, Value after, apply_function apply, int merge_id = -1)
        : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply)),
          merge_id_(merge_id)
    {
    }

    void undo() override { apply_(before_); }
    void redo() override
    {
        // QUndoStack::push calls redo at once; the change is already on screen then, so only that
        // first call does nothing.
        if (!std::exchange(first_, false))
            apply_(after_);
    }
    int id() const override { return merge_id_; }
    // Typing in one field is one step until something else changes.
    bool mergeWith(const QUndoCommand* other) override
    {
        // Qt offers a merge only for commands with the same id other than -1, and only name steps
        // carry one, so the cast holds. The merged step keeps its first before and takes the
        // newest after.
        after_ = static_cast<const set_command*>(other)->after_;
        return true;
    }

private:
    Value before_;
    Value after_;
    apply_function apply_;
    int merge_id_;
    bool first_ = true;
};

constexpr int name_merge_id = 1;

// Equal when both tables have the same length and each pair of rows matches on id, year and sum;
// tables of different length always differ.
bool same_rows(const year_list_item_interface& a, const year_list_item_interface& b)
{
    const TItemsYear left = a.get_items();
    const TItemsYear right = b.get_items();
    return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](const auto& x, const auto& y) {
        return x->get_id() == y->get_id() && x->get_year() == y->get_year() && x->get_sum() == y->get_sum();
    });
}

} // namespace

case_undo::case_undo(const parts& watched, QObject* parent) : QObject(parent), parts_(watched)
{
    // Each table step keeps a copy of the table: a bound on the steps bounds
    // the memory of a history of edits to a table of 100,000 rows.
    stack_.setUndoLimit(undo_steps);
    for (std::size_t k = 0; k < parts_.tables.size(); ++k)
        connect(parts_.tables[k], &subject_datasource_class::contents_changed, this, [this, k] { record_table(k); });
    connect(parts_.name, &QLineEdit::textChanged, this, [this] { record_name(); });
    connect(parts_.category, &QComboBox::currentIndexChanged, this,
            [this] { record_index(*parts_.category, category_); });
    connect(parts_.edition, &QComboBox::currentIndexChanged, this, [this] { record_index(*parts_.edition, edition_); });
    // Without this seed the first recorded change would have no before to compare with or to
    // restore.
    reset();
}

void case_undo::reset()
{
    stack_.clear();
    tables_.clear();
    for (auto* table : parts_.tables)
        tables_.push_back(year_list_item_class::copy_of(*table->get_year_list()));
    name_ = parts_.name->text();
    category_ = parts_.category->currentIndex();
    edition_ = parts_.edition->currentIndex();
}

case_undo::step::step(case_undo& owner, const QString& text) : owner_(owner) { owner_.stack_.beginMacro(text); }

case_undo::step::~step() { owner_.stack_.endMacro(); }

void case_undo::show_table(std::size_t table, const std::shared_ptr<year_list_item_class>& rows)
{
    // Saved and restored rather than cleared, so a nested call leaves the flag as the outer one
    // set it.
    const bool was_applying = std::exchange(applying_, true);
    // The step keeps its copy: the table gets one of its own to change.
    parts_.tables[table]->set_year_list(year_list_item_class::copy_of(*rows));
    tables_[table] = rows;
    applying_ = was_applying;
}

void case_undo::show_name(const QString& name)
{
    const bool was_applying = std::exchange(applying_, true);
    parts_.name->setText(name);
    name_ = name;
    applying_ = was_applying;
}

void case_undo::show_index(QComboBox& selector, int index)
{
    const bool was_applying = std::exchange(applying_, true);
    selector.setCurrentIndex(index);
    (&selector == parts_.category ? category_ : edition_) = index;
    applying_ = was_applying;
}

void case_undo::record_table(std::size_t table)
{
    if (applying_)
        return;
    const auto& now = *parts_.tables[table]->get_year_list();
    // A contents_changed that left every row as it was adds no step.
    if (same_rows(*tables_[table], now))
        return;
    auto after = year_list_item_class::copy_of(now);
    // The remembered table becomes the step's after copy, not the widget's own list, so later
    // edits in the widget do not change what the step would restore.
    auto before = std::exchange(tables_[table], after);
    using command = set_command<std::shared_ptr<year_list_item_class>>;
    stack_.push(new command(QStringLiteral("Изменение таблицы"), std::move(before), std::move(after),
                            [this, table](const auto& rows) { show_table(table, rows); }));
}

void case_undo::record_name()
{
    if (applying_)
        return;
    QString after = parts_.name->text();
    // Consecutive name edits merge through name_merge_id, so typing a word becomes one step until
    // another step is pushed.
    QString before = std::exchange(name_, after);
    stack_.push(new set_command<QString>(
        QStringLiteral("Изменение наименования"), std::move(before), std::move(after),
        [this](const QString& name) { show_name(name); }, name_merge_id));
}

void case_undo::record_index(QComboBox& selector, int& shown)
{
    if (applying_)
        return;
    const int after = selector.currentIndex();
    const int before = std::exchange(shown, after);
    // The exchange has already updated the remembered index, so an unchanged selection only
    // returns.
    if (before == after)
        return;
    stack_.push(new set_command<int>(QStringLiteral("Выбор"), before, after,
                                     [this, &selector](const int& index) { show_index(selector, index); }));
}
