// What a failed write says: the real cause, in the user's words.
#include "fileio/file_access.h"

#include "support/app/file_names.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

std::string reason_of_write(const QString& path)
{
    try {
        write_file_atomically(path, "new");
    } catch (const file_access_error& error) {
        return error.reason().toStdString();
    }
    return {};
}

TEST(file_access, a_failed_write_names_its_cause_and_keeps_the_old_file)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.path();

    // 251 Cyrillic letters are 502 bytes: more than any file system takes.
    EXPECT_EQ(reason_of_write(folder + '/' + QString(251, QChar(u'ж')) + ".kvl"), "имя файла слишком длинное");
    EXPECT_EQ(reason_of_write(folder + "/нет/документ.kvl"),
              "папка «" + QDir::toNativeSeparators(folder + "/нет").toStdString() + "» не найдена");

    const QString read_only = folder + "/только чтение.kvl";
    write_file_atomically(read_only, "old");
    ASSERT_TRUE(QFile::setPermissions(read_only, QFile::ReadOwner | QFile::ReadUser));
    if (QFileInfo(read_only).isWritable())
        GTEST_SKIP() << "permissions do not stop this user";
    EXPECT_EQ(reason_of_write(read_only), "файл только для чтения");
    QFile in(read_only);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "old");
    in.close();
    QFile::setPermissions(read_only, QFile::ReadOwner | QFile::WriteOwner);
}

// A name of 250 bytes leaves no room for a suffix to the temporary file's
// name: it is replaced all the same, and nothing is left beside it.
TEST(file_access, a_name_of_nearly_the_longest_length_is_replaced)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString name = QString(123, QChar(u'ж')) + ".kvl"; // 246 + 4 bytes
    ASSERT_EQ(name.toUtf8().size(), 250);
    const QString path = temp.filePath(name);
    if (!file_system_takes(path))
        GTEST_SKIP() << "the file system here takes no name of this length";
    for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
        write_file_atomically(path, content);
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), content);
    }
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

} // namespace
