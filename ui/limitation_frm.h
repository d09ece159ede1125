// The dialog in which the four limitation periods are seen and changed:
// large and especially large amount, for an individual and an organisation.
// It opens with the stored periods; "Сохранить" checks, stores and keeps the
// stored set for the main window. A damaged store is replaced only when the
// user agrees, and is kept beside the new one.
#pragma once

#include "core/categories.h"
#include "settings/register_ctrlr.h"

#include <QDialog>

#include <memory>

namespace Ui {
class Tfrm_limitation;
}

class Tfrm_limitation : public QDialog {
    Q_OBJECT
public:
    // Fills the edits from the settings store; a store that cannot be read
    // is reported and leaves the edits empty, the dialog usable all the same.
    Tfrm_limitation(QWidget* owner, register_controller_class& settings);
    ~Tfrm_limitation() override;

    // After OK: the periods that were just stored.
    limitation_periods GetLimitationPeriods() const { return FPeriods; }

    // An OK close goes through FormCloseQuery and may be refused.
    void done(int result) override;

private:
    std::unique_ptr<Ui::Tfrm_limitation> ui;
    register_controller_class& FRegisterController;
    limitation_periods FPeriods;

    void FormCreate();
    // Whether the dialog may close with OK; stores the periods when it may.
    bool FormCloseQuery();
    void FillEdits();
    void ShowPeriods(const limitation_periods& periods);
    // "По умолчанию": the periods of the law in the edits; stored only by "Сохранить".
    void bDefaultsClick();
    bool HasEmptyField() const;
    bool BuildLimitationFaces();
    // Stores the set as one change; false when the store is damaged and the
    // user would rather keep it than have it replaced.
    bool StoreLimitations();
};
