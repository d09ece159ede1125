// The print module: Qt's print dialog and printer, loaded by the program on
// the first print.
#include "ui/print_module.h"
#include "ui/report_pages.h"

#include <QPrintDialog>
#include <QPrinter>

#include <type_traits>

extern "C" Q_DECL_EXPORT bool velmaris_print_page(QWidget* parent, const QString& html, print_dialog_runner run_dialog)
{
    static_assert(std::is_same_v<decltype(&velmaris_print_page), print_page_function>);
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (run_dialog(dialog) != QDialog::Accepted)
        return true;
    return paint_report_pages(printer, html);
}
