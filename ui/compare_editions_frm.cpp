/*
 * Builds a dialog that shows an edition_comparison as a read-only grid. It has one row per line of
 * the comparison, labelled by that line's years, and one column per edition returned by
 * law_editions. Each cell holds the verdict text on the colour of its category. The heading and
 * the note come from shared text constants, and the only button closes the dialog through reject.
 */
#include "ui/compare_editions_frm.h"

#include "core/editions.h"
#include "ui/protocol_writer.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrm_compare_editions::Tfrm_compare_editions(QWidget* owner, const edition_comparison& comparison)
    : QDialog(owner), FTable(new QTableWidget(this))
{
    setObjectName(QStringLiteral("Tfrm_compare_editions"));
    setWindowTitle(QStringLiteral("Сравнение редакций"));

    // The label shows the heading constant without its last character.
    auto* heading = new QLabel(QString::fromUtf8(edition_comparison_heading).chopped(1), this);
    heading->setObjectName(QStringLiteral("lHeading"));

    FTable->setObjectName(QStringLiteral("tblEditions"));
    // With no selection, no highlight ever covers a cell's verdict colour.
    FTable->setSelectionMode(QAbstractItemView::NoSelection);
    FillTable(comparison);

    auto* note = new QLabel(QString::fromUtf8(edition_comparison_note), this);
    note->setObjectName(QStringLiteral("lNote"));
    note->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(this);
    auto* close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("bClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(FTable, 1);
    layout->addWidget(note);
    layout->addWidget(buttons);
    resize(920, 320);
}

void Tfrm_compare_editions::FillTable(const edition_comparison& comparison)
{
    const auto editions = law_editions();
    FTable->setColumnCount(static_cast<int>(editions.size()));
    // Rows follow the comparison and columns the editions, so each line must hold a verdict for
    // every edition.
    FTable->setRowCount(static_cast<int>(comparison.size()));
    QStringList captions;
    for (const auto& edition : editions)
        captions << QString::fromStdString(edition_caption(edition));
    FTable->setHorizontalHeaderLabels(captions);

    QStringList windows;
    for (int row = 0; row < FTable->rowCount(); ++row) {
        const auto& line = comparison[static_cast<std::size_t>(row)];
        windows << QString::fromStdString(line.years);
        for (int column = 0; column < FTable->columnCount(); ++column) {
            // `at` throws std::out_of_range when a line holds fewer verdicts than there are
            // editions, rather than reading past its end.
            const auto& verdict = line.verdicts.at(static_cast<std::size_t>(column));
            // The expiry on a line of its own keeps the five columns narrow.
            auto* cell = new QTableWidgetItem(QString::fromStdString(verdict_text(verdict, "\n")));
            // Only ItemIsEnabled is set, so the cell can be neither edited nor selected.
            cell->setFlags(Qt::ItemIsEnabled); // a result to read, not to change
            cell->setBackground(color_from_value(color_of_category(verdict.category)));
            // The protocol's colours are light except red and magenta; black
            // text reads on all of them, as in the protocol box.
            cell->setForeground(Qt::black);
            FTable->setItem(row, column, cell);
        }
    }
    // The row labels are the lines' year texts, gathered in the same loop in row order.
    FTable->setVerticalHeaderLabels(windows);
    FTable->resizeColumnsToContents();
    FTable->resizeRowsToContents();
    // Columns are sized to their contents first; the stretch then gives the remaining width to the
    // last column.
    FTable->horizontalHeader()->setStretchLastSection(true);
}
