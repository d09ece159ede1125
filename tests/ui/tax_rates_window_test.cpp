// The main window's start-up, thresholds, caption, menu and the top-level
// error handling.
#include "ui/tax_rates.h"

#include "settings/platform_registry.h"
#include "ui/velmaris_application.h"
#include "window_test_support.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include <stdexcept>

namespace {

// Caption's fixed part. With no file open, window_caption("") gives it followed by a single space.
const QString title = QStringLiteral("Velmaris - расчет по ст.ст. 198, 199 УК РФ");

// Object names of the six threshold labels, first for the large size, then for the very large
// size, in the order thresholds() returns their texts.
const char* const threshold_labels[] = {
    "lLarge_size_sum",      "lLarge_size_percent",      "lLarge_size_percent_sum",
    "lVery_large_size_sum", "lVery_large_size_percent", "lVery_large_size_percent_sum",
};

// Reads the current text of each threshold label, found by name under the window, so a test
// compares all six at once.
QStringList thresholds(const QWidget& window)
{
    QStringList texts;
    for (const char* name : threshold_labels)
        texts << child<QLabel>(window, name).text();
    return texts;
}

// ui_test supplies settings(), facts(), the prompts_ recorder and the temporary folders that these
// tests use.
class WindowStart : public ui_test {};

} // namespace

// Constructing the window runs every start-up step. A clean start shows no prompt, leaves no
// override cursor, creates Korvalen/xml under the documents folder, picks the first category and
// shows the thresholds of the edition in force on facts()'s day.
TEST_F(WindowStart, RunsEveryStepAndOpensReady)
{
    Tfrm_tax_rates window(settings(), facts());
    EXPECT_TRUE(prompts_->shown.empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(shown_title(window), title + " ");
    EXPECT_TRUE(QDir(documents_folder_.filePath("Korvalen/xml")).exists());
    EXPECT_EQ(child<QComboBox>(window, "cbxTypeSelect").currentText(), "Физическое лицо");
    EXPECT_EQ(thresholds(window)[0], "2700000,00 руб") << "the law in force on the day: the 2024 edition";
    EXPECT_EQ(child<QLabel>(window, "cxtvDebtsFooter").text(), "Общая сумма: 0,00р.");
    EXPECT_NE(child<QTableView>(window, "cxtvDebts").model(), nullptr);
    EXPECT_NE(child<QTableView>(window, "cxtvLiabilities").model(), nullptr);
}

// A missing documents folder is neither created nor reported.
TEST_F(WindowStart, CreatesNoFoldersWithoutADocumentsFolder)
{
    auto without = facts();
    without.documents_folder = documents_folder_.filePath("missing");
    Tfrm_tax_rates window(settings(), without);
    EXPECT_FALSE(QDir(without.documents_folder).exists());
    EXPECT_TRUE(prompts_->shown.empty());
}

// A settings file storing MemberLargeSize as a dword where text is read makes one start-up step
// fail. Exactly one error naming the value shows, the busy cursor is gone before it, the earlier
// steps have taken effect, and the window still accepts a row.
TEST_F(WindowStart, AFailingStepIsShownAndTheLaterStepsAreSkipped)
{
    const struct {
        const char* breakage;
        QString message_part;
    } cases[] = {
        {"a number stored where a period's text belongs", "MemberLargeSize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.breakage);
        // The documents folder is emptied first, so the exists() check below proves the folder
        // step ran inside this constructor.
        QDir(documents_folder_.path()).removeRecursively();
        QDir().mkpath(documents_folder_.path());
        {
            const QString file = settings_folder_.filePath("wrong-type.reg");
            QFile store(file);
            ASSERT_TRUE(store.open(QIODevice::WriteOnly));
            store.write("Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_CURRENT_USER\\Software\\Korvalen\\Limitation]\n"
                        "\"MemberLargeSize\"=dword:00000003\n");
            store.close();
            // settings() now reads the file just written.
            settings_ = make_file_register_controller(file, "/opt/velmaris/velmaris");
        }
        Tfrm_tax_rates window(settings(), facts());

        const auto shown = prompts_->take_shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "error");
        EXPECT_FALSE(shown[0].text.isEmpty());
        EXPECT_TRUE(shown[0].text.contains(c.message_part)) << shown[0].text.toStdString();
        EXPECT_FALSE(shown[0].busy_cursor) << "the hourglass is gone before the error box";
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        // The steps before the failure ran ...
        EXPECT_TRUE(QDir(documents_folder_.filePath("Korvalen/xml")).exists());
        EXPECT_NE(child<QTableView>(window, "cxtvDebts").model(), nullptr);
        // ... the caption and the thresholds show all the same.
        EXPECT_EQ(thresholds(window)[0], "2700000,00 руб");
        EXPECT_EQ(shown_title(window), title + " ");

        // The window works all the same.
        prompts_->dialog_scripts.push_back(save_year_item("2005", "10"));
        child<QPushButton>(window, "bInsDebt").click();
        EXPECT_EQ(child<QTableView>(window, "cxtvDebts").model()->rowCount(), 1);
        // Drains the insert's prompts so the next case starts from an empty record.
        prompts_->take_shown();
    }
}

TEST_F(WindowStart, ThresholdsFollowTheCategoryInRussianRegionalSettings)
{
    auto in_2015 = facts();
    // The thresholds are amounts with a comma and no digit groups, followed by "руб". Index 0 is
    // the individual category and index 1 the legal entity.
    in_2015.today = QDate(2015, 6, 1); // the 2010 edition is in force
    Tfrm_tax_rates window(settings(), in_2015);
    auto& selector = child<QComboBox>(window, "cbxTypeSelect");
    EXPECT_EQ(selector.count(), 2);
    EXPECT_EQ(thresholds(window),
              QStringList({"600000,00 руб", "10%", "1800000,00 руб", "3000000,00 руб", "20%", "9000000,00 руб"}));
    const QString caption = shown_title(window);

    selector.setCurrentIndex(1);
    EXPECT_EQ(selector.currentText(), "Юридическое лицо");
    EXPECT_EQ(thresholds(window),
              QStringList({"2000000,00 руб", "10%", "6000000,00 руб", "10000000,00 руб", "20%", "30000000,00 руб"}));
    // Changing the category marks the document changed by appending '*' to the same caption.
    EXPECT_EQ(shown_title(window), caption + "*") << "only the mark of a changed document is added";

    // With no category selected the labels keep the last category's values.
    selector.setCurrentIndex(-1); // no category: the labels stay
    EXPECT_EQ(thresholds(window)[0], "2000000,00 руб");
}

// The program object sets what every window shares: the forms' 8-point font,
// the window icon, and a style whose menu-bar arrow is read without loading
// image plugins.
TEST(ProgramSetUp, FormsFontAndTheMenuBarArrow)
{
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    const bool tahoma = QFontDatabase::families().contains("Tahoma", Qt::CaseInsensitive);
    // The family is Tahoma exactly when the font database has Tahoma, so the check holds on
    // machines without it.
    EXPECT_EQ(QApplication::font().families().value(0) == "Tahoma", tahoma);

    EXPECT_EQ(QApplication::windowIcon().availableSizes().size(), 1u) << "the program's icon, read as PNG";

    QStyle* style = QApplication::style();
    const QIcon arrow = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    // Three sizes: 8×5 at one, two and four times. A right-to-left option gives a different image
    // at 16×16.
    EXPECT_EQ(arrow.availableSizes(), QList<QSize>({{8, 5}, {16, 10}, {32, 20}}));
    QStyleOption right_to_left;
    right_to_left.direction = Qt::RightToLeft;
    const QImage rtl =
        style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &right_to_left).pixmap(16, 16).toImage();
    EXPECT_NE(rtl, arrow.pixmap(16, 16).toImage()) << "the arrow points the other way";
    EXPECT_FALSE(style->standardIcon(QStyle::SP_MessageBoxWarning).isNull()) << "other icons come from the style";
}

TEST(WindowCaption, NamesTheFileWithoutFolderAndLastExtension)
{
    const struct {
        QString file;
        QString expected;
    } cases[] = {
        {"", title + " "},
        {"C:\\Data\\Отчет.kvl", title + " - Отчет"},
        {"/home/user/отчет.2008.kvl", title + " - отчет.2008"},
        {"C:Отчет", title + " - Отчет"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_caption(c.file), c.expected) << c.file.toStdString();
}

TEST_F(WindowStart, MenuHoldsEveryCommand)
{
    // Walks the menu bar recursively. Items record "path|text=objectName", separators record
    // "path|-", and shortcuts are collected in menu order.
    Tfrm_tax_rates window(settings(), facts());
    QStringList entries;
    QStringList shortcuts;
    // Every menu and item has an accelerator, unique within its menu, and a
    // Russian letter: the one keyboard layout that reaches all of them.
    const auto shown = [](const QString& text) {
        // Each text carries exactly one '&'. The text returned without it forms the path.
        EXPECT_EQ(text.count('&'), 1) << text.toStdString();
        return QString(text).remove('&');
    };
    // The generic lambda takes itself as self so that it can recurse into submenus.
    const auto walk = [&](const QMenu& menu, const QString& path, const auto& self) -> void {
        // Accelerators are checked per menu, so a letter may recur in different menus.
        QSet<QChar> accelerators;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator()) {
                // Lower-cased so that upper- and lower-case forms of a letter count as one
                // accelerator.
                const QChar accelerator = action->text().at(action->text().indexOf('&') + 1).toLower();
                EXPECT_FALSE(accelerators.contains(accelerator)) << action->text().toStdString();
                EXPECT_EQ(accelerator.script(), QChar::Script_Cyrillic) << action->text().toStdString();
                accelerators.insert(accelerator);
            }
            if (action->isSeparator())
                entries << path + "|-";
            else if (action->menu())
                self(*action->menu(), path + "|" + shown(action->text()), self);
            else
                entries << path + "|" + shown(action->text()) + "=" + action->objectName();
            // Nothing to undo or redo in a window just opened.
            const bool history = action->objectName() == "aUndo" || action->objectName() == "aRedo";
            // Submenu entries are checked too: everything is enabled except undo and redo.
            EXPECT_EQ(action->isEnabled(), !history) << action->objectName().toStdString();
            if (!action->shortcut().isEmpty())
                shortcuts << action->objectName() + "=" + action->shortcut().toString();
        }
    };
    // Each top-level action is taken to carry a menu, and its text without '&' heads every path
    // below it.
    for (QAction* top : child<QMenuBar>(window, "mm").actions())
        walk(*top->menu(), shown(top->text()), walk);
    // Only these nine actions carry a shortcut. Copy, paste and delete show their keys after a tab
    // in the item text instead.
    EXPECT_EQ(shortcuts, QStringList({"aCreateNewItems=Ctrl+N", "aLoadFromXML=Ctrl+O", "aSaveToXML=Ctrl+S",
                                      "aSaveFileAs=Ctrl+Shift+S", "aPrintProtocol=Ctrl+P", "aUndo=Ctrl+Z",
                                      "aRedo=Ctrl+Y", "aAnalysis=F9", "aManual=F1"}));
    EXPECT_EQ(child<QPushButton>(window, "bAnalysis").toolTip(), "Проанализировать (F9)");
    // The boxes beside the menus have their own accelerators, apart from the menus'.
    EXPECT_EQ(child<QPushButton>(window, "bCompare").text(), "&Сравнить редакции");
    // Each label's buddy lets its accelerator move focus to the combo box or line edit beside it.
    EXPECT_EQ(child<QLabel>(window, "lSelectType").buddy(), &child<QComboBox>(window, "cbxTypeSelect"));
    EXPECT_EQ(child<QLabel>(window, "lTypeName").buddy(), &child<QLineEdit>(window, "eTypeName"));
    // N15 is the object name of the About item.
    EXPECT_EQ(entries, QStringList({
                           "Файл|Новый=aCreateNewItems",
                           "Файл|Открыть=aLoadFromXML",
                           "Файл|-",
                           "Файл|Сохранить=aSaveToXML",
                           "Файл|Сохранить как...=aSaveFileAs",
                           "Файл|-",
                           "Файл|Импорт из CSV…=aImportCsv",
                           "Файл|Экспорт в CSV…=aExportCsv",
                           "Файл|-",
                           "Файл|Сохранить протокол...=aSaveProtocol",
                           "Файл|Сохранить протокол как PDF...=aSaveProtocolPdf",
                           "Файл|Печать протокола...=aPrintProtocol",
                           "Файл|-",
                           "Файл|Закрыть=aClose",
                           "Правка|Отменить=aUndo",
                           "Правка|Повторить=aRedo",
                           "Правка|-",
                           "Правка|Копировать\tCtrl+C=aCopyRows",
                           "Правка|Вставить\tCtrl+V=aPasteRows",
                           "Правка|Удалить\tDel=aDelFaceItem",
                           "Анализ|Проанализировать=aAnalysis",
                           "Анализ|Сравнить редакции=aCompare",
                           "Настройки|Сроки давности...=aLimitation",
                           "Настройки|Расширение файлов|Зарегистрировать расширение в системе=aRegisterAssigned",
                           "Настройки|Расширение файлов|Удалить регистрацию расширения=aUnRegisterAssigned",
                           "Помощь|Справка=aManual",
                           "Помощь|О программе=N15",
                       }));
}

TEST_F(WindowStart, AboutBoxAndClose)
{
    Tfrm_tax_rates window(settings(), facts());
    window.show();
    // The About box is shown as an "about" prompt whose text begins with the program's name and
    // version 1.0.
    child<QAction>(window, "N15").trigger();
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "about");
    EXPECT_TRUE(shown[0].text.startsWith("Расчет по ст.ст. 198, 199 УК РФ 1.0\n"));
    EXPECT_FALSE(window.windowIcon().isNull());

    // Close hides the window without a prompt, since nothing has changed.
    child<QAction>(window, "aClose").trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(prompts_->shown.empty()) << "closing asks nothing";
}

TEST_F(WindowStart, F1OpensTheManual)
{
    Tfrm_tax_rates window(settings(), facts());
    window.show();
    QString page;
    // The script reads the manual dialog's text and rejects the dialog, so the test can check the
    // headings it contains.
    prompts_->dialog_scripts.push_back([&page](QDialog& dialog) {
        page = child<QTextBrowser>(dialog, "tbManual").toPlainText();
        return int(QDialog::Rejected);
    });
    // A key sent to the window handle needs the window active, so the test waits for activation
    // first.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.windowHandle(), Qt::Key_F1);
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "dialog");
    for (const char* heading :
         {"Таблицы дела", "Как проводится анализ", "Редакции закона и ст. 10 УК РФ",
          "Правовая оценка и освобождение при уплате", "Клавиши", "Где хранятся документы и настройки"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(heading))) << heading;
}

namespace {

// Throws on the first User event and accepts later ones. Any other event goes to QObject::event.
class throwing_object : public QObject {
public:
    int events = 0;
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (++events == 1)
            throw std::runtime_error("Ошибка при регистрации расширения: отказано в доступе");
        return true;
    }
};

class TopLevelErrors : public ui_test {};

} // namespace

TEST_F(TopLevelErrors, AFailureIsShownAndTheProgramGoesOn)
{
    throwing_object target;
    QEvent first(QEvent::User);
    // The exception does not escape sendEvent. It ends as one error prompt carrying the
    // exception's message, and the event counts as unhandled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &first));
    const auto shown = prompts_->take_shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "error");
    EXPECT_EQ(shown[0].text, "Ошибка при регистрации расширения: отказано в доступе");

    QEvent second(QEvent::User);
    // The same object handles the next event normally, with no prompt.
    EXPECT_TRUE(QCoreApplication::sendEvent(&target, &second));
    EXPECT_EQ(target.events, 2);
    EXPECT_TRUE(prompts_->shown.empty());

    // A command behind a button: the click ends, the button stays usable.
    QPushButton button("+");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        // run_command turns the first click's exception into an error prompt. The second click
        // runs normally, so both clicks count.
        run_command([&clicks] {
            if (++clicks == 1)
                throw std::invalid_argument("Не удалось выполнить команду");
        });
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    const auto after_click = prompts_->take_shown();
    ASSERT_EQ(after_click.size(), 1u);
    EXPECT_EQ(after_click[0].text, "Не удалось выполнить команду");
    // The click that threw does not leave the button pressed.
    EXPECT_FALSE(button.isDown());
}

TEST_F(WindowStart, EditionSelectorSetsTheThresholdsAndTheCase)
{
    Tfrm_tax_rates window(settings(), facts());
    auto& editions = child<QComboBox>(window, "cbxEdition");
    QStringList captions;
    for (int k = 0; k < editions.count(); ++k)
        captions << editions.itemText(k);
    EXPECT_EQ(captions, QStringList({"с 01.01.2010 (383-ФЗ)", "с 15.07.2016 (325-ФЗ)", "с 10.08.2017 (250-ФЗ)",
                                     "с 12.04.2020 (73-ФЗ)", "с 17.04.2024 (79-ФЗ)"}));
    // A new case starts under the edition in force on facts()'s day, the last of the five.
    EXPECT_EQ(editions.currentIndex(), 4) << "a new case: the edition in force today";

    // Setting an edition, then a category, sets all six labels and the "при условии" line. For the
    // 2020 and 2024 editions the percent thresholds show "не применяется".
    const struct {
        int edition_index;
        int category;
        QStringList labels;
        QString provided;
    } cases[] = {
        {1,
         1,
         {"5000000,00 руб", "25%", "15000000,00 руб", "15000000,00 руб", "50%", "45000000,00 руб"},
         "при условии:"},
        {3,
         0,
         {"2700000,00 руб", "не применяется", "не применяется", "13500000,00 руб", "не применяется", "не применяется"},
         "при условии: не применяется"},
        {4,
         1,
         {"18750000,00 руб", "не применяется", "не применяется", "56250000,00 руб", "не применяется", "не применяется"},
         "при условии: не применяется"},
        {0, 0, {"600000,00 руб", "10%", "1800000,00 руб", "3000000,00 руб", "20%", "9000000,00 руб"}, "при условии:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition_index);
        editions.setCurrentIndex(c.edition_index);
        child<QComboBox>(window, "cbxTypeSelect").setCurrentIndex(c.category);
        EXPECT_EQ(thresholds(window), c.labels);
        EXPECT_EQ(child<QLabel>(window, "lThresholdText3").text(), c.provided);
    }
    // Changing the edition marks the document changed.
    EXPECT_TRUE(shown_title(window).endsWith("*")) << "a changed edition changes the document";

    // The case is analysed under the chosen edition, and New goes back to today's.
    settings().save_limitations({2, 5, 2, 5});
    // Limitations are saved before the window is built, so this window reads them. Its edition is
    // set to index 3, the 2020 edition, before a row is added and analysed.
    Tfrm_tax_rates analysed(settings(), facts());
    child<QComboBox>(analysed, "cbxEdition").setCurrentIndex(3);
    prompts_->dialog_scripts.push_back(save_year_item("2008", "1"));
    child<QPushButton>(analysed, "bInsDebt").click();
    child<QPushButton>(analysed, "bAnalysis").click();
    EXPECT_TRUE(
        child<QPlainTextEdit>(analysed, "rProtocol")
            .toPlainText()
            .startsWith("Редакция ст.ст. 198, 199 УК РФ: с 12.04.2020 (Федеральный закон от 01.04.2020 № 73-ФЗ)"));
    // The compare dialog holds an editions table and is accepted unchanged.
    prompts_->dialog_scripts.push_back([](QDialog& dialog) {
        EXPECT_NE(dialog.findChild<QTableWidget*>("tblEditions"), nullptr);
        return int(QDialog::Accepted);
    });
    child<QPushButton>(analysed, "bCompare").click();
    // New asks about the unsaved case; discarding it returns the selector to today's edition.
    prompts_->save_answers = {save_answer::discard};
    child<QAction>(analysed, "aCreateNewItems").trigger();
    EXPECT_EQ(child<QComboBox>(analysed, "cbxEdition").currentIndex(), 4);
    prompts_->take_shown();

    // Before the first edition a new case starts under the default one.
    auto in_2009 = facts();
    in_2009.today = QDate(2009, 12, 31);
    Tfrm_tax_rates early(settings(), in_2009);
    // On a day before the first edition, the selected edition's data is still 2010.
    EXPECT_EQ(child<QComboBox>(early, "cbxEdition").currentData().toInt(), 2010);
}
