#include "app/kvl_document.h"
#include "core/year_list.h"
#include "settings/platform_registry.h"
#include "support/app/case_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <exception>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int debt_count = 25000;

kvl_document large_document(int version)
{
    TItemsYear debts;
    debts.reserve(debt_count);
    for (int k = 0; k < debt_count; ++k)
        debts.push_back(
            std::make_shared<year_item_class>(static_cast<std::uint16_t>(1990 + k % 60000), 100000.25 + version));
    return document_of(0, QStringLiteral("Версия %1").arg(version), debts,
                       {std::make_shared<year_item_class>(2000, 1000000)});
}

// Saves both files over and over until it is killed; tells `ready` when
// the saving begins.
[[noreturn]] void save_forever(const kvl_document (&versions)[2], const QString& document, const QString& settings_file,
                               int ready)
{
    try {
        const auto settings = make_file_register_controller(settings_file, "velmaris-test");
        if (write(ready, "r", 1) != 1)
            _exit(1);
        for (int k = 0;; ++k) {
            write_kvl_document(document, versions[k % 2], QStringLiteral(","));
            settings->save_limitations({2 + k % 2, 5 + k % 2, 4 + k % 2, 7 + k % 2});
        }
    } catch (const std::exception&) {
        _exit(1);
    }
}

void expect_whole_document(const QString& path)
{
    const auto read = read_kvl_document(path, QStringLiteral(","));
    EXPECT_EQ(read.content.debts->get_count(), debt_count);
    EXPECT_TRUE(read.content.name == QStringLiteral("Версия 0") || read.content.name == QStringLiteral("Версия 1"))
        << read.content.name.toStdString();
}

void expect_whole_settings(const QString& path)
{
    const auto periods = make_file_register_controller(path, "velmaris-test")->load_limitations();
    EXPECT_TRUE(periods.member_large == 2 || periods.member_large == 3);
    EXPECT_EQ(periods.member_very_large - 5, periods.member_large - 2) << "one saved set";
}

} // namespace

// SIGKILL at any moment of a save leaves the previous file whole or the new
// one, and never a torn file. Qt writes into a file without a name and names
// it only once it is complete, just before it takes the old file's place: a
// kill in that instant leaves the name behind, a whole copy of the new one.
TEST(KilledSave, LeavesThePreviousFilesWholeAndNoTemporaryFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString document = folder.filePath(QStringLiteral("дело.kvl"));
    const QString settings_file = folder.filePath(QStringLiteral("registry.reg"));
    const kvl_document versions[] = {large_document(0), large_document(1)};
    write_kvl_document(document, versions[0], QStringLiteral(","));
    make_file_register_controller(settings_file, "velmaris-test")->save_limitations({2, 5, 4, 7});
    // The settings lock of a killed saver (and the locks taken to remove a
    // stale one: "registry.reg.lock.rmlock", ...) may stay behind: locks,
    // not copies of a file.
    const auto left_alone = [](const QString& name) {
        return name == QStringLiteral("дело.kvl") || name == QStringLiteral("registry.reg") ||
               name.startsWith(QStringLiteral("registry.reg.lock"));
    };

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Up to about two rounds of saves.
    std::uniform_int_distribution<int> moment_us(0, 150000);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            save_forever(versions, document, settings_file, ready[1]);
        }
        close(ready[1]);
        char signal = 0;
        const bool began = read(ready[0], &signal, 1) == 1;
        close(ready[0]);
        if (began)
            std::this_thread::sleep_for(std::chrono::microseconds(moment_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with status " << WEXITSTATUS(status);

        expect_whole_document(document);
        expect_whole_settings(settings_file);

        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : left) {
            SCOPED_TRACE("left behind: " + name.toStdString());
            if (name.startsWith(QStringLiteral("дело.kvl.")))
                expect_whole_document(folder.filePath(name));
            else if (name.startsWith(QStringLiteral("registry.reg.")) &&
                     !name.startsWith(QStringLiteral("registry.reg.lock")))
                expect_whole_settings(folder.filePath(name));
            else
                EXPECT_TRUE(left_alone(name));
        }
    }
}
