// File access where only POSIX systems can make the fault: a file size limit
// in place of a full disk, FIFOs and devices where a file is expected.
#include "fileio/file_access.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
}

// The message of the failure `action` throws; empty when it succeeds.
template <class Action>
std::string failure_of(const Action& action)
{
    try {
        action();
    } catch (const file_access_error& error) {
        return error.what();
    }
    return {};
}

// A file size limit stands in for a full disk; unlike permissions it also
// stops root.
TEST(file_access_posix, a_full_disk_keeps_the_old_file)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Отчёт.kvl"));
    write_file_atomically(path, "old");

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 200;
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = failure_of([&] { write_file_atomically(path, QByteArray(1000, 'x')); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);

    EXPECT_EQ(message.rfind("Не удалось записать файл «" + QDir::toNativeSeparators(path).toStdString() +
                                "»: ошибка записи на диск",
                            0),
              0u)
        << message;
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Отчёт.kvl")});
}

// A FIFO would block the read for ever and /dev/zero would never end: both
// are refused before they are opened, through a symlink too. A symlink to a
// regular file is read.
TEST(file_access_posix, reads_only_regular_files)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString fifo = temp.filePath(QStringLiteral("канал.kvl"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero_link = temp.filePath(QStringLiteral("ноль.kvl"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero_link));
    for (const QString& path : {fifo, zero_link, QStringLiteral("/dev/zero")}) {
        EXPECT_EQ(failure_of([&] { read_regular_file(path, 1024); }),
                  "Не удалось прочитать файл «" + path.toStdString() +
                      "»: это не обычный файл, а устройство, канал или сокет");
    }

    const QString document = temp.filePath(QStringLiteral("документ.kvl"));
    write_file_atomically(document, "content");
    const QString document_link = temp.filePath(QStringLiteral("ссылка.kvl"));
    ASSERT_TRUE(QFile::link(document, document_link));
    EXPECT_EQ(read_regular_file(document_link, 1024), "content");
}

TEST(file_access_posix, a_folder_without_the_right_to_write_is_named)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString locked = temp.filePath(QStringLiteral("закрытая"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "permissions do not stop this user";
    const std::string message = failure_of([&] { write_file_atomically(locked + "/документ.kvl", "new"); });
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_NE(message.find("нет прав на запись в папку «" + locked.toStdString() + "»"), std::string::npos) << message;
}

// A name in CP1251 cannot be decoded: the message says so instead of "not found".
TEST(file_access_posix, a_name_not_in_utf8_is_named_as_such)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray folder = QFile::encodeName(temp.path());
    const QByteArray cp1251_name = folder + "/\xce\xf2\xf7\xe5\xf2.kvl"; // "Отчет" in CP1251
    FILE* file = std::fopen(cp1251_name.constData(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const QString decoded = QFile::decodeName(cp1251_name);
    const std::string message = failure_of([&] { read_regular_file(decoded, 1024); });
    EXPECT_NE(message.find("имя файла не в кодировке UTF-8"), std::string::npos) << message;
}

// A replaced file keeps its permissions; a new one gets the usual ones, as
// any new file of the user.
TEST(file_access_posix, permissions_are_those_of_the_replaced_or_of_a_new_file)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString kept = temp.filePath(QStringLiteral("свой.kvl"));
    write_file_atomically(kept, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0640), 0);
    write_file_atomically(kept, "new");
    const QString fresh = temp.filePath(QStringLiteral("новый.kvl"));
    write_file_atomically(fresh, "new");

    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat kept_state {};
    struct stat fresh_state {};
    ASSERT_EQ(::stat(QFile::encodeName(kept).constData(), &kept_state), 0);
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &fresh_state), 0);
    EXPECT_EQ(kept_state.st_mode & 0777, 0640u);
    EXPECT_EQ(fresh_state.st_mode & 0777, 0666u & ~mask);
}

// A symlink to a missing folder: the message names that folder, not the
// right to write.
TEST(file_access_posix, a_dangling_symlink_names_the_missing_folder)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString missing = temp.filePath(QStringLiteral("убрана"));
    const QString link = temp.filePath(QStringLiteral("настройки.ini"));
    ASSERT_TRUE(QFile::link(missing + "/настройки.ini", link));
    const std::string message = failure_of([&] { write_file_atomically(link, "new"); });
    EXPECT_NE(message.find("папка «" + missing.toStdString() + "» не найдена"), std::string::npos) << message;
}

// In a folder everyone writes to (sticky, as /tmp) a symlink of another user
// is not written through; the user's own link, or one of the folder's owner,
// is. Only root can give a link to another user.
TEST(file_access_posix, another_users_symlink_in_a_shared_folder_is_refused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a symlink of another user";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString shared = temp.filePath(QStringLiteral("общая"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 4321, 4321), 0);
    const QString target = temp.filePath(QStringLiteral("чужой.kvl"));
    write_file_atomically(target, "old");

    struct owner_case {
        uid_t owner;
        bool refused;
    };
    for (const auto [owner, refused] : {owner_case{1234, true}, owner_case{4321, false}, owner_case{0, false}}) {
        const QString link = shared + QStringLiteral("/ссылка-%1.kvl").arg(owner);
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), owner, owner), 0);
        const std::string message = failure_of([&] { write_file_atomically(link, "new"); });
        EXPECT_EQ(contents(target), refused ? "old" : "new") << owner;
        if (refused)
            EXPECT_NE(
                message.find("символическая ссылка другого пользователя в общей папке «" + shared.toStdString() + "»"),
                std::string::npos)
                << message;
        else
            EXPECT_EQ(message, "") << owner;
        write_file_atomically(target, "old");
    }
}

} // namespace
