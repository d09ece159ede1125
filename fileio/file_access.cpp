#include "fileio/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

void write_file_atomically(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail_write(path, open_for_writing_failure(path, file.error()));
    // A write cut short (a full disk, a size limit) reports no error; the next
    // one does. A failure without a kind is a write error all the same.
    const auto give_up = [&] {
        const QFileDevice::FileError error =
            file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
        file.cancelWriting();
        fail_write(path, file_error_text(error));
    };
    for (qint64 done = 0; done < content.size();) {
        const qint64 written = file.write(content.constData() + done, content.size() - done);
        if (written <= 0)
            give_up();
        done += written;
    }
    // commit() closes the file, and closing forgets why a write failed: the
    // last bytes are written here, while the reason can still be told.
    if (!file.flush())
        give_up();
    if (!file.commit())
        fail_write(path, open_for_writing_failure(path, file.error() == QFileDevice::NoError ? QFileDevice::RenameError
                                                                                             : file.error()));
}
