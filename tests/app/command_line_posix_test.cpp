#include "app/command_line.h"
#include "app/kvl_document.h"
#include "support/app/case_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

// A pipe as the report's file is written into, not replaced by a file of the
// same name: that is how `--html /dev/stderr` or a FIFO behave.
TEST(CommandLinePosix, WritesTheReportIntoAPipe)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("дело.kvl"));
    write_kvl_document(input, {case_of(0, {{2007, 100000}, {2008, 100000}}, {{2007, 1000000}})}, QStringLiteral(","));
    const QString pipe = folder.filePath(QStringLiteral("отчет.fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // A reader that can be stopped should the pipe never be written.
    QProcess reader;
    reader.start(QStringLiteral("cat"), {pipe});
    ASSERT_TRUE(reader.waitForStarted());

    command_line_environment environment;
    environment.stored_limitations = [] { return periods(2, 5, 0, 0); };
    environment.facts.locale = QLocale(QLocale::Russian, QLocale::Russia);
    environment.facts.today = QDate(2026, 12, 13);
    QString out;
    QString err;
    QTextStream out_stream(&out);
    QTextStream err_stream(&err);
    const int status = run_command_line({input, QStringLiteral("--html"), pipe}, out_stream, err_stream, environment);

    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile()) << "the pipe was replaced";
    if (!reader.waitForFinished(10000))
        reader.kill();
    reader.waitForFinished();
    EXPECT_EQ(status, 0) << err.toStdString();
    const QByteArray page = reader.readAllStandardOutput();
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>")) << page.left(200).toStdString();
    EXPECT_TRUE(page.endsWith("</html>\n"));
    EXPECT_TRUE(page.contains("Сумма признается как"));
}

// In a folder everyone writes to (sticky, as /tmp), another user's symlink is
// not written through, whether it leads to a file or to a device. Only root
// can give a link to another user.
TEST(CommandLinePosix, TheReportIsNotWrittenThroughAnotherUsersLinkInASharedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a symlink of another user";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString input = folder.filePath(QStringLiteral("дело.kvl"));
    write_kvl_document(input, {case_of(0, {{2007, 100000}, {2008, 100000}}, {{2007, 1000000}})}, QStringLiteral(","));
    const QString shared = folder.filePath(QStringLiteral("общая"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), 4321, 4321), 0);
    const QString victim = folder.filePath(QStringLiteral("чужой.html"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    command_line_environment environment;
    environment.stored_limitations = [] { return periods(2, 5, 0, 0); };
    environment.facts.locale = QLocale(QLocale::Russian, QLocale::Russia);
    environment.facts.today = QDate(2026, 12, 13);
    for (const QString& target : {victim, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(target.toStdString());
        const QString link = shared + QStringLiteral("/отчет.html");
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 1234, 1234), 0);
        QString out;
        QString err;
        QTextStream out_stream(&out);
        QTextStream err_stream(&err);
        EXPECT_EQ(run_command_line({input, QStringLiteral("--html"), link}, out_stream, err_stream, environment), 2);
        EXPECT_TRUE(err.contains(QStringLiteral("символическая ссылка другого пользователя в общей папке")))
            << err.toStdString();
    }
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
}
