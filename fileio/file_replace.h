// What replacing a file needs from the system, one source file per system.
#pragma once

#include <QFile>
#include <QString>

// Opens `file` for writing as a new file in `folder` that has no name yet,
// where the system can make one (Linux): a program killed while writing it
// leaves nothing behind. False where it cannot, the file left closed.
bool open_unnamed_file(QFile& file, const QString& folder);

// Gives the file opened by open_unnamed_file() the path `name`.
bool name_unnamed_file(QFile& file, const QString& name);

// Writes the file's content through to the disk.
bool sync_to_disk(QFile& file);

// Moves `from` over `to` in one step, replacing it.
bool move_over(const QString& from, const QString& to);

// Whether `path` is a symlink of another user in a folder that everyone may
// write to and where only owners may remove (sticky, as /tmp), owned by
// neither the user nor the folder's owner: a link anyone could have put there.
bool is_foreign_symlink_in_shared_folder(const QString& path);
