// The limitation period store and the file type registration, on the
// registry of this build.
#include "settings/file_type_registrar_registry.h"
#include "settings/register_ctrlr.h"
#include "test_registry.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The key under the current user's root where the four periods are kept as string values.
const std::string limitation_key = "Software\\Korvalen\\Limitation";
const std::string program_path = "C:\\Program Files\\Velmaris\\velmaris.exe";

// Pairs the large and very large period of one party, so that a single EXPECT_EQ compares both
// values; the defaulted == compares the two fields.
struct periods {
    std::int32_t large;
    std::int32_t very_large;
    bool operator==(const periods&) const = default;
};

// Lets gtest print a periods value as "(large, very large)" in failure messages instead of as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const periods& value)
{
    return out << "(" << value.large << ", " << value.very_large << ")";
}

// The store on `registry`, with the file type registered there too.
register_controller_class controller_on(const std::shared_ptr<registry_provider_interface>& registry,
                                        const std::string& path)
{
    // The registrar and the store share one provider, so the periods and the file type end up in
    // the same registry and one dump sees both.
    return register_controller_class(registry, std::make_shared<registry_file_type_registrar_class>(registry, path));
}

// Splits the loaded structure into per-party pairs so that each party can be compared on its own.
periods member_of(const limitation_periods& stored) { return {stored.member_large, stored.member_very_large}; }
periods company_of(const limitation_periods& stored) { return {stored.company_large, stored.company_very_large}; }

// Every test gets a fresh registry from make_test_registry, so no test sees another test's keys.
class register_controller_test : public ::testing::Test {
protected:
    std::unique_ptr<registry_access_interface> open(registry_root_key root) const
    {
        // Each call opens a separate access object; the key opened on one access object is not
        // shared with the next.
        return registry_->provider()->open(root);
    }

    void store(const std::map<std::string, std::string>& values) const
    {
        auto access = open(registry_root_key::current_user);
        // can_create is true here so that the key is made on first use; the ASSERT ends only this
        // helper, and the test body goes on.
        ASSERT_TRUE(access->open_key(limitation_key, true));
        for (const auto& [name, value] : values)
            access->write_string(name, value);
    }

    // Every key under the root below `path`, with its values: what a
    // registration leaves behind.
    std::map<std::string, std::string> dump(registry_root_key root, const std::string& path) const
    {
        std::map<std::string, std::string> result;
        auto access = open(root);
        if (!access->open_key(path, false))
            return result;
        // The key itself is recorded with empty text, so a key without values still shows in
        // comparisons. A missing key returns an empty map.
        result[path] = "";
        for (const auto& name : access->get_value_names())
            result[path + "|" + name] = access->read_string(name);
        for (const auto& name : access->get_key_names()) {
            // The recursion uses the full path of each subkey, and the results are merged into one
            // flat map of the whole tree.
            auto below = dump(root, path + "\\" + name);
            result.insert(below.begin(), below.end());
        }
        return result;
    }

    // Where this backend keeps file types: a root key, and a key path below it
    // for a file type key name.
    registry_root_key file_types_root() const { return registry_->provider()->file_types().root; }
    std::string file_type_path(const std::string& name) const
    {
        // An empty prefix means that file types sit directly under the root; the bare name is then
        // used, so no leading backslash is added.
        const std::string prefix = join_key_path(split_key_path(registry_->provider()->file_types().prefix));
        return prefix.empty() ? name : prefix + "\\" + name;
    }

    // A file type key as dump() gives it, its paths relative to the place.
    std::map<std::string, std::string> dump_file_type(const std::string& name) const
    {
        // This counts the characters before the name, separator included. With the prefix
        // Software\Classes and the name .kvl, the full path has 21 characters; 21 - 4 = 17 are
        // cut, which leaves ".kvl" and ".kvl|".
        const std::size_t prefix = file_type_path(name).size() - name.size();
        std::map<std::string, std::string> result;
        for (const auto& [key, value] : dump(file_types_root(), file_type_path(name)))
            result[key.substr(prefix)] = value;
        return result;
    }

    // registry_ is declared before controller_, so it is initialised first; controller_'s
    // initialiser reads registry_->provider().
    std::unique_ptr<test_registry> registry_ = make_test_registry();
    register_controller_class controller_ = controller_on(registry_->provider(), program_path);
};

TEST_F(register_controller_test, first_start_gives_todays_periods_and_writes_nothing)
{
    // With no key at all, the loaded values are the defaults: 2 and 2 for the individual, 2 and 6
    // for the organisation.
    const auto stored = controller_.load_limitations();
    EXPECT_EQ(member_of(stored), (periods{2, 2}));
    EXPECT_EQ(company_of(stored), (periods{2, 6}));
    // Reading never writes, not even the empty key.
    EXPECT_FALSE(open(registry_root_key::current_user)->key_exists("Software\\Korvalen"));

    // A key that holds none of the periods has never held them either.
    store({{"Other", "kept"}});
    // A key that holds only an unrelated value still gives the defaults for the organisation.
    EXPECT_EQ(company_of(controller_.load_limitations()), (periods{2, 6}));
}

// One stored key for a parameterised read: the string values written, and the periods expected
// back for each party.
struct stored_case {
    const char* name;
    std::map<std::string, std::string> values;
    periods member;
    periods company;
};

// gtest names a failing case by its name instead of printing the whole map.
void PrintTo(const stored_case& value, std::ostream* out) { *out << value.name; }

class register_controller_reads : public register_controller_test, public ::testing::WithParamInterface<stored_case> {};

TEST_P(register_controller_reads, periods_from_stored_text)
{
    store(GetParam().values);
    const auto stored = controller_.load_limitations();
    EXPECT_EQ(member_of(stored), GetParam().member);
    EXPECT_EQ(company_of(stored), GetParam().company);
}

// As the cases expect, once any period is stored the missing ones read as 0 and not as the
// defaults. Text that does not parse reads 0, and so does empty text or 99999999999, which is
// above the int32 limit of 2147483647. Surrounding blanks and a leading + are accepted. The last
// argument turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    cases, register_controller_reads,
    ::testing::Values(
        stored_case{"member_only", {{"MemberLargeSize", "3"}, {"MemberVeryLargeSize", "6"}}, {3, 6}, {0, 0}},
        stored_case{"negative_company", {{"CompanyLargeSize", "-2"}, {"CompanyVeryLargeSize", "15"}}, {0, 0}, {-2, 15}},
        stored_case{"not_numbers",
                    {{"MemberLargeSize", "abc"},
                     {"MemberVeryLargeSize", "5 лет"},
                     {"CompanyLargeSize", ""},
                     {"CompanyVeryLargeSize", "99999999999"}},
                    {0, 0},
                    {0, 0}},
        stored_case{"blanks_around", {{"MemberLargeSize", " 7 "}, {"CompanyVeryLargeSize", "+4"}}, {7, 0}, {0, 4}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(register_controller_test, a_number_value_makes_loading_fail)
{
    // Storing one string first creates the key, so the open below with can_create false succeeds.
    store({{"MemberVeryLargeSize", "6"}});
    {
        auto access = open(registry_root_key::current_user);
        ASSERT_TRUE(access->open_key(limitation_key, false));
        // An integer-typed value where a string is expected makes loading throw
        // registry_invalid_type_error, instead of reading 0 as unparseable text does.
        access->write_integer("MemberLargeSize", 3);
    }
    EXPECT_THROW(controller_.load_limitations(), registry_invalid_type_error);
}

TEST_F(register_controller_test, saving_writes_the_four_periods_as_text)
{
    store({{"CompanyLargeSize", "4"}, {"CompanyVeryLargeSize", "8"}, {"Other", "kept"}});
    // The argument order is the individual's large and very large period, then the organisation's,
    // as the expected map below shows.
    controller_.save_limitations({5, 10, -2, 0});

    auto access = open(registry_root_key::current_user);
    ASSERT_TRUE(access->open_key(limitation_key, false));
    const std::map<std::string, std::string> expected = {{"MemberLargeSize", "5"},
                                                         {"MemberVeryLargeSize", "10"},
                                                         {"CompanyLargeSize", "-2"},
                                                         {"CompanyVeryLargeSize", "0"},
                                                         {"Other", "kept"}};
    // Every period must come back typed as a string, not as a number, and the unrelated "Other"
    // value must survive the save.
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(access->get_data_type(name), registry_data_type::string) << name;
        EXPECT_EQ(access->read_string(name), text) << name;
    }
    const auto stored = controller_.load_limitations();
    EXPECT_EQ(member_of(stored), (periods{5, 10}));
    EXPECT_EQ(company_of(stored), (periods{-2, 0}));
    // Nothing here to set aside.
    EXPECT_EQ(controller_.set_aside_damaged_store(), "");
    EXPECT_EQ(member_of(controller_.load_limitations()), (periods{5, 10}));
}

// Passes everything to the real registry but fails the write numbered
// `failing_write` (from 1), as a denied or broken registry would.
class failing_access final : public registry_access_interface {
public:
    // writes_ refers to the counter held by the provider, so writes are numbered across all access
    // objects that one provider opens. A write_strings call counts as one write however many
    // values it holds; write_integer and delete_key are not counted.
    failing_access(std::unique_ptr<registry_access_interface> real, int& writes, int failing_write)
        : real_(std::move(real)), writes_(writes), failing_write_(failing_write)
    {
    }
    registry_root_key root() const override { return real_->root(); }
    bool open_key(const std::string& path, bool can_create) override { return real_->open_key(path, can_create); }
    void close_key() override { real_->close_key(); }
    bool key_exists(const std::string& path) const override { return real_->key_exists(path); }
    std::vector<std::string> get_key_names() const override { return real_->get_key_names(); }
    std::vector<std::string> get_value_names() const override { return real_->get_value_names(); }
    registry_data_type get_data_type(const std::string& name) const override { return real_->get_data_type(name); }
    std::string read_string(const std::string& name) const override { return real_->read_string(name); }
    std::vector<std::string> read_strings(const std::vector<std::string>& names) const override
    {
        return real_->read_strings(names);
    }
    void write_string(const std::string& name, const std::string& value) override
    {
        // The counter is raised before the test, so the failing attempt is counted too. With
        // failing_write 3, the first two writes reach the real registry and the third throws
        // before it gets there.
        if (++writes_ == failing_write_)
            throw registry_error("Отказано в доступе");
        real_->write_string(name, value);
    }
    void write_strings(const std::vector<std::pair<std::string, std::string>>& values) override
    {
        if (++writes_ == failing_write_)
            throw registry_error("Отказано в доступе");
        real_->write_strings(values);
    }
    void write_integer(const std::string& name, std::uint32_t value) override { real_->write_integer(name, value); }
    bool delete_key(const std::string& path) override { return real_->delete_key(path); }

private:
    std::unique_ptr<registry_access_interface> real_;
    int& writes_;
    int failing_write_;
};

// Wraps a real provider; every access object it opens fails on the same numbered write, counted
// across all of them.
class failing_provider final : public registry_provider_interface {
public:
    failing_provider(std::shared_ptr<registry_provider_interface> real, int failing_write)
        : real_(std::move(real)), failing_write_(failing_write)
    {
    }
    std::unique_ptr<registry_access_interface> open(registry_root_key root) const override
    {
        return std::make_unique<failing_access>(real_->open(root), writes_, failing_write_);
    }
    // The file type location passes straight through, so dump_file_type on the fixture's registry
    // looks where the failing controller wrote.
    file_types_place file_types() const override { return real_->file_types(); }

private:
    std::shared_ptr<registry_provider_interface> real_;
    // The counter is mutable because open() is const but must hand out a counter that the writes
    // advance.
    mutable int writes_ = 0;
    int failing_write_;
};

struct failure_case {
    const char* name;
    void (*operation)(const register_controller_class&);
    int failing_write;
    const char* message;
    // Only entries of the form "path|value" are listed, because keys left empty are filtered out
    // before the comparison.
    std::map<std::string, std::string> kept; // path|value -> text left in place
};

void PrintTo(const failure_case& value, std::ostream* out) { *out << value.name; }

class register_controller_failures : public register_controller_test,
                                     public ::testing::WithParamInterface<failure_case> {};

TEST_P(register_controller_failures, report_the_error_and_keep_what_was_written)
{
    // The failing provider wraps the fixture's own registry, so whatever was written before the
    // failure can be dumped afterwards.
    const register_controller_class failing = controller_on(
        std::make_shared<failing_provider>(registry_->provider(), GetParam().failing_write), program_path);
    try {
        GetParam().operation(failing);
        // Reaching this line means that no exception was thrown.
        FAIL() << "no error";
    } catch (const registry_error& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    std::map<std::string, std::string> left;
    // Only values count, meaning entries with '|', so a key that was created but never filled does
    // not make a case fail.
    for (auto dumped : {dump(registry_root_key::current_user, "Software\\Korvalen"), dump_file_type(".kvl"),
                        dump_file_type("Korvalen")}) {
        for (const auto& [key, value] : dumped) {
            // Keys whose names themselves contain '|' would be counted as values here; the names
            // used in these tests have none.
            if (key.find('|') != std::string::npos)
                left[key] = value;
        }
    }
    EXPECT_EQ(left, GetParam().kept);
}

// In the "limitations" case the first write fails and nothing is left behind. In the
// "open_command" case the third write fails, and the kept map shows that the extension's default
// and the class description were already written before it and stay in place. Each message starts
// with the operation's own prefix followed by the underlying error text.
INSTANTIATE_TEST_SUITE_P(cases, register_controller_failures,
                         ::testing::Values(failure_case{"limitations",
                                                        [](const register_controller_class& c) {
                                                            c.save_limitations({5, 10, 2, 6});
                                                        },
                                                        1,
                                                        "Ошибка регистрации сроков давности: Отказано в доступе",
                                                        {}},
                                           failure_case{
                                               "open_command",
                                               [](const register_controller_class& c) { c.register_extension(".kvl"); },
                                               3,
                                               "Ошибка при регистрации расширения: Отказано в доступе",
                                               {{".kvl|", "Korvalen"},
                                                {"Korvalen|", "Velmaris - расчет по ст.ст. 198, 199 УК РФ"}}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(register_controller_test, registers_the_file_type)
{
    controller_.register_extension(".kvl");

    const std::map<std::string, std::string> expected = {
        {".kvl", ""},
        {".kvl|", "Korvalen"},
        {"Korvalen", ""},
        {"Korvalen|", "Velmaris - расчет по ст.ст. 198, 199 УК РФ"},
        {"Korvalen\\DefaultIcon", ""},
        {"Korvalen\\DefaultIcon|", "C:\\Program Files\\Velmaris\\velmaris.exe, 0"},
        {"Korvalen\\Shell", ""},
        {"Korvalen\\Shell\\Open", ""},
        {"Korvalen\\Shell\\Open\\Command", ""},
        // Quoted: unquoted, a path with blanks could start C:\Program.exe.
        {"Korvalen\\Shell\\Open\\Command|", "\"C:\\Program Files\\Velmaris\\velmaris.exe\" \"%1\""},
    };
    // The extension key and the class key are dumped separately and merged into one map with paths
    // relative to the file types location.
    auto registered = dump_file_type(".kvl");
    const auto file_type = dump_file_type("Korvalen");
    registered.insert(file_type.begin(), file_type.end());
    EXPECT_EQ(registered, expected);

    // A second registration must leave exactly the same tree, with no duplicates and nothing
    // extra.
    controller_.register_extension(".kvl");
    auto again = dump_file_type(".kvl");
    const auto file_type_again = dump_file_type("Korvalen");
    again.insert(file_type_again.begin(), file_type_again.end());
    EXPECT_EQ(again, expected);

    // Nothing goes to the current user's key.
    EXPECT_FALSE(open(registry_root_key::current_user)->key_exists("Korvalen"));
}

TEST_F(register_controller_test, registering_after_a_move_writes_the_new_path)
{
    controller_.register_extension(".kvl");
    // A second controller with another program path stands for the program after it has been
    // moved; registering again must replace both the command and the icon.
    register_controller_class moved = controller_on(registry_->provider(), "D:\\velmaris.exe");
    moved.register_extension(".kvl");

    auto access = open(file_types_root());
    // Passing an empty name to read_string reads the key's default value.
    ASSERT_TRUE(access->open_key(file_type_path("Korvalen\\Shell\\Open\\Command"), false));
    EXPECT_EQ(access->read_string(""), "\"D:\\velmaris.exe\" \"%1\"");
    ASSERT_TRUE(access->open_key(file_type_path("Korvalen\\DefaultIcon"), false));
    EXPECT_EQ(access->read_string(""), "D:\\velmaris.exe, 0");
}

TEST_F(register_controller_test, unregistering_removes_both_keys_with_what_others_put_there)
{
    // After registering, the test adds keys of its own: a ShellNew key with a value under the
    // extension, a Print verb under the class, and a sibling .kvlx key.
    controller_.register_extension(".kvl");
    {
        auto access = open(file_types_root());
        ASSERT_TRUE(access->open_key(file_type_path(".kvl\\ShellNew"), true));
        access->write_string("NullFile", "");
        ASSERT_TRUE(access->open_key(file_type_path("Korvalen\\Shell\\Print"), true));
        ASSERT_TRUE(access->open_key(file_type_path(".kvlx"), true));
    }

    controller_.unregister_extension(".kvl");
    auto access = open(file_types_root());
    // Both trees go as a whole, including what the test added, while .kvlx stays, so removal is
    // not done by name prefix.
    EXPECT_FALSE(access->key_exists(file_type_path(".kvl")));
    EXPECT_FALSE(access->key_exists(file_type_path("Korvalen")));
    EXPECT_TRUE(access->key_exists(file_type_path(".kvlx")));

    // Nothing left to remove: no error either.
    EXPECT_NO_THROW(controller_.unregister_extension(".kvl"));
}

TEST_F(register_controller_test, refuses_extensions_that_name_other_keys)
{
    // The cases are empty text, no leading dot, a bare dot, a backslash and a path into a subkey.
    // Both operations must refuse each one rather than touch another key.
    for (const char* extension : {"", "kvl", ".", "\\", ".kvl\\Shell"}) {
        SCOPED_TRACE(extension);
        try {
            controller_.unregister_extension(extension);
            FAIL() << "no error";
        } catch (const registry_error& error) {
            // rfind with position 0 tests whether the message starts with the unregistering
            // prefix.
            EXPECT_EQ(std::string(error.what()).rfind("Ошибка при удалении регистрации: ", 0), 0u) << error.what();
        }
        try {
            controller_.register_extension(extension);
            FAIL() << "no error";
        } catch (const registry_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Ошибка при регистрации расширения: ", 0), 0u) << error.what();
        }
    }
}

} // namespace
