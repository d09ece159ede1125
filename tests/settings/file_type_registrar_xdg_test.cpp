// The file type registration on the XDG desktop, checked with the desktop's
// own tools (xdg-mime, desktop-file-validate) in a temporary home.
#include "settings/file_type_registrar_registry.h"
#include "settings/file_type_registrar_xdg.h"
#include "settings/register_ctrlr.h"
#include "settings/registry/registry_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// The type the registration must install: file_type() must return it after registering and
// anything else before and after unregistering.
const QString mime_type = QStringLiteral("application/x-velmaris-kvl");
// Both the file name of the desktop entry under the applications folder and what `xdg-mime query
// default` must print for the type after registering.
const QString desktop_id = QStringLiteral("ru.velmaris.Velmaris.desktop");
// With what a desktop entry must quote or escape.
const QString program = QStringLiteral(R"(/opt/Velmaris "1.0"/velmaris)");

// An empty array for a missing or unreadable file, so a file that was removed reads the same as an
// empty one.
QByteArray contents(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Makes the parent folders first. An ASSERT here returns only from this helper: the test goes on,
// but it is already marked failed.
void put(const QString& file, const QByteArray& data)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(data);
}

// An empty string when the tool is not on PATH; the tests check for that and skip.
QString tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// A tool's standard output, trimmed; its exit code in `status`.
QString run(const QString& program_file, const QStringList& arguments, int* status = nullptr)
{
    QProcess process;
    process.start(program_file, arguments);
    // Waits at most a minute. A process that does not finish, or never starts, gives the marker
    // text and leaves `status` as the caller set it.
    if (!process.waitForFinished(60000))
        return QStringLiteral("(did not finish)");
    if (status)
        *status = process.exitCode();
    // Standard error is appended to standard output, so a tool that only warns still gives a
    // non-empty result.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(process.readAllStandardError()).trimmed();
}

// Each test gets its own temporary home, and the environment points the desktop's tools at it
// alone. SetUp changes the environment, and TearDown puts it back.
class xdg_registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        // qgetenv gives a null array for an unset variable, and TearDown unsets such a variable
        // rather than setting it to an empty one.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP",
                                 "KDE_SESSION_VERSION", "DESKTOP_SESSION"})
            saved_[name] = qgetenv(name);
        // These match data_ and config_. Those members are already set at this point, because
        // default member initializers run before SetUp.
        qputenv("HOME", QFile::encodeName(home_.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data_));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_));
        // No system folders: an installed Velmaris must not answer for the test.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(home_.filePath(QStringLiteral("system"))));
        // The generic desktop: xdg-mime then answers from the XDG files alone.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_SESSION_VERSION", "DESKTOP_SESSION"})
            qunsetenv(name);
        // Every test starts with this one document; the content test copies it to a name without
        // the extension.
        put(document_, "<?xml version=\"1.0\"?>\n<xml><definition_object><type>0</type></definition_object></xml>\n");
    }

    // Without write and execute rights on its folders, QTemporaryDir could not delete the home.
    void TearDown() override
    {
        // Folders a test made read-only must go with the temporary home.
        QDirIterator folders(home_.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext())
            QFile::setPermissions(folders.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
        }
    }

    // A controller over the shared store_ that registers `program`, the path that needs quoting,
    // with the given way of finding tools.
    register_controller_class controller(xdg_file_type_registrar_class::tool_finder find_tool = {}) const
    {
        return register_controller_class(
            store_, std::make_shared<xdg_file_type_registrar_class>(program, store_, std::move(find_tool)));
    }

    // What the user has in the home folder, without the databases the
    // desktop's tools make from it.
    std::map<QString, QByteArray> files() const
    {
        // Keys are paths relative to the home. The map also holds the document and the store file,
        // so a comparison of two snapshots covers every file a registration could touch.
        std::map<QString, QByteArray> result;
        QDirIterator all(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString file = QDir(home_.path()).relativeFilePath(all.next());
            // Kept: `.local/share/mime/packages/ru.velmaris.Velmaris.xml`. Dropped:
            // `.local/share/mime/mime.cache` and `applications/mimeinfo.cache`. The tools rebuild
            // the dropped files, so they may differ between runs.
            const bool database = (file.startsWith(QStringLiteral(".local/share/mime/")) &&
                                   !file.startsWith(QStringLiteral(".local/share/mime/packages/"))) ||
                                  file == QStringLiteral(".local/share/applications/mimeinfo.cache");
            if (!database)
                result[file] = contents(all.filePath());
        }
        return result;
    }

    // Runs whatever xdg-mime is on PATH. Tests call it only after checking that the tool is
    // installed.
    QString xdg_mime(const QStringList& arguments) const { return run(tool("xdg-mime"), arguments); }
    QString file_type() const { return xdg_mime({QStringLiteral("query"), QStringLiteral("filetype"), document_}); }
    QString default_application() const
    {
        return xdg_mime({QStringLiteral("query"), QStringLiteral("default"), mime_type});
    }

    // Must stay declared first: the members below are built from its path, and members are
    // initialized in declaration order.
    QTemporaryDir home_;
    QString data_ = home_.filePath(QStringLiteral(".local/share"));
    QString config_ = home_.filePath(QStringLiteral(".config"));
    QString package_ = data_ + QStringLiteral("/mime/packages/ru.velmaris.Velmaris.xml");
    QString entry_ = data_ + QStringLiteral("/applications/") + desktop_id;
    QString mimeapps_ = config_ + QStringLiteral("/mimeapps.list");
    QString document_ = home_.filePath(QStringLiteral("Документы/дело 1.kvl"));
    // The store lives inside the temporary home, so what the registration writes there shows up in
    // files().
    std::shared_ptr<registry_provider_interface> store_ =
        make_file_registry_provider(home_.filePath(QStringLiteral(".config/Korvalen/registry.reg")));
    // The values the environment variables had before SetUp, keyed by variable name.
    std::map<std::string, QByteArray> saved_;
};

// Without xdg-mime the registration writes the default into mimeapps.list
// itself; xdg-mime, where installed, must read it the same.
class xdg_registration_tools : public xdg_registration, public ::testing::WithParamInterface<bool> {};

// Runs once with xdg-mime offered to the registration and once with it hidden. Both times the
// desktop's own xdg-mime gives the answers.
TEST_P(xdg_registration_tools, register_and_unregister_change_what_the_desktop_answers)
{
    for (const char* name : {"xdg-mime", "update-mime-database", "update-desktop-database"}) {
        if (tool(name).isEmpty())
            GTEST_SKIP() << name << " is not installed";
    }
    const bool use_xdg_mime = GetParam();
    // With the parameter false, only xdg-mime reads as not installed, and every other name is
    // found on PATH.
    const auto registration = controller([use_xdg_mime](const QString& name) {
        return !use_xdg_mime && name == QStringLiteral("xdg-mime") ? QString() : tool(name.toLatin1().constData());
    });
    // Another program's defaults, which stay as they are.
    const QByteArray others = "[Default Applications]\ntext/plain=org.gnome.TextEditor.desktop\n\n"
                              "[Added Associations]\napplication/x-velmaris-kvl=other.desktop;\n";
    // A file that already holds another program's default and an association for our type, both of
    // which must survive.
    put(mimeapps_, others);

    // Before registering, the desktop does not know the type at all.
    EXPECT_NE(file_type(), mime_type);
    EXPECT_EQ(default_application(), "");

    registration.register_extension(".kvl");
    EXPECT_EQ(file_type(), mime_type);
    EXPECT_EQ(default_application(), desktop_id);
    // The path is quoted for its space. Each quote inside it gets a backslash, which is doubled
    // again in the file's value text.
    EXPECT_TRUE(contents(entry_).contains(R"(
Exec="/opt/Velmaris \\"1.0\\"/velmaris" %f
)")) << contents(entry_).data();
    // A default for another type must survive the registration.
    EXPECT_TRUE(contents(mimeapps_).contains("text/plain=org.gnome.TextEditor.desktop\n"));
    // Runs only where the validator is installed. Because run() also returns standard error, an
    // empty output means the entry drew no warnings.
    if (const QString validate = tool("desktop-file-validate"); !validate.isEmpty()) {
        int status = -1;
        const QString output = run(validate, {entry_}, &status);
        EXPECT_EQ(status, 0) << output.toStdString();
        EXPECT_EQ(output.toStdString(), "");
    }

    // Registering again changes nothing.
    const auto registered = files();
    registration.register_extension(".kvl");
    EXPECT_EQ(files(), registered);

    registration.unregister_extension(".kvl");
    EXPECT_NE(file_type(), mime_type);
    EXPECT_EQ(default_application(), "");
    EXPECT_FALSE(QFile::exists(package_));
    EXPECT_FALSE(QFile::exists(entry_));
    // Our desktop id is gone, but the file the test began with is kept, still at the start.
    EXPECT_FALSE(contents(mimeapps_).contains(desktop_id.toUtf8())) << contents(mimeapps_).data();
    EXPECT_TRUE(contents(mimeapps_).startsWith(others)) << contents(mimeapps_).data();

    // Unregistering what is no longer registered must not throw.
    EXPECT_NO_THROW(registration.unregister_extension(".kvl"));
}

// Names the two runs by where the default is written, rather than by 0 and 1.
INSTANTIATE_TEST_SUITE_P(default_by, xdg_registration_tools, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "xdg_mime" : "own_mimeapps_list"; });

// The file has no extension, so xdg-mime can only recognize it from its content, through what the
// registration installed.
TEST_F(xdg_registration, a_document_without_its_extension_is_known_by_its_content)
{
    for (const char* name : {"xdg-mime", "update-mime-database"}) {
        if (tool(name).isEmpty())
            GTEST_SKIP() << name << " is not installed";
    }
    const QString bare = home_.filePath(QStringLiteral("дело"));
    put(bare, contents(document_));
    controller().register_extension(".kvl");
    EXPECT_EQ(xdg_mime({QStringLiteral("query"), QStringLiteral("filetype"), bare}), mime_type);
}

// One way to block the registration from writing into the data folder.
struct blocked_case {
    const char* name;
    const char* blocked;   // relative to the data folder
    bool read_only_folder; // made read-only; else a file stands in its place
    // The expected start of the message, before the quoted path.
    const char* message_start;
};

// gtest prints a failing case by this name instead of by its raw bytes.
void PrintTo(const blocked_case& value, std::ostream* out) { *out << value.name; }

class xdg_registration_blocked : public xdg_registration, public ::testing::WithParamInterface<blocked_case> {};

TEST_P(xdg_registration_blocked, fails_with_a_clear_message_and_leaves_nothing_behind)
{
    // An empty `blocked` gives the data folder itself with a trailing slash. The message must name
    // a path that starts with it, such as a folder inside.
    const QString blocked = data_ + QLatin1Char('/') + QString::fromLatin1(GetParam().blocked);
    put(mimeapps_, "[Default Applications]\ntext/plain=org.gnome.TextEditor.desktop\n");
    if (GetParam().read_only_folder) {
        ASSERT_TRUE(QDir().mkpath(blocked));
        ASSERT_TRUE(QFile::setPermissions(blocked, QFile::ReadOwner | QFile::ExeOwner));
        // Root may write into read-only folders, so the case could not fail for root.
        if (QFileInfo(blocked).isWritable())
            GTEST_SKIP() << "this user may write into read-only folders (root)";
    } else {
        put(blocked, "not a folder");
    }
    const auto before = files();

    try {
        controller().register_extension(".kvl");
        FAIL() << "registered";
    } catch (const registry_error& error) {
        const std::string expected =
            std::string("Ошибка при регистрации расширения: ") + GetParam().message_start + "«" + blocked.toStdString();
        // rfind from position 0 checks that the message starts with `expected`, so the rest of the
        // named path and the reason may follow.
        EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
    }
    // A failed registration leaves no half-written entry or package.
    EXPECT_EQ(files(), before);
}

INSTANTIATE_TEST_SUITE_P(
    cases, xdg_registration_blocked,
    ::testing::Values(blocked_case{"data_folder_read_only", "", true, "Не удалось создать папку "},
                      blocked_case{"applications_read_only", "applications", true, "Не удалось записать файл "},
                      blocked_case{"applications_a_file", "applications", false, "Не удалось создать папку "},
                      blocked_case{"mime_a_file", "mime", false, "Не удалось создать папку "}),
    [](const auto& test) { return std::string(test.param.name); });

// A fake update-desktop-database that always exits with code 3.
TEST_F(xdg_registration, a_failing_tool_is_reported_and_the_files_put_back)
{
    const QString failing = home_.filePath(QStringLiteral("bin/update-desktop-database"));
    put(failing, "#!/bin/sh\nexit 3\n");
    ASSERT_TRUE(QFile::setPermissions(failing, QFile::ReadOwner | QFile::ExeOwner));
    // The registration of the program at an earlier place is what stays.
    const register_controller_class earlier(
        store_, std::make_shared<xdg_file_type_registrar_class>(QStringLiteral("/usr/bin/velmaris"), store_,
                                                                [](const QString&) { return QString(); }));
    earlier.register_extension(".kvl");
    const auto before = files();
    ASSERT_TRUE(before.at(QStringLiteral(".local/share/applications/") + desktop_id).contains("/usr/bin/velmaris"));

    // Only the failing tool and the real update-mime-database are found. The real one may be
    // missing, in which case the name gives an empty path like the rest.
    const auto registration = controller([&failing](const QString& name) {
        if (name == QStringLiteral("update-desktop-database"))
            return failing;
        return name == QStringLiteral("update-mime-database") ? tool("update-mime-database") : QString();
    });
    try {
        registration.register_extension(".kvl");
        FAIL() << "registered";
    } catch (const registry_error& error) {
        EXPECT_STREQ(error.what(), "Ошибка при регистрации расширения: Программа «update-desktop-database» "
                                   "завершилась с ошибкой (код 3)");
    }
    // Every file is back as the earlier registration left it, including the entry with the old
    // program path.
    EXPECT_EQ(files(), before);
}

// A desktop that keeps its own choice of program: the registration says so
// and puts the files back, rather than reporting success.
TEST_F(xdg_registration, a_default_the_desktop_does_not_take_is_reported)
{
    // A fake xdg-mime that answers any query with another program and succeeds silently on
    // anything else.
    const QString xdg_mime = home_.filePath(QStringLiteral("bin/xdg-mime"));
    put(xdg_mime, "#!/bin/sh\n[ \"$1\" = query ] && echo other.desktop\nexit 0\n");
    ASSERT_TRUE(QFile::setPermissions(xdg_mime, QFile::ReadOwner | QFile::ExeOwner));
    const auto before = files();
    const auto registration = controller(
        [&xdg_mime](const QString& name) { return name == QStringLiteral("xdg-mime") ? xdg_mime : QString(); });
    try {
        registration.register_extension(".kvl");
        FAIL() << "registered";
    } catch (const registry_error& error) {
        EXPECT_STREQ(error.what(), "Ошибка при регистрации расширения: Рабочий стол не сделал программу основной "
                                   "для файлов .kvl: открывать их будет «other.desktop»");
    }
    // The failed registration restored the files after xdg-mime reported another default.
    EXPECT_EQ(files(), before);
}

// The registry-style registrar writes its entries into the same store file that the XDG registrar
// uses.
TEST_F(xdg_registration, the_old_registry_style_entries_are_left_alone_and_removed_with_the_registration)
{
    const register_controller_class old_version(
        store_, std::make_shared<registry_file_type_registrar_class>(store_, "/usr/bin/velmaris"));
    old_version.register_extension(".kvl");
    // The test later reads back the 6 from these values, to check that they outlive the
    // unregistering.
    old_version.save_limitations({3, 6, 0, 0});
    const auto store_file = home_.filePath(QStringLiteral(".config/Korvalen/registry.reg"));
    const QByteArray old_store = contents(store_file);
    ASSERT_TRUE(old_store.contains("[HKEY_CLASSES_ROOT\\Korvalen]"));

    const auto registration = controller([](const QString&) { return QString(); });
    registration.register_extension(".kvl");
    // Registering the XDG way leaves the store file unchanged, byte for byte.
    EXPECT_EQ(contents(store_file), old_store);

    registration.unregister_extension(".kvl");
    // Unregistering removes the registry-style entries as well as the XDG files.
    EXPECT_FALSE(contents(store_file).contains("HKEY_CLASSES_ROOT")) << contents(store_file).data();
    EXPECT_EQ(registration.load_limitations().member_very_large, 6);
}

TEST_F(xdg_registration, refuses_other_extensions_and_a_relative_program_path)
{
    // Only ".kvl" exactly is accepted: an empty extension, a longer one, one without the dot and
    // one in upper case all throw.
    for (const char* extension : {"", ".kvlx", "kvl", ".KVL"})
        EXPECT_THROW(controller().register_extension(extension), registry_error) << extension;
    const register_controller_class relative(
        store_, std::make_shared<xdg_file_type_registrar_class>(QStringLiteral("velmaris"), store_));
    // A program path without a leading folder is refused as well.
    EXPECT_THROW(relative.register_extension(".kvl"), registry_error);
    // The refusals wrote nothing, not even the store file, so only the document from SetUp
    // remains.
    EXPECT_EQ(files().size(), 1u) << "only the document";
}

// Checks the Exec line built from a program path, with no files involved.
TEST(xdg_exec_line, quotes_the_program_path_only_where_the_desktop_entry_needs_it)
{
    const std::pair<const char*, const char*> cases[] = {
        // Unquoted, so that xdg-open runs it without a desktop session too.
        {"/usr/bin/velmaris", "/usr/bin/velmaris %f"},
        {"/opt/Программы/velmaris", "/opt/Программы/velmaris %f"},
        {"/opt/Velmaris 1.0/velmaris", R"("/opt/Velmaris 1.0/velmaris" %f)"},
        {"/opt/a(b)/velmaris", R"("/opt/a(b)/velmaris" %f)"},
        // ", `, $ and \ get a backslash inside the quotes, which as value
        // text is doubled again.
        {R"(/opt/a"b`c$d\e/velmaris)", R"("/opt/a\\"b\\`c\\$d\\\\e/velmaris" %f)"},
    };
    for (const auto& [path, line] : cases)
        EXPECT_EQ(xdg_exec_line(QString::fromUtf8(path)).toStdString(), line) << path;
    // A line break in the path cannot go into a one-line Exec value, so it throws.
    EXPECT_THROW(xdg_exec_line(QStringLiteral("/opt/a\nb/velmaris")), registry_error);
    try {
        // A percent sign is refused with a message that names both the path and the sign.
        xdg_exec_line(QStringLiteral("/opt/100%/velmaris"));
        FAIL() << "a percent sign was accepted";
    } catch (const registry_error& error) {
        EXPECT_EQ(std::string(error.what()), "Путь к программе «/opt/100%/velmaris» содержит знак %, который ярлык "
                                             "рабочего стола передать не может");
    }
}

// The mimeapps.list edits work on bytes alone: no file and no tool is involved.
TEST(mimeapps_list, sets_and_removes_only_our_default)
{
    const QString id = QStringLiteral("ours.desktop");
    const QString type = QStringLiteral("application/x-ours");
    struct edit_case {
        const char* name;
        QByteArray before;
        QByteArray with_default;
        QByteArray without; // of with_default
    };
    // `without` is what is left after removing our default from `with_default`. An emptied section
    // keeps its header, and a list of associations loses only our id.
    const edit_case cases[] = {
        {"empty", "", "[Default Applications]\napplication/x-ours=ours.desktop;\n", "[Default Applications]\n"},
        {"other_sections", "[Added Associations]\ntext/plain=a.desktop;\n",
         "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\napplication/x-ours=ours.desktop;\n",
         "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n"},
        {"replaces_another_default",
         "[Default Applications]\napplication/x-ours=theirs.desktop\ntext/plain=a.desktop\n",
         "[Default Applications]\napplication/x-ours=ours.desktop;\ntext/plain=a.desktop\n",
         "[Default Applications]\ntext/plain=a.desktop\n"},
        {"appends_to_the_section",
         "[Default Applications]\ntext/plain=a.desktop\n\n[Added "
         "Associations]\napplication/x-ours=b.desktop;ours.desktop;\n",
         "[Default Applications]\ntext/plain=a.desktop\napplication/x-ours=ours.desktop;\n\n[Added "
         "Associations]\napplication/x-ours=b.desktop;ours.desktop;\n",
         "[Default Applications]\ntext/plain=a.desktop\n\n[Added Associations]\napplication/x-ours=b.desktop;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For each case, setting the default, setting it again with no change, and removing it
        // again.
        const QByteArray set = mimeapps_with_default(c.before, type, id);
        EXPECT_EQ(set.toStdString(), c.with_default.toStdString());
        EXPECT_EQ(mimeapps_with_default(set, type, id).toStdString(), set.toStdString());
        EXPECT_EQ(mimeapps_without(set, type, id).toStdString(), c.without.toStdString());
    }
    // A type that merely starts like ours is another type.
    const QByteArray longer = "[Default Applications]\napplication/x-ours-too=ours.desktop\n";
    // Matching is by the whole type name, so `application/x-ours-too` stays as it is.
    EXPECT_EQ(mimeapps_without(longer, type, id), longer);
}

} // namespace
