// The settings file as something other than a regular file: a FIFO or a link
// to a device is refused before it is opened, so reading never blocks or
// grows without end.
#include "settings/platform_registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

// Each kind of special entry is built in its own fresh temporary folder, so nothing one kind
// leaves behind can affect the next.
TEST(registry_file_special, a_fifo_or_a_device_is_refused_at_once_and_left_alone)
{
    // Each pair holds a trace label and a function that creates that kind of entry at the given
    // path and reports whether it worked. Reading the FIFO with no writer would block, and reading
    // the link to /dev/zero would never reach an end.
    const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> kinds = {
        {"fifo", [](const QString& file) { return mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }},
        {"link to /dev/zero", [](const QString& file) { return QFile::link(QStringLiteral("/dev/zero"), file); }},
    };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("registry.reg"));
        // If the entry can't be created, the case stops here instead of silently testing an
        // ordinary missing file.
        ASSERT_TRUE(make(file));
        const auto controller = make_file_register_controller(file, "velmaris");
        QElapsedTimer clock;
        clock.start();
        // Loading runs first and saving second, both against the same entry. Saving must also be
        // refused before the path is opened, because the entry is checked again afterwards.
        for (const bool saving : {false, true}) {
            try {
                if (saving)
                    controller->save_limitations({1, 2, 3, 4});
                else
                    controller->load_limitations();
                FAIL() << "no error";
            } catch (const registry_error& error) {
                // For a load the message must begin with this text. For a save it must come right
                // after the save prefix, so the expected position is that prefix's length in
                // bytes.
                EXPECT_EQ(std::string(error.what())
                              .find("Не удалось прочитать файл «" + QDir::toNativeSeparators(file).toStdString() +
                                    "»: это не обычный файл, а устройство, канал или сокет"),
                          saving ? std::string("Ошибка регистрации сроков давности: ").size() : 0u)
                    << error.what();
            }
        }
        // Two seconds is far more than a refusal needs. A blocked FIFO open or an endless device
        // read would overrun it.
        EXPECT_LT(clock.elapsed(), 2000);
        const QFileInfo info(file);
        // A link still reports isSymLink and a FIFO is not a regular file. Either result shows the
        // entry was not replaced by a regular file.
        EXPECT_TRUE(info.isSymLink() || !info.isFile()) << "still the same entry";
        // System is included so that the FIFO gets listed. Exactly one name means no temporary or
        // backup file was left beside it.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"registry.reg"});
    }
}

// A settings file linked to a folder since removed: saving names that folder.
TEST(registry_file_special, a_link_to_a_missing_folder_names_the_folder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("убрана"));
    const QString file = folder.filePath(QStringLiteral("registry.reg"));
    // The link points into a folder that was never created, so it dangles from the start.
    ASSERT_TRUE(QFile::link(missing + QStringLiteral("/registry.reg"), file));
    const auto controller = make_file_register_controller(file, "velmaris");
    try {
        // Saving follows the link, and the error must name the missing folder itself rather than
        // the link.
        controller->save_limitations({1, 2, 3, 4});
        FAIL() << "no error";
    } catch (const registry_error& error) {
        EXPECT_NE(std::string(error.what())
                      .find("папка «" + QDir::toNativeSeparators(missing).toStdString() + "» не найдена"),
                  std::string::npos)
            << error.what();
    }
    // The failed save must not create the missing folder while it works.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
