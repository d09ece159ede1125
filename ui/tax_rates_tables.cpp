// The two year tables of the main window. Each is a panel of its own; the
// window shares one popup menu between their grids.
#include "ui/tax_rates.h"

#include "ui_tax_rates.h"

#include "ui/year_table_panel.h"

#include <QMenu>

void Tfrm_tax_rates::CreateDataSources()
{
    ui->gbDebts->set_up({"bInsDebt", "bUpdDebt", "bDelDebt", "cxtvDebts"}, FFacts);
    ui->gbLiab->set_up({"bInsLiab", "bUpdLiab", "bDelLiab", "cxtvLiabilities"}, FFacts);
    for (auto* panel : {ui->gbDebts, ui->gbLiab})
        connect(panel, &year_table_panel::popup_requested, this,
                [this, panel](const QPoint& position) { ShowPopupMenu(panel, position); });
}

void Tfrm_tax_rates::ShowPopupMenu(year_table_panel* panel, const QPoint& position)
{
    FPopupPanel = panel;
    ppMenu->popup(position);
}

void Tfrm_tax_rates::aDelFaceItemExecute()
{
    // Deletes from the grid the menu was opened on.
    if (FPopupPanel)
        FPopupPanel->DeleteItem();
}
