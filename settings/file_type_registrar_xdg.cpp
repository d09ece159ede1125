/*
 * Registers the document type on XDG desktops in the user's own folders: a shared-mime-info
 * package and a desktop entry are written, the MIME and desktop caches are rebuilt by
 * update-mime-database and update-desktop-database where found, and the program is made the
 * default through xdg-mime or, without it, by editing mimeapps.list directly. Registration records
 * every written file in file_changes, so a failing step puts the earlier files back and rebuilds
 * the caches again. Unregistering removes the package and the entry, drops the desktop id from
 * both mimeapps.list places, rebuilds only the caches whose files went, and clears the old
 * registry-style keys when such a store was given.
 */
#include "settings/file_type_registrar_xdg.h"

#include "core/program_identity.h"
#include "settings/file_type_registrar_registry.h"
#include "settings/xdg_desktop_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>
#include <utility>
#include <vector>

namespace {

const QString program_placeholder = QStringLiteral("@program@");
const QString default_section = QStringLiteral("[Default Applications]");
const QString added_section = QStringLiteral("[Added Associations]");

// Every failure leaves as registry_error carrying the Russian message, the type the registry-based
// registrar throws as well.
[[noreturn]] void fail(const QString& message) { throw registry_error(message.toStdString()); }

QString shown(const QString& path)
{
    return QStringLiteral("«") + QDir::toNativeSeparators(path) + QStringLiteral("»");
}

// Why nothing could be written in `folder`, in words for the user.
QString write_failure_reason(const QString& folder)
{
    QFileInfo place(folder);
    // Climbs to the nearest folder that exists, stopping at the root, where absolutePath equals
    // absoluteFilePath; for ~/.local/share/mime with only ~/.local present, ~/.local is the one
    // judged.
    while (!place.exists() && place.absolutePath() != place.absoluteFilePath())
        place.setFile(place.absolutePath());
    if (!place.isDir())
        return shown(place.absoluteFilePath()) + QStringLiteral(" - не папка");
    if (!place.isWritable())
        return QStringLiteral("нет прав на запись в папку ") + shown(place.absoluteFilePath());
    // An existing, writable folder leaves only the disk itself to blame.
    return QStringLiteral("ошибка записи на диск");
}

// The user's folders, from the XDG variables with their usual fallbacks.
// Without a home folder they would be relative: nothing is written then.
QString user_folder(QStandardPaths::StandardLocation location)
{
    QString folder = QStandardPaths::writableLocation(location);
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        fail(QStringLiteral("Не найдена домашняя папка пользователя"));
    return folder;
}

// Built at the start of each call: a missing home folder throws from user_folder here, before any
// file is touched.
struct xdg_places {
    QString data = user_folder(QStandardPaths::GenericDataLocation);
    QString config = user_folder(QStandardPaths::GenericConfigLocation);
    QString id = QString::fromUtf8(program_identity::app_id);
    QString desktop_id = id + QStringLiteral(".desktop");
    QString mime_folder = data + QStringLiteral("/mime");
    QString applications = data + QStringLiteral("/applications");
    QString package = mime_folder + QStringLiteral("/packages/") + id + QStringLiteral(".xml");
    QString entry = applications + QLatin1Char('/') + desktop_id;
    QString mimeapps = config + QStringLiteral("/mimeapps.list");
    // Where older desktops kept it; xdg-mime still writes there on KDE 4.
    QString old_mimeapps = applications + QStringLiteral("/mimeapps.list");
};

std::optional<QByteArray> read_if_present(const QString& file)
{
    // A missing file gives nullopt and an empty one an empty array, so undo can tell deleting from
    // restoring.
    QFile in(file);
    if (!in.exists())
        return std::nullopt;
    // An unreadable existing file stops the step before it is written, as file_changes::write
    // reads first.
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Не удалось прочитать файл ") + shown(file));
    return in.readAll();
}

// Replaces the file as a whole or not at all.
void save(const QString& file, const QByteArray& data)
{
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Не удалось создать папку ") + shown(folder) + QStringLiteral(": ") +
             write_failure_reason(folder));
    // QSaveFile writes a temporary file and renames it on commit; after a short write commit is
    // never reached and the temporary file is discarded, the old file untouched.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        fail(QStringLiteral("Не удалось записать файл ") + shown(file) + QStringLiteral(": ") +
             write_failure_reason(folder));
}

// True when there was a file to remove.
bool remove(const QString& file)
{
    QFile target(file);
    if (!target.exists())
        return false;
    if (!target.remove())
        fail(QStringLiteral("Не удалось удалить файл ") + shown(file) + QStringLiteral(": ") +
             write_failure_reason(QFileInfo(file).absolutePath()));
    return true;
}

// The files one registration has written, to be put back as they were when
// a later step fails.
class file_changes {
public:
    void write(const QString& file, const QByteArray& data)
    {
        auto before = read_if_present(file);
        save(file, data);
        // Recorded only after save succeeded: a failed save left the file as it was and needs no
        // undo.
        done_.push_back({file, std::move(before)});
    }

    void undo() noexcept
    {
        // Newest first, each step tried on its own so that one failure does not stop the rest.
        for (auto step = done_.rbegin(); step != done_.rend(); ++step) {
            try {
                if (step->before)
                    save(step->file, *step->before);
                else
                    QFile::remove(step->file);
            } catch (const std::exception&) {
                // The step that failed is what the user is told about.
            }
        }
        // Cleared so that a second undo does nothing.
        done_.clear();
    }

private:
    struct change {
        QString file;
        std::optional<QByteArray> before;
    };
    std::vector<change> done_;
};

// Runs the tool and gives what it printed; fails unless it ended well.
QByteArray tool_output(const QString& program, const QStringList& arguments)
{
    const QString name = QFileInfo(program).fileName();
    QProcess tool;
    // No input, so a tool that asks gets end of file instead of waiting; only standard output is
    // kept.
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForStarted(30000))
        fail(QStringLiteral("Не удалось запустить программу ") + shown(program));
    // A tool still running after a minute is killed and waited for before the failure is thrown.
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        fail(QStringLiteral("Программа %1 не завершила работу за минуту").arg(shown(name)));
    }
    if (tool.exitStatus() != QProcess::NormalExit)
        fail(QStringLiteral("Программа %1 завершилась аварийно").arg(shown(name)));
    // The exit code means something only after a normal exit, hence the check above comes first.
    if (tool.exitCode() != 0)
        fail(QStringLiteral("Программа %1 завершилась с ошибкой (код %2)").arg(shown(name)).arg(tool.exitCode()));
    return tool.readAllStandardOutput();
}

void run_tool(const QString& program, const QStringList& arguments) { tool_output(program, arguments); }

// The lines of a mimeapps.list, with `edit` given each entry of `mime_type`
// in the sections it names: the entry's list of desktop ids, which it may
// change (an empty list drops the line). Other lines stay as they were.
template <class Edit>
QByteArray edit_mimeapps(const QByteArray& text, const QString& mime_type, const QStringList& sections, Edit edit)
{
    // Splitting on '\n' and joining back keeps a trailing newline as a last empty line, so the
    // file ends as it did.
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    QString section;
    QStringList kept;
    for (const QString& line : std::as_const(lines)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            section = trimmed;
        } else if (sections.contains(section) && !trimmed.startsWith(QLatin1Char('#'))) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // equals > 0 skips a line that starts with '='; the key must match the type exactly
            // once trimmed.
            if (equals > 0 && line.left(equals).trimmed() == mime_type) {
                // Empty parts are skipped: "a.desktop;;b.desktop;" gives two ids.
                QStringList ids = line.mid(equals + 1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
                const QStringList before = ids;
                edit(section, ids);
                // An unchanged list keeps its line byte for byte; a changed one is rewritten with
                // a trailing ';', and an emptied one is dropped by the continue below.
                if (ids == before) {
                    kept.append(line);
                } else if (!ids.isEmpty()) {
                    kept.append(mime_type + QLatin1Char('=') + ids.join(QLatin1Char(';')) + QLatin1Char(';'));
                }
                continue;
            }
        }
        kept.append(line);
    }
    return kept.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

QString xdg_exec_line(const QString& program_path)
{
    // A percent sign would have to be written "%%", which GLib refuses
    // inside a quoted argument; no path with one can be carried.
    if (program_path.contains(QLatin1Char('%')))
        fail(QStringLiteral("Путь к программе ") + shown(program_path) +
             QStringLiteral(" содержит знак %, который ярлык рабочего стола передать не может"));
    // The characters the desktop entry format reserves: an argument with
    // one of them is quoted, one without is written as it is.
    const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    bool needs_quotes = false;
    QString quoted;
    // Characters below 0x20 and DEL are refused: the Exec value has to stay on one line.
    for (const QChar c : program_path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            fail(QStringLiteral("Путь к программе ") + shown(program_path) +
                 QStringLiteral(" содержит управляющие символы"));
        // Once any reserved character is seen the whole path is quoted.
        needs_quotes = needs_quotes || reserved.contains(c);
        // Inside quotes ", `, $ and \ get a backslash.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    // For example "/usr/bin/prog" gives "/usr/bin/prog %f".
    if (!needs_quotes)
        return program_path + QStringLiteral(" %f");
    // Then as the text of a value: a backslash doubled once more.
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // For the path /a\b c: the loop gives /a\\b c, quoting gives "/a\\b c", and this doubling
    // gives "/a\\\\b c", followed by " %f".
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted + QStringLiteral(" %f");
}

QByteArray mimeapps_with_default(const QByteArray& text, const QString& mime_type, const QString& desktop_id)
{
    bool has_section = false;
    bool set = false;
    // Only the first entry of the type in [Default Applications] becomes exactly desktop_id; later
    // entries of the same type stay as they are.
    QByteArray result = edit_mimeapps(text, mime_type, {default_section}, [&](const QString&, QStringList& ids) {
        if (!set)
            ids = QStringList{desktop_id};
        set = true;
    });
    // An entry existed and now names the program, or already did.
    if (set)
        return result;
    // No entry for the type yet: one at the end of the section, or a new
    // section at the end of the file.
    QStringList lines = QString::fromUtf8(result).split(QLatin1Char('\n'));
    const QString entry = mime_type + QLatin1Char('=') + desktop_id + QLatin1Char(';');
    qsizetype insert_at = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        // Finds the first [Default Applications] section and stops at the next header after it.
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (has_section)
                break;
            has_section = trimmed == default_section;
            if (has_section)
                insert_at = i + 1;
        } else if (has_section && !trimmed.isEmpty()) {
            // insert_at follows the section's last non-blank line: in "[Default
            // Applications]\nx=y;\n\n[Added Associations]" the entry goes after x=y; and before
            // the blank line.
            insert_at = i + 1;
        }
    }
    if (has_section) {
        lines.insert(insert_at, entry);
    } else {
        // Trailing blank lines go, then one blank line separates the new section; empty text gives
        // "[Default Applications]\n<type>=<id>;\n".
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(default_section);
        lines.append(entry);
        lines.append(QString());
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

QByteArray mimeapps_without(const QByteArray& text, const QString& mime_type, const QString& desktop_id)
{
    // Drops the desktop id from the type's entries in both sections; other programs stay, and a
    // line left with none is removed.
    return edit_mimeapps(text, mime_type, {default_section, added_section},
                         [&](const QString&, QStringList& ids) { ids.removeAll(desktop_id); });
}

xdg_file_type_registrar_class::xdg_file_type_registrar_class(QString program_path,
                                                             std::shared_ptr<registry_provider_interface> old_store,
                                                             tool_finder find_tool)
    : program_path_(std::move(program_path)), old_store_(std::move(old_store)), find_tool_(std::move(find_tool))
{
    // With no finder given, tools are searched for on PATH; an empty result means the tool is
    // absent.
    if (!find_tool_)
        find_tool_ = [](const QString& name) { return QStandardPaths::findExecutable(name); };
}

namespace {

// The package describes one document type: the extension must be its own.
void check_extension(const std::string& extension)
{
    // Only program_identity::document_extension is accepted, unlike the registry registrar, which
    // takes any single extension.
    if (extension != program_identity::document_extension)
        fail(QStringLiteral("Недопустимое расширение «%1»").arg(QString::fromStdString(extension)));
}

} // namespace

void xdg_file_type_registrar_class::register_extension(const std::string& extension) const
{
    check_extension(extension);
    // The Exec line needs an absolute path; checked before anything is written.
    if (!QDir::isAbsolutePath(program_path_))
        fail(QStringLiteral("Не найден путь к программе"));
    const xdg_places places;
    QString entry = QString::fromUtf8(xdg_desktop_files::desktop_entry);
    // The template's "@program@ %f" is replaced whole by the quoted path and its %f.
    entry.replace(program_placeholder + QStringLiteral(" %f"), xdg_exec_line(program_path_));
    const QString mime_type = QString::fromUtf8(program_identity::mime_type);

    // Tools are looked up before any write; a missing one is skipped.
    const QString update_mime = find_tool_(QStringLiteral("update-mime-database"));
    const QString update_desktop = find_tool_(QStringLiteral("update-desktop-database"));
    const QString xdg_mime = find_tool_(QStringLiteral("xdg-mime"));
    const auto refresh = [&] {
        if (!update_mime.isEmpty())
            run_tool(update_mime, {places.mime_folder});
        if (!update_desktop.isEmpty())
            run_tool(update_desktop, {places.applications});
    };

    file_changes changes;
    bool refreshed = false;
    try {
        changes.write(places.package, QByteArray(xdg_desktop_files::mime_package));
        changes.write(places.entry, entry.toUtf8());
        // Set before refresh runs, so that even a refresh failing halfway is redone after undo.
        refreshed = true;
        refresh();
        if (!xdg_mime.isEmpty()) {
            // The default set by xdg-mime is read back with its query command.
            run_tool(xdg_mime, {QStringLiteral("default"), places.desktop_id, mime_type});
            // The desktop may keep its own choice: say so rather than report success.
            const QString chosen = QString::fromUtf8(tool_output(xdg_mime, {QStringLiteral("query"),
                                                                            QStringLiteral("default"), mime_type}))
                                       .trimmed();
            // The trimmed query output must be exactly the desktop id; anything else fails, and
            // the files are put back.
            if (chosen != places.desktop_id)
                fail(QStringLiteral("Рабочий стол не сделал программу основной для файлов %1: открывать их будет %2")
                         .arg(QString::fromUtf8(program_identity::document_extension),
                              chosen.isEmpty() ? QStringLiteral("не назначенная программа") : shown(chosen)));
        } else {
            // Without xdg-mime, mimeapps.list is edited directly, a missing file read as empty; if
            // this last save fails, undo restores the package and the entry.
            changes.write(places.mimeapps, mimeapps_with_default(read_if_present(places.mimeapps).value_or(""),
                                                                 mime_type, places.desktop_id));
        }
    } catch (...) {
        // Files go back first, then the caches are rebuilt to match them; throw rethrows the
        // original failure.
        changes.undo();
        if (refreshed) {
            try {
                refresh();
            } catch (const std::exception&) {
                // The first failure is the one to report.
            }
        }
        throw;
    }
}

void xdg_file_type_registrar_class::unregister_extension(const std::string& extension) const
{
    check_extension(extension);
    const xdg_places places;
    const QString mime_type = QString::fromUtf8(program_identity::mime_type);

    // True only when a file was there, so a cache is rebuilt only when something left it.
    const bool package_removed = remove(places.package);
    const bool entry_removed = remove(places.entry);
    // Both the current and the older mimeapps.list place are cleaned; a file is rewritten only
    // when its text changed.
    for (const QString& list : {places.mimeapps, places.old_mimeapps}) {
        if (const auto text = read_if_present(list)) {
            const QByteArray without = mimeapps_without(*text, mime_type, places.desktop_id);
            if (without != *text)
                save(list, without);
        }
    }
    if (package_removed) {
        if (const QString tool = find_tool_(QStringLiteral("update-mime-database")); !tool.isEmpty())
            run_tool(tool, {places.mime_folder});
    }
    if (entry_removed) {
        if (const QString tool = find_tool_(QStringLiteral("update-desktop-database")); !tool.isEmpty())
            run_tool(tool, {places.applications});
    }
    // An empty program path serves here: unregistering uses only the extension and file type keys.
    if (old_store_)
        registry_file_type_registrar_class(old_store_, std::string()).unregister_extension(extension);
}
