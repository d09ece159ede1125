/*
 * Checks two POSIX-only behaviours of the document reader and writer. A save that runs out of room
 * under a lowered file size limit must throw, keep the old bytes and leave no second file. FIFOs
 * and devices must be refused as documents, whether named directly or through a symlink, while a
 * symlink to a real document is followed.
 */
#include "app/kvl_document.h"
#include "core/year_list.h"
#include "year_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>

// A file size limit stands in for a full disk; unlike permissions it also
// stops root.
TEST(KvlDocumentPosix, FullDiskKeepsTheOldFile)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = temp.filePath(QStringLiteral("Отчёт.kvl"));
    write_kvl_document(path, document_of(0, QStringLiteral("old"), {std::make_shared<year_item_class>(2001, 1)}, {}),
                       QStringLiteral(","));
    QFile old_file(path);
    ASSERT_TRUE(old_file.open(QIODevice::ReadOnly));
    const QByteArray before = old_file.readAll();
    old_file.close();

    TItemsYear many;
    for (int k = 0; k < 1000; ++k)
        many.push_back(std::make_shared<year_item_class>(2000 + k % 20, k));

    // The current limits are kept so they can be put back. Only the soft limit is lowered, to 200
    // bytes, far below what a thousand year and sum pairs take, so the save stops part way.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 200;
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring the
    // signal makes the write fail with an error instead, which the saver can turn into its
    // message.
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        write_kvl_document(path, document_of(0, QStringLiteral("new"), many, {}), QStringLiteral(","));
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    // Limit and handler are restored before the checks, so nothing written afterwards, by this
    // test or others, is cut at 200 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);

    // rfind with position 0 is a starts-with test: the message must open with the save failure for
    // this path and the disk write reason.
    EXPECT_EQ(message.rfind("Не удалось сохранить документ «" + QDir::toNativeSeparators(path).toStdString() +
                                "»: ошибка записи на диск",
                            0),
              0u)
        << message;
    ASSERT_TRUE(old_file.open(QIODevice::ReadOnly));
    EXPECT_EQ(old_file.readAll(), before);
    // Only the original name remains in the folder, so no partly written copy was left beside it.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Отчёт.kvl")});
}

// A FIFO would block the read for ever and /dev/zero would never end: both
// are refused before they are opened, through a symlink too. A symlink to a
// document is read.
TEST(KvlDocumentPosix, ReadsOnlyRegularFiles)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString fifo = temp.filePath(QStringLiteral("канал.kvl"));
    // Opening a FIFO for reading blocks until a writer appears, so the reader must refuse it
    // before calling open, or this test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero_link = temp.filePath(QStringLiteral("ноль.kvl"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero_link));
    // /dev/zero is also tried by its own path, so the refusal does not depend on going through a
    // symlink.
    for (const QString& path : {fifo, zero_link, QStringLiteral("/dev/zero")}) {
        try {
            read_kvl_document(path, QStringLiteral(","));
            ADD_FAILURE() << path.toStdString() << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Не удалось открыть документ «" + path.toStdString() +
                                                 "»: это не обычный файл, а устройство, канал или сокет");
        }
    }

    const QString document = temp.filePath(QStringLiteral("документ.kvl"));
    write_kvl_document(document, document_of(1, QStringLiteral("n"), {}, {}), QStringLiteral(","));
    const QString document_link = temp.filePath(QStringLiteral("ссылка.kvl"));
    ASSERT_TRUE(QFile::link(document, document_link));
    // Category 1 is only in the target file, so reading it back proves the link was followed.
    EXPECT_EQ(read_kvl_document(document_link, QStringLiteral(",")).content.category, 1);
}
