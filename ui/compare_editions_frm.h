// The comparison of the editions for the case: a row per analysis window, a
// column per edition, each cell the verdict on the background of its colour,
// with the note that the milder later law applies.
#pragma once

#include "app/edition_comparison.h"

#include <QDialog>

class QTableWidget;

class Tfrm_compare_editions : public QDialog {
    Q_OBJECT
public:
    Tfrm_compare_editions(QWidget* owner, const edition_comparison& comparison);

private:
    QTableWidget* FTable;

    void FillTable(const edition_comparison& comparison);
};
