// Whole-file reads and writes whose failures speak Russian and name the file:
// the messages come from the error kinds, never from the system's English.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <stdexcept>

// A file that could not be read or written. what() is the whole message,
// naming the file; reason() says only what went wrong, for callers that word
// the first part their own way ("Не удалось сохранить документ «…»: " + reason).
class file_access_error : public std::runtime_error {
public:
    file_access_error(const QString& message, const QString& reason);
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// What failed, in the user's words: "файл не найден", "на диске не хватает места", …
QString file_error_text(QFileDevice::FileError error);

// Why opening the file for writing failed, as far as the file system tells:
// a folder in its place, a missing folder, a name too long, a read-only file,
// no right to write into the folder, or the kind.
QString open_for_writing_failure(const QString& path, QFileDevice::FileError error);

// The content of a regular file of at most `max_size` bytes. Folders, devices
// and FIFOs (and symlinks to them) are refused before the file is opened, so
// that a read never blocks or grows without end; so is a larger file.
QByteArray read_regular_file(const QString& path, qint64 max_size);

// Where a write to `path` lands: the end of its chain of symlinks, which may
// not exist yet. Throws file_access_error for a symlink of another user in a
// folder that everyone may write to, such as /tmp, as the system refuses to
// follow one for a shell.
QString write_target(const QString& path);

// A file written beside the one it replaces, under a short temporary name
// (a target's name may take all 255 bytes), and moved over it by commit():
// the target is replaced whole or not at all, and the temporary file never
// stays behind. A symlink is written through to its write_target(). A new
// file gets the usual permissions, a replaced one keeps its own.
class replacing_file {
public:
    // Throws file_access_error when the file cannot be written.
    explicit replacing_file(const QString& path);
    ~replacing_file();
    replacing_file(const replacing_file&) = delete;
    replacing_file& operator=(const replacing_file&) = delete;

    // Where the content is written.
    QFile& device() { return temporary_; }
    // Puts the written content in place of the target; throws
    // file_access_error, the target as it was, when that fails.
    void commit();

private:
    [[noreturn]] void fail(const QString& reason);
    // Gives the temporary file a name beside the target, where it has none.
    bool name_temporary();
    // Closes the temporary file and removes it.
    void discard();

    QString path_;   // as given, for the messages
    QString target_; // the file replaced: a symlink's target
    QFile temporary_;
    QString temporary_name_; // empty while the temporary file has no name
    bool done_ = false;      // moved in place or discarded
};

// Replaces the file as a whole: a failed write leaves the previous file as it
// was and no temporary file behind.
void write_file_atomically(const QString& path, const QByteArray& content);

// A write past the file size limit fails as a full disk does, instead of
// ending the program (SIGXFSZ); called once at start-up. Nothing to do where
// there is no such signal.
void keep_running_past_file_size_limit();
