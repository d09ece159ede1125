/*
 * Builds the manual window: a text browser showing the page bundled in the program's resources,
 * above a single Close button.
 */
#include "ui/manual_frm.h"

#include "ui/window_texts.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

Tfrm_manual::Tfrm_manual(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_manual"));
    setWindowTitle(application_title + QStringLiteral(" - справка"));
    auto* page = new QTextBrowser(this);
    page->setObjectName(QStringLiteral("tbManual"));
    page->setOpenExternalLinks(true);
    page->setSource(QUrl(QStringLiteral("qrc:/velmaris/manual.html")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button counts as a rejecting role, so its press arrives as rejected and closes the
    // dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(buttons);
    resize(720, 640);
}
