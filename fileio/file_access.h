// Whole-file reads and writes whose failures speak Russian and name the file:
// the messages come from the error kinds, never from the system's English.
#pragma once

#include <QByteArray>
#include <QFileDevice>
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

// Replaces the file as a whole: a failed write leaves the previous file as it
// was and no temporary file behind.
void write_file_atomically(const QString& path, const QByteArray& content);

// A write past the file size limit fails as a full disk does, instead of
// ending the program (SIGXFSZ); called once at start-up. Nothing to do where
// there is no such signal.
void keep_running_past_file_size_limit();
