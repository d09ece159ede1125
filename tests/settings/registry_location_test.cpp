// Where the program keeps its settings without a system registry, and that
// the file type registration no longer goes there.
#include "settings/file_type_registrar_xdg.h"
#include "settings/platform_registry.h"
#include "settings/registry/registry_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
}

TEST(registry_file_location, is_in_the_users_config_folder)
{
    // The test's main points the config and data folders at temporary ones.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(config.isEmpty());
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(default_registry_file(), config + QStringLiteral("/Korvalen/registry.reg"));

    const auto controller = make_platform_register_controller();
    controller->save_limitations({0, 0, 2, 4});
    controller->register_extension(".kvl");
    EXPECT_TRUE(contents(default_registry_file()).contains("\"CompanyVeryLargeSize\"=\"4\""));
    // The file type goes to the desktop, with the running program's own path.
    EXPECT_FALSE(contents(default_registry_file()).contains("HKEY_CLASSES_ROOT"))
        << contents(default_registry_file()).constData();
    const QString exec = QStringLiteral("Exec=") + xdg_exec_line(QCoreApplication::applicationFilePath());
    EXPECT_TRUE(contents(data + QStringLiteral("/applications/ru.velmaris.Velmaris.desktop")).contains(exec.toUtf8()));

    controller->unregister_extension(".kvl");
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/applications/ru.velmaris.Velmaris.desktop")));
}

} // namespace
