/*
 * Keeps the text registry in one file on disk, in the export format that registry_text_document
 * reads and writes. Loading reads the file without a lock. modify serialises writers across copies
 * with a lock file beside the data file, re-reads under that lock, lets the caller change the
 * document and replaces the file through QSaveFile. Short retry loops cover the moments when
 * another copy has the file open or is replacing it.
 */
#include "settings/registry_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <string_view>
#include <utility>

namespace {

class file_storage final : public registry_text_storage_interface {
public:
    file_storage(QString file, std::chrono::milliseconds lock_timeout)
        : file_(std::move(file)), lock_timeout_(lock_timeout)
    {
    }

    registry_text_document load() const override
    {
        check_named();
        return read();
    }

    // change returns false when it made no change, and then nothing is written. The lock is
    // released by QLockFile's destructor on every way out, throws included.
    void modify(const std::function<bool(registry_text_document&)>& change) override
    {
        check_named();
        const QString folder = QFileInfo(file_).absolutePath();
        if (!QDir().mkpath(folder))
            throw registry_store_error("Не удалось создать папку «" + native(folder) + "»");

        // The lock file is the data file's name plus .lock in the same folder, which is why the
        // folder is made first.
        QLockFile lock(file_ + QStringLiteral(".lock"));
        if (!lock.tryLock(lock_timeout_)) {
            switch (lock.error()) {
            case QLockFile::LockFailedError:
                throw registry_store_error("Файл «" + native(file_) + "» занят другой копией программы");
            case QLockFile::PermissionError:
                throw registry_store_error("Нет прав на создание файла блокировки «" + native(lock_name()) + "»");
            default:
                throw registry_store_error("Не удалось заблокировать файл «" + native(file_) + "»");
            }
        }

        // Read again under the lock: another copy may have written meanwhile.
        registry_text_document document = read();
        if (!change(document))
            return;
        const std::string text = document.to_text();
        // On Windows a copy that is reading the file (reads take no lock)
        // keeps it from being replaced for that moment: try again briefly.
        for (int attempt = 1;; ++attempt) {
            QSaveFile out(file_);
            const bool written =
                out.open(QIODevice::WriteOnly) &&
                out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
            if (written && out.commit())
                return;
            // A failed open or a short write throws at once. Only a failed commit is retried, up
            // to 50 attempts 20 ms apart, about one second. An uncommitted QSaveFile leaves the
            // old file in place.
            if (!written || attempt == 50)
                throw registry_store_error("Не удалось записать файл «" + native(file_) +
                                           "»: " + out.errorString().toStdString());
            QThread::msleep(20);
        }
    }

private:
    static std::string native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

    QString lock_name() const { return file_ + QStringLiteral(".lock"); }

    void check_named() const
    {
        if (file_.isEmpty())
            throw registry_error("Не найдена папка настроек пользователя для файла реестра программы");
    }

    // A missing file gives the default document, holding only the two empty roots, so the first
    // modify starts from nothing.
    registry_text_document read() const
    {
        QFile in(file_);
        if (!in.exists())
            return {};
        // On Windows the file cannot be opened for the moment another copy
        // replaces it: try again briefly.
        for (int attempt = 1; !in.open(QIODevice::ReadOnly) && attempt < 50; ++attempt)
            QThread::msleep(20);
        if (!in.isOpen())
            throw registry_error("Не удалось прочитать файл «" + native(file_) +
                                 "»: " + in.errorString().toStdString());
        const QByteArray data = in.readAll();
        if (in.error() != QFileDevice::NoError)
            throw registry_error("Не удалось прочитать файл «" + native(file_) +
                                 "»: " + in.errorString().toStdString());
        // The bytes go to parse unchanged; the native file name appears in its line-numbered
        // errors.
        return registry_text_document::parse(std::string_view(data.constData(), static_cast<std::size_t>(data.size())),
                                             native(file_));
    }

    QString file_;
    std::chrono::milliseconds lock_timeout_;
};

} // namespace

// When Qt finds no configuration folder, the result is empty, and check_named then makes every
// load and modify throw.
QString default_registry_file()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Korvalen/registry.reg");
}

std::shared_ptr<registry_provider_interface> make_file_registry_provider(const QString& file,
                                                                         std::chrono::milliseconds lock_timeout)
{
    return make_text_registry_provider(std::make_shared<file_storage>(file, lock_timeout));
}
