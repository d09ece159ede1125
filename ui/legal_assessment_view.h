// The view "Правовая оценка" beside the protocol: on which date the case is
// assessed, the due dates of its years (each may be set by hand), per window
// the offence date, the law then and the law that applies, the part of the
// article, gravity and limitation, and for a crime what paying releases
// from liability, with the release's terms the user may change.
//
// The view keeps what the user set (legal_settings); every change is
// reported by settings_changed and leaves the shown result marked as out of
// date until the next analysis shows a fresh one.
#pragma once

#include "app/analysis_run.h"
#include "app/tax_case.h"

#include <QDate>
#include <QLocale>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;
class QTextBrowser;

// The day of a calendar date, and back.
QDate to_qdate(const calendar_date& date);
calendar_date from_qdate(const QDate& date);

class legal_assessment_view : public QWidget {
    Q_OBJECT
public:
    explicit legal_assessment_view(QWidget* parent = nullptr);

    // What the user set, as the view shows it now.
    const legal_settings& settings() const { return settings_; }

    // The case the view speaks of: its category, the years of its unpaid
    // taxes, what the document sets and today's date. Clears the shown
    // result when the category or the years differ from the last call.
    void set_case(std::optional<face_type> face, std::vector<std::uint16_t> years, const legal_settings& settings,
                  const QDate& today, const QLocale& locale);

    // Takes the typed figures still being edited, as leaving their fields
    // would; an analysis started by its key does so first.
    void take_typed_figures();

    // The result of an analysis of that case.
    void show_result(const analysis_outcome& outcome, const release_terms& terms, const calendar_date& assessment_date);
    // No result: before the first analysis and after a new document.
    void clear_result();
    // The result shown no longer speaks of the case as it is.
    void mark_stale();

protected:
    // A wheel over a field without focus scrolls the view, not the field's value.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The user changed a date, the group flag or a term of the release.
    void settings_changed();

private:
    legal_settings settings_;
    std::optional<face_type> face_;
    std::vector<std::uint16_t> years_;
    QDate today_;
    QLocale locale_;
    bool updating_ = false; // while the view sets its own fields

    QScrollArea* scroll_ = nullptr;
    QDateEdit* assessment_date_ = nullptr;
    QPushButton* assessment_today_ = nullptr;
    QCheckBox* group_ = nullptr;
    QLabel* stale_ = nullptr;
    QTableWidget* due_dates_ = nullptr;
    QTableWidget* windows_ = nullptr;
    QDateEdit* pay_date_ = nullptr;
    QPushButton* pay_date_reset_ = nullptr;
    QComboBox* fine_percent_ = nullptr;
    QSpinBox* fine_divisor_ = nullptr;
    QLineEdit* typed_penalties_ = nullptr;
    QLineEdit* typed_fine_ = nullptr;
    QTextBrowser* release_ = nullptr;

    QWidget* make_assessment_row();
    QWidget* make_release_terms();
    void connect_fields();
    // The value fields take the wheel only once focused.
    void guard_against_wheel(QWidget& field);

    calendar_date effective_assessment_date() const;
    // Shows the settings in the fields without reporting a change.
    void show_settings();
    void fill_due_dates();
    void set_due_date(std::uint16_t year, const QDate& date);
    void reset_due_date(std::uint16_t year);
    // The rows show whether a date is set by hand; they are made anew.
    void refill_due_dates_later();
    // Takes a typed figure; false (and the field as it was) when it is no sum.
    bool take_typed(QLineEdit& field, std::optional<double>& figure);
    void changed();

    QString money(double value) const;
    QString release_html(const analysis_outcome& outcome, const release_terms& terms) const;
};

// Puts the protocol box into a tab "Протокол" and the view into a tab
// "Правовая оценка" beside it, where the box stood; returns the view.
legal_assessment_view* place_beside_protocol(QWidget& protocol);
