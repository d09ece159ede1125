// The text store in a file, as several copies of the program share it.
#include "settings/file_type_registrar_registry.h"
#include "settings/platform_registry.h"
#include "settings/registry/registry_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace {

// A marker takes the place of an unreadable file, so a comparison fails visibly instead of
// matching empty contents.
QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
}

void put(const QString& file, const QByteArray& data)
{
    // QIODevice::WriteOnly truncates an existing file, so the data replaces the old contents
    // entirely. A failed open ends only this helper, not the calling test.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
}

QByteArray fixture(const char* name)
{
    // The data folder comes from a compile-time definition.
    QFile in(QStringLiteral(VELMARIS_TEST_DATA "/settings/") + QString::fromLatin1(name));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing fixture)");
}

// Large and very large period of the individual, then of the organisation.
std::vector<int> periods(const register_controller_class& controller)
{
    const auto stored = controller.load_limitations();
    return {stored.member_large, stored.member_very_large, stored.company_large, stored.company_very_large};
}

// Every entry below `folder` with its size and time of change: what a read
// must leave as it was.
std::map<QString, QString> snapshot(const QString& folder)
{
    // Each entry maps its path to "size mtime-in-ms". Hidden and system entries are included, so a
    // lock or temporary file left behind by a read would show; a symlink's size is recorded as 0.
    std::map<QString, QString> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries[info.filePath()] = QStringLiteral("%1 %2")
                                       .arg(info.isSymLink() ? 0 : info.size())
                                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return entries;
}

class registry_file : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // QTemporaryDir deletes the folder and everything in it when the fixture ends.
    QTemporaryDir folder_;
    // In a folder that does not exist yet: the store makes it.
    QString file_ = folder_.filePath(QStringLiteral("config/Korvalen/registry.reg"));
};

TEST_F(registry_file, keeps_the_settings_readable_in_the_file)
{
    const auto controller = make_file_register_controller(file_, "/opt/Velmaris/velmaris");
    // Making the controller writes nothing; the file first appears with the save below.
    EXPECT_FALSE(QFile::exists(file_));
    controller->save_limitations({5, 10, 0, 0});
    controller->register_extension(".kvl");

    const QByteArray text = contents(file_);
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n")) << text.constData();
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Korvalen\\Limitation]\n"
                              "\"MemberLargeSize\"=\"5\"\n"
                              "\"MemberVeryLargeSize\"=\"10\"\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("[HKEY_CLASSES_ROOT\\Korvalen]\n"
                              "@=\"Velmaris - расчет по ст.ст. 198, 199 УК РФ\"\n"))
        << text.constData();
    // Quotes inside a value are written as \", so the quoted command appears escaped in the file.
    EXPECT_TRUE(text.contains("@=\"\\\"/opt/Velmaris/velmaris\\\" \\\"%1\\\"\"\n")) << text.constData();
    // The lock file is gone after each save.
    EXPECT_FALSE(QFile::exists(file_ + QStringLiteral(".lock")));

    // A fresh store object on the same file reads it back.
    const auto again = make_file_register_controller(file_, "/opt/Velmaris/velmaris");
    EXPECT_EQ(again->load_limitations().member_very_large, 10);
}

TEST_F(registry_file, two_stores_on_one_file_keep_each_others_writes)
{
    // Two providers on one file stand for two copies of the program.
    const auto first = make_file_registry_provider(file_);
    const auto second = make_file_registry_provider(file_);
    auto a = first->open(registry_root_key::current_user);
    auto b = second->open(registry_root_key::current_user);
    ASSERT_TRUE(a->open_key("Software\\Korvalen\\Limitation", true));
    ASSERT_TRUE(b->open_key("Software\\Korvalen\\Limitation", true));
    for (int i = 0; i < 3; ++i) {
        a->write_string("A" + std::to_string(i), "a");
        b->write_string("B" + std::to_string(i), "b");
    }
    // The strictly alternating order shows that each write builds on the file as the other store
    // last left it, and not on its own earlier view of it.
    EXPECT_EQ(a->get_value_names(), (std::vector<std::string>{"A0", "B0", "A1", "B1", "A2", "B2"}));
}

TEST_F(registry_file, copies_writing_at_once_lose_nothing)
{
    std::vector<std::unique_ptr<QProcess>> copies;
    for (const char* prefix : {"x", "y", "z"}) {
        copies.push_back(std::make_unique<QProcess>());
        // Three copies each add 40 values under their own prefix at the same time; 3 × 40 = 120
        // values must all be present at the end.
        copies.back()->start(QStringLiteral(REGISTRY_PROBE), {file_, QStringLiteral("fill"), prefix, "40"});
    }
    for (const auto& copy : copies) {
        ASSERT_TRUE(copy->waitForFinished(60000));
        EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().constData();
    }
    auto access = make_file_registry_provider(file_)->open(registry_root_key::current_user);
    ASSERT_TRUE(access->open_key("Software\\Korvalen\\Fill", false));
    EXPECT_EQ(access->get_value_names().size(), 120u);
    // The value named by prefix and index holds the index as text, so y39 holds "39".
    EXPECT_EQ(access->read_string("y39"), "39");
}

TEST_F(registry_file, a_save_in_one_process_reads_back_in_another)
{
    QProcess probe;
    // The numbers are the individual's large and very large period, then the organisation's.
    probe.start(QStringLiteral(REGISTRY_PROBE), {file_, "save", "3", "6", "-2", "15"});
    ASSERT_TRUE(probe.waitForFinished(60000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();

    const auto controller = make_file_register_controller(file_, "velmaris");
    const auto stored = controller->load_limitations();
    EXPECT_EQ(stored.member_very_large, 6);
    EXPECT_EQ(stored.company_large, -2);

    controller->save_limitations({3, 6, 4, 8});
    // With "expect", the probe's exit code reports whether it reads back the given four values, so
    // the exit code of 0 below is the check.
    probe.start(QStringLiteral(REGISTRY_PROBE), {file_, "expect", "3", "6", "4", "8"});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
}

TEST_F(registry_file, a_broken_file_is_reported_and_never_overwritten)
{
    const QByteArray broken = fixture("UnclosedQuote.reg");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file_).absolutePath()));
    put(file_, broken);
    const auto controller = make_file_register_controller(file_, "velmaris");
    // The message names the file with native separators and the line where parsing stopped.
    const std::string message =
        "Ошибка в файле «" + QDir::toNativeSeparators(file_).toStdString() + "», строка 4: не закрыта кавычка";

    try {
        controller->load_limitations();
        FAIL() << "loaded";
    } catch (const registry_damaged_error& error) {
        EXPECT_EQ(error.what(), message);
        EXPECT_EQ(error.store(), QDir::toNativeSeparators(file_).toStdString());
    }
    try {
        controller->save_limitations({1, 2, 3, 4});
        FAIL() << "saved";
    } catch (const registry_damaged_error& error) {
        // Saving gives the same message under the prefix of the save operation.
        EXPECT_EQ(error.what(), "Ошибка регистрации сроков давности: " + message);
    }
    EXPECT_THROW(controller->register_extension(".kvl"), registry_error);
    EXPECT_THROW(controller->unregister_extension(".kvl"), registry_error);
    // After all four failed operations, the broken file must be byte for byte what was put there.
    EXPECT_EQ(contents(file_), broken);
}

TEST_F(registry_file, a_damaged_file_is_set_aside_under_a_free_name_and_the_periods_stored_afresh)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file_).absolutePath()));
    const auto controller = make_file_register_controller(file_, "velmaris");
    // Nothing to set aside: no file, then a good one.
    EXPECT_EQ(controller->set_aside_damaged_store(), "");
    controller->save_limitations({1, 2, 3, 4});
    EXPECT_EQ(controller->set_aside_damaged_store(), "");
    EXPECT_TRUE(QFile::exists(file_));

    // Damaged twice: the first damaged file stays as it was.
    const std::vector<QByteArray> damaged = {fixture("UnclosedQuote.reg"), "not a registry file\n"};
    // The first set-aside takes the name .damaged; the second, finding that name taken, takes
    // .damaged.2.
    const std::vector<QString> names = {file_ + ".damaged", file_ + ".damaged.2"};
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        put(file_, damaged[i]);
        // The damaged file blocks the save until it is set aside; afterwards the same save
        // succeeds and creates a fresh file.
        EXPECT_THROW(controller->save_limitations({5, 6, 7, 8}), registry_damaged_error);
        EXPECT_EQ(controller->set_aside_damaged_store(), QDir::toNativeSeparators(names[i]).toStdString());
        controller->save_limitations({5, 6, 7, 8});
        EXPECT_EQ(periods(*controller), (std::vector<int>{5, 6, 7, 8}));
    }
    for (std::size_t i = 0; i < damaged.size(); ++i)
        EXPECT_EQ(contents(names[i]), damaged[i]);
    EXPECT_FALSE(QFile::exists(file_ + ".lock"));
}

TEST_F(registry_file, a_write_that_cannot_get_the_lock_leaves_the_file_as_it_was)
{
    const auto controller = make_file_register_controller(file_, "velmaris");
    controller->save_limitations({1, 2, 0, 0});
    const QByteArray before = contents(file_);

    // Another copy of the program holds the lock.
    QLockFile other(file_ + QStringLiteral(".lock"));
    // A timeout of 0 takes the lock without waiting, so this process holds it for the rest of the
    // test.
    ASSERT_TRUE(other.tryLock(0));
    QElapsedTimer clock;
    clock.start();
    try {
        controller->save_limitations({3, 4, 0, 0});
        FAIL() << "saved";
    } catch (const registry_error& error) {
        const std::string file = QDir::toNativeSeparators(file_).toStdString();
        // The message names MemberLargeSize, the first value a save writes, and gives both the
        // store file and its lock file.
        EXPECT_EQ(std::string(error.what()),
                  "Ошибка регистрации сроков давности: Не удалось записать значение «MemberLargeSize»: Файл «" + file +
                      "» занят другой копией программы (файл блокировки «" + file + ".lock»)");
    }
    // The save gives up within 2 seconds instead of waiting for the lock.
    EXPECT_LT(clock.elapsed(), 2000);
    // Reading needs no lock.
    EXPECT_EQ(controller->load_limitations().member_large, 1);
    EXPECT_EQ(contents(file_), before);

    // A live copy's lock is never taken over, however old (a copy stopped,
    // swapped out or suspended). Where a held lock file cannot even be opened
    // (Windows), it cannot look old either.
    QFile lock(file_ + QStringLiteral(".lock"));
    // Where the held lock file cannot be opened, the block is skipped.
    if (lock.open(QIODevice::Append)) {
        // The lock file's time is set a minute back; a lock held by a live process must still be
        // refused.
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        lock.close();
        EXPECT_THROW(controller->save_limitations({3, 4, 0, 0}), registry_error);
        EXPECT_EQ(contents(file_), before);
    }
}

// A copy killed while it took the lock leaves a lock file that names no
// owner: a fresh one is honoured, one older than a change could take is not.
TEST_F(registry_file, a_lock_file_naming_no_owner_stops_saves_only_briefly)
{
    const auto controller = make_file_register_controller(file_, "velmaris");
    controller->save_limitations({1, 2, 0, 0});
    QFile lock(file_ + QStringLiteral(".lock"));
    // An empty lock file names no owner.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly)); // empty, as a killed copy leaves it
    lock.close();
    // A fresh ownerless lock is refused, because it may be in the middle of being taken by another
    // copy.
    EXPECT_THROW(controller->save_limitations({3, 4, 0, 0}), registry_error) << "a copy may be taking it right now";

    ASSERT_TRUE(lock.open(QIODevice::Append));
    // The same file, dated 10 seconds back, is taken over: the save below succeeds and takes under
    // 1 second.
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-10), QFileDevice::FileModificationTime));
    lock.close();
    QElapsedTimer clock;
    clock.start();
    controller->save_limitations({3, 4, 0, 0});
    EXPECT_LT(clock.elapsed(), 1000) << "not waited for";
    EXPECT_EQ(periods(*controller), (std::vector<int>{3, 4, 0, 0}));
}

// Eight copies save their own sets at once, again and again, while this one
// reads: every set read is one that a copy saved.
TEST_F(registry_file, concurrent_saves_and_reads_see_whole_sets)
{
    // Every set that may be read is collected here; the defaults count because a read may come
    // before any save.
    std::set<std::vector<int>> saved = {{2, 2, 2, 6}}; // before the first save: today's law
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<QProcess>> copies;
        for (int copy = 1; copy <= 8; ++copy) {
            // base is round × 100 + copy, so round 2, copy 3 saves {203, 213, 223, 233}. All 32
            // sets differ, so a read that mixed values from two saves matches no set.
            const int base = round * 100 + copy;
            saved.insert({base, base + 10, base + 20, base + 30});
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->start(QStringLiteral(REGISTRY_PROBE),
                                 {file_, "save", QString::number(base), QString::number(base + 10),
                                  QString::number(base + 20), QString::number(base + 30), "5"});
        }
        const auto controller = make_file_register_controller(file_, "velmaris");
        const auto all_finished = [&] {
            return std::all_of(copies.begin(), copies.end(),
                               [](const auto& copy) { return copy->state() == QProcess::NotRunning; });
        };
        int reads = 0;
        do {
            // Processing events lets each QProcess notice that its child has finished, since no
            // event loop runs here.
            QCoreApplication::processEvents();
            const auto read = periods(*controller);
            ++reads;
            ASSERT_TRUE(saved.count(read)) << read[0] << " " << read[1] << " " << read[2] << " " << read[3];
            // A pause, as a real copy makes between reads: on Windows a reader
            // that holds the file open all the time keeps it from being
            // replaced for longer than a save waits.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (!all_finished() && reads < 100000);
        for (const auto& copy : copies) {
            // Copies may still be running if the read cap ended the loop, so each is waited for
            // here.
            ASSERT_TRUE(copy->state() == QProcess::NotRunning || copy->waitForFinished(60000));
            EXPECT_EQ(copy->exitCode(), 0) << copy->readAllStandardError().constData();
        }
        // The state after all copies finish must also be one whole saved set.
        EXPECT_TRUE(saved.count(periods(*controller)));
    }
}

struct unreadable_case {
    const char* name;
    // Runs before the snapshot is taken, so the fault itself is part of what must stay unchanged.
    std::function<void(const QString& file)> make; // makes the fault at `file`
    const char* reason;                            // what the message says is wrong
};

void PrintTo(const unreadable_case& value, std::ostream* out) { *out << value.name; }

class registry_file_unreadable : public registry_file, public ::testing::WithParamInterface<unreadable_case> {};

// Each is told at once, naming the file, and nothing is written.
TEST_P(registry_file_unreadable, is_reported_quickly_naming_the_path_and_left_alone)
{
    GetParam().make(file_);
    // This snapshot is compared after both attempts, so anything that a failed load or save
    // creates or touches shows up.
    const auto before = snapshot(folder_.path());
    const auto controller = make_file_register_controller(file_, "velmaris");
    QElapsedTimer clock;
    clock.start();
    for (const bool saving : {false, true}) {
        SCOPED_TRACE(saving ? "save" : "load");
        try {
            if (saving)
                controller->save_limitations({1, 2, 3, 4});
            else
                controller->load_limitations();
            FAIL() << "no error";
        } catch (const registry_error& error) {
            const QString message = QString::fromUtf8(error.what());
            // The folder path is checked, not the file path, because in the first case the folder
            // itself is what is wrong.
            EXPECT_TRUE(message.contains(QDir::toNativeSeparators(QFileInfo(file_).absolutePath()))) << error.what();
            EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().reason))) << error.what();
        }
    }
    // Both attempts together must fail within 2 seconds, so neither waits or retries.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(snapshot(folder_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    cases, registry_file_unreadable,
    ::testing::Values(unreadable_case{"file_where_the_folder_should_be",
                                      [](const QString& file) {
                                          // A plain file is put where the store's folder should
                                          // be, after its parent folder has been made.
                                          const QString folder = QFileInfo(file).absolutePath();
                                          ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
                                          put(folder, "x");
                                      },
                                      "— это файл, а не папка"},
                      unreadable_case{"key_nested_1000_deep",
                                      [](const QString& file) {
                                          ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
                                          put(file, fixture("KeyNested1000Deep.reg"));
                                      },
                                      "строка 3: раздел вложен глубже 32 уровней"},
                      unreadable_case{"larger_than_1_mb",
                                      [](const QString& file) {
                                          ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
                                          QByteArray text = "Windows Registry Editor Version 5.00\n\n";
                                          // The header plus registry_file_max_size characters
                                          // makes the file larger than the limit by the length of
                                          // the header.
                                          text += QByteArray(registry_file_max_size, ';');
                                          put(file, text);
                                      },
                                      "файл больше допустимых 1 МБ"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(registry_file, a_lock_path_that_no_copy_could_hold_is_reported_at_once)
{
    const auto controller = make_file_register_controller(file_, "velmaris");
    controller->save_limitations({1, 2, 3, 4});
    const QByteArray before = contents(file_);
    // A folder at the lock path is something that no copy could lock, so the save fails at once
    // instead of waiting.
    ASSERT_TRUE(QDir().mkpath(file_ + ".lock"));
    QElapsedTimer clock;
    clock.start();
    try {
        controller->save_limitations({5, 6, 7, 8});
        FAIL() << "saved";
    } catch (const registry_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .contains("Файл блокировки «" + QDir::toNativeSeparators(file_) + ".lock» — не обычный файл"))
            << error.what();
    }
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(contents(file_), before);
    // Reading takes no lock.
    EXPECT_EQ(periods(*controller), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(registry_file, reading_never_writes)
{
    const auto controller = make_file_register_controller(file_, "velmaris");
    // Loading with no file gives the defaults and creates nothing, not even the store's folder.
    EXPECT_EQ(periods(*controller), (std::vector<int>{2, 2, 2, 6})) << "today's law";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file_).absolutePath())) << "not even the folder";

    // A store without the key, and one with it: each byte and time stays.
    for (const QByteArray& text :
         {QByteArray("Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.kvl]\n@=\"Korvalen\"\n"),
          fixture("ExportedByRegistryEditorInUtf16.reg")}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file_).absolutePath()));
        put(file_, text);
        const auto before = snapshot(folder_.path());
        controller->load_limitations();
        EXPECT_EQ(snapshot(folder_.path()), before);
    }
}

TEST_F(registry_file, reads_what_the_registry_editor_exported)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file_).absolutePath()));
    put(file_, fixture("ExportedByRegistryEditorInUtf16.reg"));
    const auto controller = make_file_register_controller(file_, "velmaris");
    // The UTF-16 export is read with its values intact.
    EXPECT_EQ(periods(*controller), (std::vector<int>{2, 5, 3, 6}));

    // A save keeps the values and writes the file in our own form.
    controller->save_limitations({2, 5, 3, 7});
    // After the save the file starts with the same header the store writes for new files, and the
    // values read back are the saved ones.
    EXPECT_TRUE(contents(file_).startsWith("Windows Registry Editor Version 5.00\n")) << contents(file_).constData();
    EXPECT_EQ(periods(*controller), (std::vector<int>{2, 5, 3, 7}));
}

} // namespace
