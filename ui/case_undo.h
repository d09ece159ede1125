// The window's history of changes to the case: the two year tables, the
// name, the category and the edition. Changes are recorded as they happen,
// from the widgets' own signals, so every way of making one (the dialog, a
// cell, a paste, a deletion, an import) is undone alike. A table change is
// kept as copies of the whole table before and after it.
#pragma once

#include "core/year_list.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class subject_datasource_class;

class case_undo : public QObject {
    Q_OBJECT
public:
    // The most steps kept; the oldest go first.
    static constexpr int undo_steps = 100;

    struct parts {
        QLineEdit* name;
        QComboBox* category;
        QComboBox* edition;
        std::vector<subject_datasource_class*> tables;
    };

    case_undo(const parts& watched, QObject* parent);

    QUndoStack& stack() { return stack_; }
    // Forgets the history; the case as it is now is where it starts, clean.
    void reset();
    // The case as it is now is the one saved.
    void mark_saved() { stack_.setClean(); }

    // The changes made while one lives are one step.
    class step {
    public:
        step(case_undo& owner, const QString& text);
        ~step();
        step(const step&) = delete;
        step& operator=(const step&) = delete;

    private:
        case_undo& owner_;
    };

private:
    parts parts_;
    QUndoStack stack_;
    // True while a step is being undone or redone: its changes are no new ones.
    bool applying_ = false;
    // The case as last recorded.
    std::vector<std::shared_ptr<year_list_item_class>> tables_;
    QString name_;
    int category_ = -1;
    int edition_ = -1;

    // Set what a step shows or restores, without recording it.
    void show_table(std::size_t table, const std::shared_ptr<year_list_item_class>& rows);
    void show_name(const QString& name);
    void show_index(QComboBox& selector, int index);

    void record_table(std::size_t table);
    void record_name();
    void record_index(QComboBox& selector, int& shown);
};
