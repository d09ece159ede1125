// The program's manual: a short Russian page shipped inside the program,
// shown in a window of its own.
#pragma once

#include <QDialog>

class Tfrm_manual : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_manual(QWidget* owner);
};
