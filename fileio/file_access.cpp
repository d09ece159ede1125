#include "fileio/file_access.h"

#include "fileio/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void fail_read(const QString& path, const QString& reason)
{
    throw file_access_error(QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(native(path), reason), reason);
}

[[noreturn]] void fail_write(const QString& path, const QString& reason)
{
    throw file_access_error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(native(path), reason), reason);
}

// The longest file name, in bytes of UTF-8, that the usual file systems take.
constexpr qsizetype longest_file_name = 255;

QString size_text(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return QStringLiteral("%1 МБ").arg(bytes / mebibyte);
    return QStringLiteral("%1 байт").arg(bytes);
}

} // namespace

QString open_for_writing_failure(const QString& path, QFileDevice::FileError error)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("это папка, а не файл");
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("папка «%1» не найдена").arg(native(target.absolutePath()));
    if (target.fileName().toUtf8().size() > longest_file_name)
        return QStringLiteral("имя файла слишком длинное");
    if (target.exists() && !target.isWritable())
        return QStringLiteral("файл только для чтения");
    if (!folder.isWritable())
        return QStringLiteral("нет прав на запись в папку «%1»").arg(native(target.absolutePath()));
    if (error == QFileDevice::OpenError)
        return QStringLiteral("нет прав на запись");
    return file_error_text(error);
}

file_access_error::file_access_error(const QString& message, const QString& reason)
    : std::runtime_error(message.toStdString()), reason_(reason)
{
}

QString file_error_text(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::NoError:
        return QStringLiteral("ошибки нет");
    case QFileDevice::ReadError:
        return QStringLiteral("ошибка чтения с диска");
    case QFileDevice::WriteError:
        return QStringLiteral("ошибка записи на диск");
    case QFileDevice::FatalError:
        return QStringLiteral("неустранимая ошибка файловой системы");
    case QFileDevice::ResourceError:
        return QStringLiteral("на диске не хватает места или системе не хватает памяти");
    case QFileDevice::OpenError:
        return QStringLiteral("файл не удаётся открыть");
    case QFileDevice::AbortError:
        return QStringLiteral("операция прервана");
    case QFileDevice::TimeOutError:
        return QStringLiteral("истекло время ожидания");
    case QFileDevice::RemoveError:
        return QStringLiteral("файл не удаётся удалить");
    case QFileDevice::RenameError:
        return QStringLiteral("файл не удаётся заменить новым");
    case QFileDevice::PositionError:
        return QStringLiteral("ошибка перехода к позиции в файле");
    case QFileDevice::ResizeError:
        return QStringLiteral("размер файла не удаётся изменить");
    case QFileDevice::PermissionsError:
        return QStringLiteral("права доступа к файлу не удаётся изменить");
    case QFileDevice::CopyError:
        return QStringLiteral("файл не удаётся скопировать");
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("неизвестная ошибка файловой системы");
}

QByteArray read_regular_file(const QString& path, qint64 max_size)
{
    // Symlinks are followed: a link to a regular file is fine, a link to a
    // device is not.
    const QFileInfo info(path);
    // A name in another encoding (an old CP1251 archive) reaches the program
    // with its undecodable bytes replaced, and so names no file.
    if (!info.exists() && path.contains(QChar::ReplacementCharacter))
        fail_read(path, QStringLiteral("имя файла не в кодировке UTF-8; переименуйте файл"));
    if (!info.exists())
        fail_read(path, QStringLiteral("файл не найден"));
    if (info.isDir())
        fail_read(path, QStringLiteral("это папка, а не файл"));
    if (!info.isFile())
        fail_read(path, QStringLiteral("это не обычный файл, а устройство, канал или сокет"));
    if (info.size() > max_size)
        fail_read(path, QStringLiteral("файл больше допустимых %1").arg(size_text(max_size)));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail_read(path, info.isReadable() ? file_error_text(file.error()) : QStringLiteral("нет доступа к файлу"));
    // The file may have been replaced between the check and the opening.
    if (file.isSequential())
        fail_read(path, QStringLiteral("это не обычный файл, а устройство, канал или сокет"));
    const qint64 size = file.size();
    if (size > max_size)
        fail_read(path, QStringLiteral("файл больше допустимых %1").arg(size_text(max_size)));
    // Never more than the size seen at opening, even if the file grows.
    QByteArray content(static_cast<qsizetype>(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = file.read(content.data() + done, size - done);
        if (got < 0)
            fail_read(path, file_error_text(file.error()));
        if (got == 0)
            break;
        done += got;
    }
    content.truncate(static_cast<qsizetype>(done));
    return content;
}

QString write_target(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth) {
        if (is_foreign_symlink_in_shared_folder(file.filePath()))
            fail_write(path, QStringLiteral("это символическая ссылка другого пользователя в общей папке «%1»; "
                                            "запись по ней небезопасна")
                                 .arg(native(file.absolutePath())));
        file.setFile(file.symLinkTarget());
    }
    return file.filePath();
}

namespace {

// A name beside `target` for the temporary file: the target's own name and
// a suffix while that fits in a name, a short one of its own otherwise.
QString temporary_name(const QFileInfo& target)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int k = 0; k < 6; ++k)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    const QString name = target.fileName() + QLatin1Char('.') + suffix;
    if (name.toUtf8().size() <= longest_file_name)
        return target.absolutePath() + QLatin1Char('/') + name;
    return target.absolutePath() + QStringLiteral("/.velmaris-") + suffix;
}

} // namespace

replacing_file::replacing_file(const QString& path) : path_(path), target_(write_target(path))
{
    const QFileInfo target(target_);
    // Checked here, as the temporary file's name may be short enough to open.
    if (target.isDir() || !QFileInfo(target.absolutePath()).isDir() ||
        target.fileName().toUtf8().size() > longest_file_name || (target.exists() && !target.isWritable()))
        fail(open_for_writing_failure(target_, QFileDevice::OpenError));
    if (open_unnamed_file(temporary_, target.absolutePath()))
        return;
    // New only: never another program's file of the same name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_.setFileName(temporary_name(target));
        if (temporary_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            temporary_name_ = temporary_.fileName();
            return;
        }
        if (!temporary_.exists())
            break;
    }
    fail(open_for_writing_failure(target_, temporary_.error()));
}

replacing_file::~replacing_file()
{
    if (!done_)
        discard();
}

void replacing_file::discard()
{
    temporary_.close();
    if (!temporary_name_.isEmpty())
        QFile::remove(temporary_name_);
    temporary_name_.clear();
    done_ = true;
}

void replacing_file::fail(const QString& reason)
{
    discard();
    fail_write(path_, reason);
}

bool replacing_file::name_temporary()
{
    if (!temporary_name_.isEmpty())
        return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporary_name(QFileInfo(target_));
        if (name_unnamed_file(temporary_, name)) {
            temporary_name_ = name;
            return true;
        }
        if (!QFileInfo::exists(name))
            return false;
    }
    return false;
}

void replacing_file::commit()
{
    // A write cut short (a full disk, a size limit) may report no error; the
    // next one does. A failure without a kind is a write error all the same.
    // Closing forgets why a write failed: the reason is taken before.
    const auto write_failure = [this] {
        return file_error_text(temporary_.error() == QFileDevice::NoError ? QFileDevice::WriteError
                                                                          : temporary_.error());
    };
    if (temporary_.error() != QFileDevice::NoError || !temporary_.flush() || !sync_to_disk(temporary_))
        fail(write_failure());
    if (QFileInfo::exists(target_))
        temporary_.setPermissions(QFile::permissions(target_));
    // Named only now, whole: a program killed from here on leaves at most a
    // whole copy of the new content beside the target.
    if (!name_temporary())
        fail(open_for_writing_failure(target_, QFileDevice::OpenError));
    temporary_.close();
    if (temporary_.error() != QFileDevice::NoError)
        fail(write_failure());
    if (!move_over(temporary_name_, target_))
        fail(open_for_writing_failure(target_, QFileDevice::RenameError));
    temporary_name_.clear();
    done_ = true;
}

void write_file_atomically(const QString& path, const QByteArray& content)
{
    replacing_file file(path);
    for (qint64 done = 0; done < content.size();) {
        const qint64 written = file.device().write(content.constData() + done, content.size() - done);
        if (written <= 0)
            break; // commit() tells why
        done += written;
    }
    file.commit();
}
