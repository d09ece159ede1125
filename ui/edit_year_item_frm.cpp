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
    const auto year = typed_year(ui->eTaxRateYear->text());
    const auto sum = typed_sum(ui->eTaxRateSum->text(), FDecimalSeparator);
    if (!year || !sum) {
        prompts().notice(this, attention_caption, !year ? year_refusal : sum_refusal);
        (!year ? ui->eTaxRateYear : ui->eTaxRateSum)->setFocus();
        return false;
    }
    if (!FItem) {
        FItem = std::make_shared<year_item_class>(*year, *sum);
        return true;
    }
    FItem->set_year(*year);
    // The sum shows two decimals: left as shown, the item keeps its own.
    if (ui->eTaxRateSum->text() != FShownSum)
        FItem->set_sum(*sum);
    return true;
}
