#include "ui/limitation_frm.h"

#include "ui_limitation_frm.h"

#include "core/categories.h"
#include "core/number_format.h"
#include "settings/register_ctrlr.h"
#include "ui/hourglass.h"
#include "ui/user_prompts.h"
#include "ui/velmaris_application.h"
#include "ui/window_texts.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <optional>

namespace {

// The periods the law knows lie within these years (art. 78 of the Criminal
// Code gives 2 to 15, 30 being the longest any period may be set to here).
constexpr std::int32_t shortest_period = 1;
constexpr std::int32_t longest_period = 30;

// The period typed, or nothing when it is not a whole number of years in range.
std::optional<std::int32_t> period_of(const QString& text)
{
    const auto years = parse_int32(text.toStdString());
    if (!years || *years < shortest_period || *years > longest_period)
        return std::nullopt;
    return years;
}

} // namespace

Tfrm_limitation::Tfrm_limitation(QWidget* owner, register_controller_class& settings)
    : QDialog(owner), ui(std::make_unique<Ui::Tfrm_limitation>()), FRegisterController(settings)
{
    ui->setupUi(this);
    // A tool window: small caption bar with a close box, not resizable.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    // Centred on the screen rather than over the owner.
    layout()->activate();
    adjustSize();
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    connect(ui->bDefaults, &QPushButton::clicked, this, &Tfrm_limitation::bDefaultsClick);
    FormCreate();
}

Tfrm_limitation::~Tfrm_limitation() = default;

void Tfrm_limitation::done(int result)
{
    if (result == QDialog::Accepted) {
        // A failed store is shown and ends only this attempt to close: the
        // user's input stays for another try or for "Закрыть".
        bool can_close = false;
        run_command([this, &can_close] { can_close = FormCloseQuery(); });
        if (!can_close)
            return;
    }
    QDialog::done(result);
}

void Tfrm_limitation::FormCreate()
{
    // The hourglass is gone before an error box shows.
    run_command([this] {
        const hourglass busy;
        FillEdits();
    });
}

bool Tfrm_limitation::FormCloseQuery() { return BuildLimitationFaces() && StoreLimitations(); }

void Tfrm_limitation::FillEdits() { ShowPeriods(FRegisterController.load_limitations()); }

void Tfrm_limitation::ShowPeriods(const limitation_periods& periods)
{
    const auto text = [](std::int32_t period) { return QString::fromStdString(format_int(period)); };
    ui->eLargeSizeMember->setText(text(periods.member_large));
    ui->eVeryLargeSizeMember->setText(text(periods.member_very_large));
    ui->eLargeSizeCompany->setText(text(periods.company_large));
    ui->eVeryLargeSizeCompany->setText(text(periods.company_very_large));
}

void Tfrm_limitation::bDefaultsClick() { ShowPeriods(default_limitation_periods); }

bool Tfrm_limitation::HasEmptyField() const
{
    for (const QLineEdit* edit :
         {ui->eLargeSizeMember, ui->eVeryLargeSizeMember, ui->eLargeSizeCompany, ui->eVeryLargeSizeCompany}) {
        if (edit->text().isEmpty())
            return true;
    }
    return false;
}

bool Tfrm_limitation::BuildLimitationFaces()
{
    if (HasEmptyField()) {
        prompts().notice(this, application_title, QStringLiteral("Необходимо заполнить все поля"));
        return false;
    }
    QLineEdit* const edits[] = {ui->eLargeSizeMember, ui->eVeryLargeSizeMember, ui->eLargeSizeCompany,
                                ui->eVeryLargeSizeCompany};
    std::int32_t periods[4] = {};
    for (int k = 0; k < 4; ++k) {
        const auto years = period_of(edits[k]->text());
        if (!years) {
            prompts().notice(this, application_title,
                             QStringLiteral("Срок давности должен быть целым числом лет от %1 до %2")
                                 .arg(shortest_period)
                                 .arg(longest_period));
            edits[k]->setFocus();
            edits[k]->selectAll();
            return false;
        }
        periods[k] = *years;
    }
    FPeriods = {periods[0], periods[1], periods[2], periods[3]};
    return true;
}

bool Tfrm_limitation::StoreLimitations()
{
    try {
        FRegisterController.save_limitations(FPeriods);
        return true;
    } catch (const registry_damaged_error& error) {
        // Otherwise every later save fails the same way: offer to start
        // afresh, keeping the damaged file for whoever wants to look at it.
        const QString question =
            QStringLiteral("Файл настроек «%1» повреждён, сроки давности в него не записать.\n\n%2\n\n"
                           "Заменить его новым файлом с этими сроками давности? Повреждённый файл останется "
                           "рядом, к его имени добавится «.damaged».")
                .arg(QString::fromStdString(error.store()), QString::fromUtf8(error.what()));
        if (!prompts().confirm(this, question))
            return false;
    }
    FRegisterController.set_aside_damaged_store();
    FRegisterController.save_limitations(FPeriods);
    return true;
}
