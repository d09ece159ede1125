#include "fileio/file_replace.h"

#include <QDir>

#include <io.h>
#include <windows.h>

// Every new file has a name on Windows.
bool open_unnamed_file(QFile&, const QString&) { return false; }
bool name_unnamed_file(QFile&, const QString&) { return false; }

bool sync_to_disk(QFile& file)
{
    return FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()))) != 0;
}

bool move_over(const QString& from, const QString& to)
{
    return MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                       reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Windows has no sticky folders: whose a link is decides nothing there.
bool is_foreign_symlink_in_shared_folder(const QString&) { return false; }
