/*
 * Builds the legal-assessment tab: a scrolling page with the assessment date and group flag, a
 * table of results per window, a table of tax due dates per year, and the terms and HTML text of
 * release by payment. The user's choices live in `settings_`. Each widget's signal writes into it
 * and calls `changed`, which marks a shown result stale and emits settings_changed. set_case and
 * show_settings write `settings_` back into the widgets with `updating_` raised, so those signals
 * do not echo back. show_result fills the tables from an analysis_outcome, and
 * place_beside_protocol puts the view in a tab beside the protocol box.
 */
#include "ui/legal_assessment_view.h"

#include "app/money_text.h"
#include "core/legal_assessment.h"
#include "core/number_format.h"
#include "core/protocol.h"
#include "core/release_payment.h"
#include "ui/protocol_writer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// set_case drops years outside this range, so they get no due-date row.
constexpr int first_assessable_year = 1992;
constexpr int last_assessable_year = 2100;

// The length is passed explicitly, so a view that is not null-terminated converts correctly.
QString from_std(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString date_text(const calendar_date& date) { return from_std(format_date(date)); }

// Every date field shares the day.month.year format and a calendar popup; the object name lets the
// field be found by name.
QDateEdit* make_date_edit(const char* name, const QString& tip, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1StringView(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    edit->setToolTip(tip);
    return edit;
}

// Without ItemIsEditable the cell can be selected but not edited.
QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The fine's rates in the order the box offers them.
constexpr std::array<int, 3> fine_percents{fine_percent_intentional, fine_percent_unintentional, 0};

// Nine headers, one for each column 0 to 8 that show_result fills.
const std::array<QString, 9> window_columns{
    QStringLiteral("Годы"),          QStringLiteral("Окончено"),        QStringLiteral("Закон на момент деяния"),
    QStringLiteral("Применяется"),   QStringLiteral("Квалификация"),    QStringLiteral("Тяжесть"),
    QStringLiteral("Срок давности"), QStringLiteral("Окончание срока"), QStringLiteral("Осталось дней")};

} // namespace

QDate to_qdate(const calendar_date& date)
{
    // The year is converted to int, and the month and day to unsigned, before QDate takes them.
    return QDate(int{date.year()}, static_cast<int>(unsigned{date.month()}), static_cast<int>(unsigned{date.day()}));
}

// make_date takes the day first and the year last, the reverse of QDate's order.
calendar_date from_qdate(const QDate& date) { return make_date(date.day(), date.month(), date.year()); }

legal_assessment_view::legal_assessment_view(QWidget* parent) : QWidget(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The whole page scrolls; eventFilter sends wheel events over unfocused fields to this area's
    // scroll bar.
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll_);
    auto* content = new QWidget(scroll_);
    scroll_->setWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(make_assessment_row());

    // The windows' results take the whole width; the due dates they rest
    // on follow below.
    windows_ = new QTableWidget(0, static_cast<int>(window_columns.size()), content);
    windows_->setObjectName(QStringLiteral("tblAssessment"));
    windows_->setHorizontalHeaderLabels(QStringList(window_columns.begin(), window_columns.end()));
    windows_->verticalHeader()->hide();
    windows_->horizontalHeader()->setStretchLastSection(true);
    windows_->setWordWrap(false);
    windows_->setMinimumHeight(120);
    layout->addWidget(windows_);

    auto* middle = new QHBoxLayout;
    auto* due_box = new QGroupBox(QStringLiteral("Сроки уплаты налога"), content);
    due_box->setToolTip(QStringLiteral("День, когда преступление окончено: срок уплаты налога за год (п. 4 "
                                       "постановления Пленума ВС РФ от 26.11.2019 № 48); выходной день переносится "
                                       "на ближайший рабочий (п. 7 ст. 6.1 НК РФ)"));
    auto* due_layout = new QVBoxLayout(due_box);
    due_dates_ = new QTableWidget(0, 3, due_box);
    due_dates_->setObjectName(QStringLiteral("tblDueDates"));
    due_dates_->setHorizontalHeaderLabels(
        {QStringLiteral("Год"), QStringLiteral("Срок уплаты"), QStringLiteral("Установлен")});
    due_dates_->verticalHeader()->hide();
    due_dates_->horizontalHeader()->setStretchLastSection(true);
    due_dates_->setMinimumWidth(330);
    due_dates_->setMinimumHeight(120);
    due_layout->addWidget(due_dates_);
    middle->addWidget(due_box);
    middle->addStretch(1);
    layout->addLayout(middle);

    auto* suspension = new QLabel(from_std(limitation_suspension_note), content);
    suspension->setObjectName(QStringLiteral("lSuspensionNote"));
    layout->addWidget(suspension);

    auto* release_box =
        new QGroupBox(QStringLiteral("Освобождение от ответственности при уплате (ст. 76.1 УК РФ)"), content);
    auto* release_layout = new QVBoxLayout(release_box);
    release_layout->addWidget(make_release_terms());
    release_ = new QTextBrowser(release_box);
    release_->setObjectName(QStringLiteral("txtRelease"));
    release_->setMinimumHeight(220);
    release_layout->addWidget(release_);
    // Stretch 1 gives any spare height to the release box.
    layout->addWidget(release_box, 1);

    // Fields are connected before show_settings fills them; show_settings raises `updating_`, so
    // that filling does not count as the user's change.
    connect_fields();
    show_settings();
    // At start the result area shows the prompt to analyse, and the stale label is hidden.
    clear_result();
}

QWidget* legal_assessment_view::make_assessment_row()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Дата &оценки:"), row);
    assessment_date_ = make_date_edit("dateAssessment", QStringLiteral("На какой день оценивается дело"), row);
    label->setBuddy(assessment_date_);
    assessment_today_ = new QPushButton(QStringLiteral("Сегодня"), row);
    assessment_today_->setObjectName(QStringLiteral("bAssessmentToday"));
    assessment_today_->setToolTip(QStringLiteral("Оценивать на текущую дату"));
    group_ = new QCheckBox(QStringLiteral("&Группой лиц по предварительному сговору"), row);
    group_->setObjectName(QStringLiteral("cbGroup"));
    group_->setToolTip(QStringLiteral("П. \"а\" ч. 2 ст. 199 УК РФ; только для организаций"));
    // The label is hidden until a change is made while a result is shown.
    stale_ = new QLabel(QStringLiteral("Данные изменены после анализа"), row);
    stale_->setObjectName(QStringLiteral("lAssessmentStale"));
    stale_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    layout->addWidget(label);
    layout->addWidget(assessment_date_);
    layout->addWidget(assessment_today_);
    layout->addSpacing(12);
    layout->addWidget(group_);
    layout->addStretch(1);
    layout->addWidget(stale_);
    return row;
}

QWidget* legal_assessment_view::make_release_terms()
{
    auto* terms = new QWidget(this);
    auto* grid = new QGridLayout(terms);
    grid->setContentsMargins(0, 0, 0, 0);
    pay_date_ = make_date_edit("datePay", QStringLiteral("День уплаты; по умолчанию дата оценки"), terms);
    pay_date_reset_ = new QPushButton(QStringLiteral("= дате оценки"), terms);
    pay_date_reset_->setObjectName(QStringLiteral("bPayDateReset"));
    fine_percent_ = new QComboBox(terms);
    fine_percent_->setObjectName(QStringLiteral("cbxFinePercent"));
    fine_percent_->setToolTip(QStringLiteral("40 % — умышленная неуплата (п. 3 ст. 122 НК РФ), 20 % — неумышленная "
                                             "(п. 1 ст. 122 НК РФ)"));
    // Each entry carries its percent as item data, which the combo's handler reads back instead of
    // using the index.
    for (const int percent : fine_percents)
        fine_percent_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    fine_divisor_ = new QSpinBox(terms);
    fine_divisor_->setObjectName(QStringLiteral("spnFineDivisor"));
    // The spin box never goes below 1.
    fine_divisor_->setRange(1, 1000);
    fine_divisor_->setToolTip(QStringLiteral("Смягчающие обстоятельства уменьшают штраф не менее чем в два раза "
                                             "(п. 3 ст. 114 НК РФ)"));
    typed_penalties_ = new QLineEdit(terms);
    typed_penalties_->setObjectName(QStringLiteral("ePenaltiesTyped"));
    typed_fine_ = new QLineEdit(terms);
    typed_fine_->setObjectName(QStringLiteral("eFineTyped"));
    // Both fields start empty; empty means the program's own figure is used.
    for (QLineEdit* typed : {typed_penalties_, typed_fine_}) {
        typed->setPlaceholderText(QStringLiteral("расчет программы"));
        typed->setToolTip(QStringLiteral("Сумма по расчету налогового органа; пусто — расчет программы"));
    }
    const auto label = [terms](const QString& text, QWidget* buddy) {
        auto* made = new QLabel(text, terms);
        made->setBuddy(buddy);
        return made;
    };
    grid->addWidget(label(QStringLiteral("Дата &уплаты:"), pay_date_), 0, 0);
    grid->addWidget(pay_date_, 0, 1);
    grid->addWidget(pay_date_reset_, 0, 2);
    grid->addWidget(label(QStringLiteral("&Штраф:"), fine_percent_), 0, 3);
    grid->addWidget(fine_percent_, 0, 4);
    grid->addWidget(label(QStringLiteral("уменьшен в (раз):"), fine_divisor_), 0, 5);
    grid->addWidget(fine_divisor_, 0, 6);
    grid->addWidget(label(QStringLiteral("&Пени по расчету налогового органа:"), typed_penalties_), 1, 0, 1, 3);
    grid->addWidget(typed_penalties_, 1, 3, 1, 1);
    grid->addWidget(label(QStringLiteral("Ш&траф по расчету налогового органа:"), typed_fine_), 1, 4, 1, 2);
    grid->addWidget(typed_fine_, 1, 6);
    // Column 7 takes the spare width, so the fields keep their natural size on the left.
    grid->setColumnStretch(7, 1);
    return terms;
}

// StrongFocus takes focus by click or tab but not by wheel; with the filter, scrolling over a
// field that has not been entered scrolls the page and leaves its value as it is.
void legal_assessment_view::guard_against_wheel(QWidget& field)
{
    field.setFocusPolicy(Qt::StrongFocus);
    field.installEventFilter(this);
}

bool legal_assessment_view::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        if (auto* field = qobject_cast<QWidget*>(watched); field && !field->hasFocus()) {
            // The event goes to the page's vertical scroll bar and is consumed here, so the field
            // never sees it.
            QCoreApplication::sendEvent(scroll_->verticalScrollBar(), event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void legal_assessment_view::connect_fields()
{
    for (QWidget* field : std::initializer_list<QWidget*>{assessment_date_, pay_date_, fine_percent_, fine_divisor_})
        guard_against_wheel(*field);
    connect(assessment_date_, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (updating_)
            return;
        // A date picked by hand pins the assessment date; until then it follows today.
        settings_.assessment_date = from_qdate(date);
        // A pay date not set by hand follows the assessment date; the blocker keeps the pay date's
        // own handler from taking this as a chosen pay date.
        if (!settings_.pay_date) {
            const QSignalBlocker quiet(pay_date_);
            pay_date_->setDate(date);
        }
        changed();
    });
    connect(assessment_today_, &QPushButton::clicked, this, [this] {
        // With the optional cleared, the assessment follows today again; show_settings shows that
        // date and disables the button.
        settings_.assessment_date.reset();
        show_settings();
        changed();
    });
    connect(group_, &QCheckBox::toggled, this, [this](bool on) {
        if (updating_)
            return;
        settings_.group_by_prior_agreement = on;
        changed();
    });
    connect(pay_date_, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (updating_)
            return;
        // Any change of the pay field pins the pay date until its reset button is pressed.
        settings_.pay_date = from_qdate(date);
        changed();
    });
    connect(pay_date_reset_, &QPushButton::clicked, this, [this] {
        settings_.pay_date.reset();
        show_settings();
        changed();
    });
    connect(fine_percent_, &QComboBox::currentIndexChanged, this, [this] {
        if (updating_)
            return;
        // The percent is read from the item data.
        settings_.fine_percent = fine_percent_->currentData().toInt();
        changed();
    });
    connect(fine_divisor_, &QSpinBox::valueChanged, this, [this](int divisor) {
        if (updating_)
            return;
        settings_.fine_divisor = divisor;
        changed();
    });
    for (QLineEdit* typed : {typed_penalties_, typed_fine_})
        connect(typed, &QLineEdit::editingFinished, this, &legal_assessment_view::take_typed_figures);
}

calendar_date legal_assessment_view::effective_assessment_date() const
{
    // A valid `today_` given by set_case takes precedence over the system date, so the same case
    // can be assessed on a fixed day.
    return settings_.assessment_date.value_or(from_qdate(today_.isValid() ? today_ : QDate::currentDate()));
}

void legal_assessment_view::set_case(std::optional<face_type> face, std::vector<std::uint16_t> years,
                                     const legal_settings& settings, const QDate& today, const QLocale& locale)
{
    // For example, {2021, 2019, 2021, 1980} becomes {2019, 2021}: sorted, without duplicates and
    // without years outside the assessable range.
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    std::erase_if(years, [](int year) { return year < first_assessable_year || year > last_assessable_year; });
    // A shown result belongs to one face and one set of years; if either changes it is cleared
    // rather than kept, while a change of settings alone leaves it in place.
    if (face != face_ || years != years_)
        clear_result();
    face_ = face;
    years_ = std::move(years);
    settings_ = settings;
    today_ = today;
    // The locale decides the decimal separator of typed figures, both shown and parsed.
    locale_ = locale;
    show_settings();
}

void legal_assessment_view::show_settings()
{
    // Raised for the whole refill, so the widgets' change signals neither write into `settings_`
    // nor call `changed`.
    updating_ = true;
    const QDate assessed = to_qdate(effective_assessment_date());
    assessment_date_->setDate(assessed);
    // The buttons are usable only when a value is pinned; without one there is nothing to return
    // to.
    assessment_today_->setEnabled(settings_.assessment_date.has_value());
    const bool company = face_ == face_company;
    group_->setEnabled(company);
    // The group flag applies only to a company; for any other face it is shown unchecked and
    // disabled, while `settings_` keeps its value.
    group_->setChecked(company && settings_.group_by_prior_agreement);
    pay_date_->setDate(settings_.pay_date ? to_qdate(*settings_.pay_date) : assessed);
    pay_date_reset_->setEnabled(settings_.pay_date.has_value());
    const auto percent = std::find(fine_percents.begin(), fine_percents.end(), settings_.fine_percent);
    // A percent that is not among the offered ones shows the first entry, without changing
    // `settings_`.
    fine_percent_->setCurrentIndex(percent == fine_percents.end() ? 0
                                                                  : static_cast<int>(percent - fine_percents.begin()));
    fine_divisor_->setValue(settings_.fine_divisor);
    // Typed figures are shown with the locale's separator; a missing one leaves the field empty,
    // showing its placeholder.
    const std::string separator = locale_.decimalPoint().toStdString();
    const auto typed_text = [&](const std::optional<double>& figure) {
        return figure ? from_std(format_fixed2(*figure, separator)) : QString();
    };
    typed_penalties_->setText(typed_text(settings_.typed_penalties));
    typed_fine_->setText(typed_text(settings_.typed_fine));
    fill_due_dates();
    updating_ = false;
}

void legal_assessment_view::fill_due_dates()
{
    // The replaced widgets are deleted later; they must not be found by name meanwhile.
    for (QWidget* old : due_dates_->findChildren<QWidget*>())
        if (old->objectName().startsWith(QLatin1StringView("dueDate")) ||
            old->objectName().startsWith(QLatin1StringView("resetDueDate")))
            old->setObjectName(QString());
    // The rows are rebuilt from nothing on each call.
    due_dates_->setRowCount(0);
    // Due-date rows exist only for a member or a company; with no face or any other face the table
    // stays empty.
    if (!face_ || (face_ != face_member && face_ != face_company))
        return;
    due_dates_->setRowCount(static_cast<int>(years_.size()));
    int row = 0;
    for (const std::uint16_t year : years_) {
        // A year with an override in the settings is marked as set by hand and gets a reset
        // button.
        const auto set_by_hand = std::find_if(settings_.due_dates.begin(), settings_.due_dates.end(),
                                              [year](const due_date_override& set) { return set.year == year; });
        const bool by_hand = set_by_hand != settings_.due_dates.end();
        // due_date_of_year is given the overrides as well as the face and year.
        const calendar_date date = due_date_of_year(*face_, year, settings_.due_dates);
        due_dates_->setItem(row, 0, cell(QString::number(year)));
        // The object name carries the year, for example dueDate2021, so each year's field can be
        // found by name.
        auto* edit = make_date_edit(QStringLiteral("dueDate%1").arg(year).toLatin1().constData(),
                                    QStringLiteral("Срок уплаты налога за %1 год").arg(year), due_dates_);
        edit->setDate(to_qdate(date));
        guard_against_wheel(*edit);
        // Ignored while `updating_` is raised, that is during show_settings or a queued refill.
        connect(edit, &QDateEdit::dateChanged, this, [this, year](const QDate& changed_date) {
            if (!updating_)
                set_due_date(year, changed_date);
        });
        due_dates_->setCellWidget(row, 1, edit);
        auto* mark = new QWidget(due_dates_);
        auto* mark_layout = new QHBoxLayout(mark);
        mark_layout->setContentsMargins(2, 0, 2, 0);
        auto* how = new QLabel(by_hand ? QStringLiteral("<b>вручную</b>") : QStringLiteral("по правилу"), mark);
        how->setObjectName(QStringLiteral("dueDateSet%1").arg(year));
        mark_layout->addWidget(how);
        if (by_hand) {
            auto* reset = new QPushButton(QStringLiteral("Сбросить"), mark);
            reset->setObjectName(QStringLiteral("resetDueDate%1").arg(year));
            reset->setToolTip(QStringLiteral("Вернуть срок по правилу"));
            connect(reset, &QPushButton::clicked, this, [this, year] { reset_due_date(year); });
            mark_layout->addWidget(reset);
        }
        due_dates_->setCellWidget(row, 2, mark);
        ++row;
    }
    due_dates_->resizeColumnsToContents();
}

void legal_assessment_view::set_due_date(std::uint16_t year, const QDate& date)
{
    // Any earlier override for the year is removed first, so the new one replaces it rather than
    // standing beside it.
    std::erase_if(settings_.due_dates, [year](const due_date_override& set) { return set.year == year; });
    settings_.due_dates.push_back({year, from_qdate(date)});
    // The rebuild shows the year as set by hand with its reset button.
    refill_due_dates_later();
    changed();
}

void legal_assessment_view::reset_due_date(std::uint16_t year)
{
    std::erase_if(settings_.due_dates, [year](const due_date_override& set) { return set.year == year; });
    refill_due_dates_later();
    changed();
}

void legal_assessment_view::refill_due_dates_later()
{
    // After the signal of the row's own editor or button has returned.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Raised as in show_settings, so no signal of the new editors is taken as the user's
            // change.
            updating_ = true;
            fill_due_dates();
            updating_ = false;
        },
        Qt::QueuedConnection);
}

void legal_assessment_view::take_typed_figures()
{
    // Both fields are taken before deciding, so a bad entry in one does not stop the other from
    // being stored.
    const bool penalties = take_typed(*typed_penalties_, settings_.typed_penalties);
    const bool fine = take_typed(*typed_fine_, settings_.typed_fine);
    if (penalties || fine)
        changed();
}

bool legal_assessment_view::take_typed(QLineEdit& field, std::optional<double>& figure)
{
    // Blanks, plain and no-break, are removed before parsing; for example " 1 234,56 " becomes
    // "1234,56".
    const QString text = field.text().trimmed().remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    std::optional<double> typed;
    if (!text.isEmpty()) {
        typed = parse_decimal(text.toStdString(), locale_.decimalPoint().toStdString());
        // An unparsable or negative sum is refused: the field is tinted, the old figure is kept
        // and no change is reported.
        if (!typed || *typed < 0) {
            field.setStyleSheet(QStringLiteral("background: #ffd0d0"));
            field.setToolTip(QStringLiteral("Не сумма в рублях: введите, например, 1234,56"));
            return false;
        }
    }
    field.setStyleSheet(QString());
    field.setToolTip(QStringLiteral("Сумма по расчету налогового органа; пусто — расчет программы"));
    // An empty field sets the figure to none, which returns to the program's calculation; typing
    // the same sum again reports no change.
    if (typed == figure)
        return false;
    figure = typed;
    return true;
}

void legal_assessment_view::changed()
{
    assessment_today_->setEnabled(settings_.assessment_date.has_value());
    pay_date_reset_->setEnabled(settings_.pay_date.has_value());
    // Any change of the settings can make a shown result outdated.
    mark_stale();
    emit settings_changed();
}

void legal_assessment_view::mark_stale()
{
    // Only a shown result can be stale; with no rows the label stays hidden.
    if (windows_->rowCount() > 0)
        stale_->show();
}

void legal_assessment_view::clear_result()
{
    windows_->setRowCount(0);
    release_->setHtml(QStringLiteral("<p>Нажмите «Проанализировать» (F9): здесь появится оценка каждого окна.</p>"));
    stale_->hide();
}

QString legal_assessment_view::money(double value) const
{
    // Amounts are grouped with two decimals in the view's locale, followed by the rouble suffix.
    return grouped_fixed2(value, locale_) + QStringLiteral(" руб");
}

void legal_assessment_view::show_result(const analysis_outcome& outcome, const release_terms& terms,
                                        const calendar_date& assessment_date)
{
    stale_->hide();
    // One row per entry of the outcome's legal list; the years come from the comparison line at
    // the same index and are blank when the comparison is shorter.
    windows_->setRowCount(static_cast<int>(outcome.legal.size()));
    for (std::size_t k = 0; k < outcome.legal.size(); ++k) {
        const window_legal_assessment& legal = outcome.legal[k];
        const int row = static_cast<int>(k);
        const QString years = k < outcome.comparison.size() ? from_std(outcome.comparison[k].years) : QString();
        windows_->setItem(row, 0, cell(years));
        // For a window that was not assessed, its explanation spans columns 1 to 8.
        if (legal.status != legal_status::assessed) {
            windows_->setItem(row, 1, cell(from_std(unassessed_text(legal))));
            windows_->setSpan(row, 1, 1, windows_->columnCount() - 1);
            continue;
        }
        windows_->setItem(row, 1, cell(date_text(legal.offence_date)));
        windows_->setItem(row, 2, cell(from_std(edition_verdict_text(legal.law_at_time, legal.verdict_at_time))));
        auto* applicable = cell(from_std(edition_verdict_text(legal.applicable, legal.applicable_verdict)));
        // Only the applicable verdict is coloured, in its category's colour with black text, as in
        // the comparison of editions.
        applicable->setBackground(color_from_value(color_of_category(legal.applicable_verdict)));
        applicable->setForeground(Qt::black);
        windows_->setItem(row, 3, applicable);
        // Without liability terms the outcome text spans columns 4 to 8.
        if (!legal.liability) {
            windows_->setItem(row, 4, cell(from_std(legal_outcome_text(legal))));
            windows_->setSpan(row, 4, 1, windows_->columnCount() - 4);
            continue;
        }
        const liability_terms& liability = *legal.liability;
        windows_->setItem(row, 4, cell(from_std(article_part_text(liability.part))));
        windows_->setItem(row, 5, cell(from_std(gravity_text(liability.gravity))));
        windows_->setItem(row, 6, cell(from_std(period_in_years_text(liability.period_years))));
        auto* end = cell((liability.expired ? QStringLiteral("истек ") : QStringLiteral("истекает ")) +
                         date_text(liability.limitation_end));
        // An expired period is shown in grey, and its days-left cell holds a dash.
        if (liability.expired)
            end->setForeground(QColor(0x80, 0x80, 0x80));
        windows_->setItem(row, 7, end);
        windows_->setItem(row, 8, cell(liability.expired ? QStringLiteral("—") : QString::number(liability.days_left)));
    }
    // The tooltip names the assessment date, as the table itself does not show it.
    windows_->resizeColumnsToContents();
    windows_->setToolTip(
        QStringLiteral("Правовая оценка на %1 (ст.ст. 9, 10, 15, 78 УК РФ)").arg(date_text(assessment_date)));
    release_->setHtml(release_html(outcome, terms));
}

QString legal_assessment_view::release_html(const analysis_outcome& outcome, const release_terms& terms) const
{
    QString html;
    const QString typed = QStringLiteral(" <i>(%1)</i>").arg(from_std(release_typed_note));
    bool any = false;
    for (std::size_t k = 0; k < outcome.release.size(); ++k) {
        // Windows without a release amount are skipped; if every window is skipped, the text says
        // that no payment is needed.
        if (!outcome.release[k])
            continue;
        any = true;
        const release_amount& amount = *outcome.release[k];
        const QString years = k < outcome.comparison.size() ? from_std(outcome.comparison[k].years) : QString();
        html += QStringLiteral("<p><b>%1</b>: освобождение при уплате по %2</p><table cellspacing=0 cellpadding=2>")
                    .arg(years.toHtmlEscaped(), date_text(terms.pay_date));
        // Each row puts the amount in a right-aligned cell that does not wrap.
        const auto row = [&html](const QString& name, const QString& value) {
            html += QStringLiteral("<tr><td>%1</td><td align=right style='white-space:nowrap'>&nbsp;&nbsp;%2</td></tr>")
                        .arg(name, value);
        };
        row(QStringLiteral("Недоимка"), money(amount.arrears));
        // Without penalty rates only the arrears are listed, and the note names the first date
        // from which rates are known.
        if (!amount.penalties_computed) {
            row(QStringLiteral("Пени"),
                QStringLiteral("не рассчитаны (нет ставок до %1)").arg(date_text(penalty_rate_rows().front().from)));
        } else {
            row(QStringLiteral("Пени по %1").arg(date_text(terms.pay_date)),
                money(amount.penalties) + (amount.penalties_typed ? typed : QString()));
            // The fine's label names its rate only when the program computed the fine; a typed
            // fine is marked as typed instead.
            row(QStringLiteral("Штраф ") + (amount.fine_typed ? QString() : from_std(fine_rate_text(terms))),
                money(amount.fine) + (amount.fine_typed ? typed : QString()));
            row(QStringLiteral("<b>Итого</b>"), QStringLiteral("<b>%1</b>").arg(money(amount.total)));
        }
        html += QStringLiteral("</table>");
        // A pay date after the last known rate is flagged with the date the rates run to.
        if (amount.pay_date_after_known_rates)
            html += QStringLiteral("<p>Ставки известны по %1.</p>").arg(date_text(amount.rates_known_until));
    }
    if (!any)
        return QStringLiteral("<p>Ни одно окно не является преступлением на дату оценки: уплата для освобождения "
                              "от ответственности не требуется.</p>");
    // The conditions and the note follow only when at least one window has a release amount.
    html += QStringLiteral("<p><b>Условия освобождения:</b></p><ul>");
    for (const std::string_view condition : release_conditions)
        html += QStringLiteral("<li>%1</li>").arg(from_std(condition).toHtmlEscaped());
    html += QStringLiteral("</ul><p><i>Примечание: %1.</i></p>").arg(from_std(release_estimate_note).toHtmlEscaped());
    return html;
}

legal_assessment_view* place_beside_protocol(QWidget& protocol)
{
    // The protocol's parent must have a layout that holds it; the tab widget takes its place, the
    // layout item returned for the protocol is deleted, and the protocol moves into the first tab.
    QWidget* holder = protocol.parentWidget();
    auto* tabs = new QTabWidget(holder);
    tabs->setObjectName(QStringLiteral("tabResults"));
    delete holder->layout()->replaceWidget(&protocol, tabs);
    tabs->addTab(&protocol, QStringLiteral("Протокол"));
    // The view is a child of the tabs, which own it; the caller keeps the pointer to connect its
    // signals.
    auto* view = new legal_assessment_view(tabs);
    view->setObjectName(QStringLiteral("legalAssessment"));
    tabs->addTab(view, QStringLiteral("Правовая оценка"));
    return view;
}
