/*
 * POSIX calls behind replacing a file: an unnamed O_TMPFILE file later linked into place through
 * /proc/self/fd, fsync, rename for the move, and lstat and stat to judge a symlink by its owner
 * and folder.
 */
#include "fileio/file_replace.h"

#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool open_unnamed_file(QFile& file, const QString& folder)
{
#ifdef O_TMPFILE
    // The 0666 mode is cut by the umask, giving a new file the usual permissions.
    const int handle = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (handle < 0)
        return false;
    // On success QFile owns the handle; otherwise it is closed below so that it does not leak.
    if (file.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(handle);
#else
    (void)file;
    (void)folder;
#endif
    return false;
}

bool name_unnamed_file(QFile& file, const QString& name)
{
    // AT_SYMLINK_FOLLOW makes linkat link the open file itself rather than the /proc entry.
    const QByteArray handle_path = "/proc/self/fd/" + QByteArray::number(file.handle());
    return ::linkat(AT_FDCWD, handle_path.constData(), AT_FDCWD, QFile::encodeName(name).constData(),
                    AT_SYMLINK_FOLLOW) == 0;
}

bool sync_to_disk(QFile& file) { return ::fsync(file.handle()) == 0; }

bool move_over(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool is_foreign_symlink_in_shared_folder(const QString& path)
{
    struct stat link {};
    if (::lstat(QFile::encodeName(path).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return false;
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}
