#include "ui/edit_year_item_frm.h"

#include "ui_edit_year_item_frm.h"

#include "core/number_format.h"
#include "core/year_list.h"
#include "ui/typed_numbers.h"
#include "ui/user_prompts.h"
#include "ui/window_texts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QRegularExpressionValidator>

Tfrm_edit_year_item::Tfrm_edit_year_item(QWidget* owner, const QString& decimal_separator,
                                         std::shared_ptr<year_item_interface> item)
    : QDialog(owner), ui(std::make_unique<Ui::Tfrm_edit_year_item>()), FItem(std::move(item)),
      FDecimalSeparator(decimal_separator)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    // Only digits reach the year; the sum takes digits, either separator, the
    // blanks that group digits and a leading minus (a cell may hold a
    // negative sum). Typing and pasting alike, whatever the text was before.
    ui->eTaxRateYear->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this));
    ui->eTaxRateSum->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,. \\x{00A0}\\x{202F}]*")), this));
    ShowModeCaption();
    ShowItem();
    // Typing replaces the year at once.
    ui->eTaxRateYear->setFocus();
    ui->eTaxRateYear->selectAll();
}

Tfrm_edit_year_item::~Tfrm_edit_year_item() = default;

void Tfrm_edit_year_item::done(int result)
{
    if (result == QDialog::Accepted && !StoreItem())
        return;
    QDialog::done(result);
}

void Tfrm_edit_year_item::ShowModeCaption()
{
    const QString mode = FItem ? QStringLiteral("обновить") : QStringLiteral("добавить");
    setWindowTitle(application_title + QStringLiteral(" - ") + mode + QStringLiteral(" даные"));
    // Wide enough for the whole caption beside the title bar's buttons, in
    // the system's title font, which window managers often show in bold.
    // The dialog takes the size its layout asks for, so the panel asks.
    QFont title_font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title_font.setBold(true);
    const QMargins margins = layout()->contentsMargins();
    ui->Panel1->setMinimumWidth(QFontMetrics(title_font).horizontalAdvance(windowTitle()) + 120 - margins.left() -
                                margins.right());
}

void Tfrm_edit_year_item::ShowItem()
{
    if (!FItem)
        return;
    ui->eTaxRateYear->setText(QString::fromStdString(format_int(FItem->get_year())));
    FShownSum = QString::fromStdString(format_fixed2(FItem->get_sum(), FDecimalSeparator.toStdString()));
    ui->eTaxRateSum->setText(FShownSum);
}

bool Tfrm_edit_year_item::StoreItem()
{
    // What is left as shown is the item's own and is not checked again (a
    // document may hold any year); the sum shows two decimals, and left as
    // shown the item keeps its own.
    const bool year_typed = !FItem || ui->eTaxRateYear->text() != QString::fromStdString(format_int(FItem->get_year()));
    const bool sum_typed = !FItem || ui->eTaxRateSum->text() != FShownSum;
    const QString year_problem = year_typed ? year_entry_refusal(ui->eTaxRateYear->text()) : QString();
    const QString sum_problem = sum_typed ? sum_entry_refusal(ui->eTaxRateSum->text(), FDecimalSeparator) : QString();
    if (!year_problem.isEmpty() || !sum_problem.isEmpty()) {
        prompts().notice(this, attention_caption, !year_problem.isEmpty() ? year_problem : sum_problem);
        (!year_problem.isEmpty() ? ui->eTaxRateYear : ui->eTaxRateSum)->setFocus();
        return false;
    }
    const auto year = typed_year(ui->eTaxRateYear->text());
    const auto sum = typed_sum(ui->eTaxRateSum->text(), FDecimalSeparator);
    if (!FItem) {
        FItem = std::make_shared<year_item_class>(*year, *sum);
        return true;
    }
    FItem->set_year(*year);
    if (sum_typed)
        FItem->set_sum(*sum);
    return true;
}
