#include "settings/registry/registry_file.h"

#include "core/program_identity.h"
#include "fileio/file_access.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>

namespace {

// On Windows a copy reading the file (reads take no lock) keeps it from being
// replaced for that moment, and a replacement keeps it from being read: such
// a failure is tried again for half a second before `fail` reports it.
template <class Step, class Fail>
void retrying_briefly(const Step& step, const Fail& fail)
{
    for (int attempt = 1;; ++attempt) {
        try {
            step();
            return;
        } catch (const file_access_error& error) {
            if (attempt == 25)
                fail(error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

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

    void modify(const std::function<bool(registry_text_document&)>& change) override
    {
        check_named();
        make_folder();
        QLockFile lock(lock_name());
        take(lock);
        // Read again under the lock: another copy may have written meanwhile.
        registry_text_document document = read();
        if (!change(document))
            return;
        const std::string text = document.to_text();
        // What could not be read back is never written.
        if (static_cast<qint64>(text.size()) > registry_file_max_size)
            throw registry_store_error("Настройки не помещаются в файл «" + native(file_) + "»: больше 1 МБ");
        const QByteArray content(text.data(), static_cast<qsizetype>(text.size()));
        retrying_briefly([&] { write_file_atomically(file_, content); },
                         [](const file_access_error& error) { throw registry_store_error(error.what()); });
    }

    std::string set_aside_damaged() override
    {
        check_named();
        if (!QFileInfo(QFileInfo(file_).absolutePath()).isDir())
            return {};
        QLockFile lock(lock_name());
        take(lock);
        try {
            read();
            return {}; // mended meanwhile, or never damaged
        } catch (const registry_damaged_error&) {
        }
        for (int number = 1; number <= 1000; ++number) {
            const QString aside =
                file_ + QStringLiteral(".damaged") + (number == 1 ? QString() : QStringLiteral(".%1").arg(number));
            if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
                continue;
            // rename() never replaces an existing file.
            if (QFile::rename(file_, aside))
                return native(aside);
            if (!QFileInfo::exists(aside))
                throw registry_store_error("Не удалось переименовать файл «" + native(file_) + "» в «" + native(aside) +
                                           "»");
        }
        throw registry_store_error("Не удалось отложить файл «" + native(file_) + "»: заняты все имена «" +
                                   native(file_) + ".damaged…»");
    }

private:
    QString lock_name() const { return file_ + QStringLiteral(".lock"); }

    void check_named() const
    {
        if (file_.isEmpty())
            throw registry_error("Не найдена папка настроек пользователя для файла реестра программы");
    }

    // A file where one of the folders should be makes the store unusable;
    // say which.
    void check_folders() const
    {
        for (QFileInfo folder(QFileInfo(file_).absolutePath());; folder = QFileInfo(folder.absolutePath())) {
            if (folder.isDir())
                return;
            if (folder.exists() || folder.isSymLink())
                throw registry_error("Не удалось прочитать настройки из файла «" + native(file_) + "»: «" +
                                     native(folder.absoluteFilePath()) + "» — это файл, а не папка");
            if (folder.isRoot())
                return;
        }
    }

    void make_folder() const
    {
        check_folders();
        const QString folder = QFileInfo(file_).absolutePath();
        // Another copy may be making the same folders at this moment, which
        // some systems report as a failure: a second try finds them made.
        if (!QDir().mkpath(folder) && !QDir().mkpath(folder))
            throw registry_store_error("Не удалось создать папку «" + native(folder) + "»");
    }

    static bool names_no_owner(const QLockFile& lock)
    {
        qint64 pid = 0;
        QString host;
        QString program;
        return !lock.getLockInfo(&pid, &host, &program);
    }

    static std::chrono::milliseconds age_of(const QString& path)
    {
        const QDateTime changed = QFileInfo(path).lastModified();
        return std::chrono::milliseconds(std::abs(changed.msecsTo(QDateTime::currentDateTime())));
    }

    // Fails at once for a lock path that no copy of the program could hold
    // (a folder, a device), and within the timeout for a lock that another
    // copy holds.
    void take(QLockFile& lock) const
    {
        const QFileInfo lock_file(lock_name());
        if ((lock_file.exists() || lock_file.isSymLink()) && (!lock_file.isFile() || lock_file.isSymLink()))
            throw registry_store_error("Файл блокировки «" + native(lock_name()) +
                                       "» — не обычный файл: удалите его, чтобы сохранять настройки");
        // Qt deems a lock stale when its owner is gone, and also when it is
        // older than the stale lock time, even if its owner lives (a copy
        // stopped or suspended): the age rule is kept for a lock that names
        // no owner, as a copy killed between creating the lock file and
        // writing its process number into it leaves. A change holds the lock
        // for milliseconds, so five seconds are never a live copy's.
        lock.setStaleLockTime(std::chrono::milliseconds::zero());
        // Short polls rather than QLockFile's growing waits: copies that save
        // one after another must not starve a waiting one.
        const QDeadlineTimer deadline(lock_timeout_);
        while (!lock.tryLock(0)) {
            if (lock.error() != QLockFile::LockFailedError)
                break;
            if (names_no_owner(lock) && age_of(lock_name()) > std::chrono::seconds(5) && lock.removeStaleLockFile())
                continue;
            if (deadline.hasExpired())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (lock.isLocked())
            return;
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            throw registry_store_error("Файл «" + native(file_) + "» занят другой копией программы (файл блокировки «" +
                                       native(lock_name()) + "»)");
        case QLockFile::PermissionError:
            throw registry_store_error("Нет прав на создание файла блокировки «" + native(lock_name()) + "»");
        default:
            throw registry_store_error("Не удалось создать файл блокировки «" + native(lock_name()) + "»");
        }
    }

    registry_text_document read() const
    {
        const QFileInfo info(file_);
        if (!info.exists()) {
            check_folders();
            return {};
        }
        QByteArray data;
        retrying_briefly([&] { data = read_regular_file(file_, registry_file_max_size); },
                         [&](const file_access_error& error) {
                             // Too large to be ours: damaged, and can be set aside.
                             if (info.isFile() && info.size() > registry_file_max_size)
                                 throw registry_damaged_error(error.what(), native(file_));
                             throw registry_error(error.what());
                         });
        try {
            return registry_text_document::parse(
                std::string_view(data.constData(), static_cast<std::size_t>(data.size())), native(file_));
        } catch (const registry_error& error) {
            throw registry_damaged_error(error.what(), native(file_));
        }
    }

    QString file_;
    std::chrono::milliseconds lock_timeout_;
};

} // namespace

QString default_registry_file()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + QString::fromUtf8(program_identity::company) + QStringLiteral("/registry.reg");
}

std::shared_ptr<registry_provider_interface> make_file_registry_provider(const QString& file,
                                                                         std::chrono::milliseconds lock_timeout)
{
    return make_text_registry_provider(std::make_shared<file_storage>(file, lock_timeout));
}
