// What every backend of the registry layer must do alike.
#include "settings/registry/registry.h"
#include "settings/registry/utf16.h"
#include "test_registry.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh store from make_test_registry. Every call to open hands out a new access
// object over that same store, so a second object sees what the first one wrote.
class registry_layer : public ::testing::Test {
protected:
    // The root defaults to current_user; tests pass classes_root to reach the other root.
    std::unique_ptr<registry_access_interface> open(registry_root_key root = registry_root_key::current_user) const
    {
        return registry_->provider()->open(root);
    }

    std::unique_ptr<test_registry> registry_ = make_test_registry();
};

TEST_F(registry_layer, opens_keys_creating_them_and_their_parents_only_when_asked)
{
    auto access = open();
    // Without the create flag a missing key is not opened, and nothing is created along the way,
    // as the next line checks.
    EXPECT_FALSE(access->open_key("\\Software\\Korvalen\\Limitation", false));
    EXPECT_FALSE(access->key_exists("Software\\Korvalen"));

    // With the create flag the missing parents are made as well. A leading backslash is accepted
    // and ignored, which the checks written without one confirm.
    EXPECT_TRUE(access->open_key("\\Software\\Korvalen\\Limitation", true));
    EXPECT_TRUE(access->key_exists("\\Software\\Korvalen"));
    EXPECT_TRUE(access->key_exists("Software\\Korvalen\\Limitation"));
    // Key names compare regardless of case, as in the system registry.
    EXPECT_TRUE(open()->open_key("SOFTWARE\\korvalen\\LIMITATION", false));
    // A newly created key starts with no values.
    EXPECT_TRUE(access->get_value_names().empty());

    access->close_key();
    // Once close_key has run, listing subkeys gives nothing, even though the root does have
    // Software under it.
    EXPECT_TRUE(access->get_key_names().empty());
    ASSERT_TRUE(access->open_key("Software\\Korvalen", false));
    // Only direct children are listed, and each keeps the case it was created with.
    EXPECT_EQ(access->get_key_names(), std::vector<std::string>{"Limitation"});
}

TEST_F(registry_layer, reads_missing_values_as_empty_text)
{
    auto access = open();
    // Reading with no key open returns empty text, whereas writing in that state throws.
    EXPECT_EQ(access->read_string("MemberLargeSize"), ""); // no key open
    ASSERT_TRUE(access->open_key("Software\\Korvalen\\Limitation", true));
    EXPECT_EQ(access->read_string("MemberLargeSize"), "");
    // The empty name stands for the key's default value, which is unset here and so reads as
    // empty.
    EXPECT_EQ(access->read_string(""), "");
    EXPECT_EQ(access->get_data_type("MemberLargeSize"), registry_data_type::none);
}

TEST_F(registry_layer, keeps_text_values_exactly)
{
    const std::vector<std::pair<std::string, std::string>> values = {
        {"", "Korvalen"},
        {"Path", "C:\\Program Files\\Velmaris\\velmaris.exe"},
        {"Quotes", "\"C:\\a b\\v.exe\" \"%1\""},
        {"Кириллица", "Velmaris - расчет по ст.ст. 198, 199 УК РФ"},
        {"Empty", ""},
        {"Name=with=equals", "x=\"y\"\\"},
        {"Lines", "first\nsecond\r\nthird"},
        {"Beyond BMP", "\xF0\x9F\x93\x81 folder"},
    };
    {
        auto access = open();
        ASSERT_TRUE(access->open_key("\\Software\\Korvalen\\Тест", true));
        for (const auto& [name, value] : values)
            access->write_string(name, value);
        // Writing an existing name again overwrites it, which is why the count check below still
        // expects exactly values.size() names.
        access->write_string("Path", values[1].second); // replaced, not added
    }
    auto access = open();
    ASSERT_TRUE(access->open_key("Software\\Korvalen\\Тест", false));
    for (const auto& [name, value] : values) {
        SCOPED_TRACE(name);
        EXPECT_EQ(access->read_string(name), value);
        EXPECT_EQ(access->get_data_type(name), registry_data_type::string);
    }
    // Value names also match regardless of case.
    EXPECT_EQ(access->read_string("path"), values[1].second);
    auto names = access->get_value_names();
    EXPECT_EQ(names.size(), values.size());
}

TEST_F(registry_layer, reads_and_writes_sets_of_values)
{
    auto access = open();
    // The batch write needs an open key, just like write_string. The batch read with no key open
    // gives one empty string for each name asked.
    EXPECT_THROW(access->write_strings({{"a", "1"}}), registry_error); // no key open
    EXPECT_EQ(access->read_strings({"a", "b"}), (std::vector<std::string>{"", ""}));
    ASSERT_TRUE(access->open_key("Software\\Korvalen\\Limitation", true));
    access->write_string("b", "old");
    // "B" overwrites the earlier "b" because names ignore case. That leaves three names in the
    // key, not four.
    access->write_strings({{"a", "1"}, {"B", "2"}, {"Кириллица", "три"}});
    EXPECT_EQ(access->read_strings({"a", "b", "Кириллица", "missing"}),
              (std::vector<std::string>{"1", "2", "три", ""}));
    EXPECT_EQ(access->get_value_names().size(), 3u);

    access->write_integer("n", 1);
    // A single integer among the requested names makes the whole batch read throw.
    EXPECT_THROW(access->read_strings({"a", "n"}), registry_invalid_type_error);
}

TEST_F(registry_layer, refuses_to_read_a_number_as_text)
{
    auto access = open();
    ASSERT_TRUE(access->open_key("Software\\Korvalen\\Limitation", true));
    access->write_integer("MemberLargeSize", 10);
    EXPECT_EQ(access->get_data_type("MemberLargeSize"), registry_data_type::integer);
    try {
        access->read_string("MemberLargeSize");
        FAIL() << "no error";
    } catch (const registry_invalid_type_error& error) {
        // The message must name the offending value.
        EXPECT_NE(std::string(error.what()).find("MemberLargeSize"), std::string::npos) << error.what();
    }
}

TEST_F(registry_layer, writes_only_into_an_open_key)
{
    auto access = open();
    EXPECT_THROW(access->write_string("x", "1"), registry_error);
    EXPECT_FALSE(access->open_key("Software\\Missing", false));
    try {
        // After a failed open, the write error still carries the key path that could not be
        // opened.
        access->write_string("x", "1");
        FAIL() << "no error";
    } catch (const registry_error& error) {
        // The reason the open failed is not lost.
        EXPECT_NE(std::string(error.what()).find("Missing"), std::string::npos) << error.what();
    }
    // The failed open without the create flag left nothing behind.
    EXPECT_FALSE(access->key_exists("Software\\Missing"));
}

TEST_F(registry_layer, deletes_a_key_with_everything_under_it)
{
    auto access = open(registry_root_key::classes_root);
    // Korvalenx begins with the same letters as Korvalen, so deleting Korvalen must not catch it
    // by text prefix.
    for (const char* path : {"Korvalen\\Shell\\Open\\Command", "Korvalen\\DefaultIcon", "Korvalenx"}) {
        ASSERT_TRUE(access->open_key(path, true));
        access->write_string("", path);
    }
    access->close_key();

    EXPECT_TRUE(access->delete_key("\\Korvalen"));
    EXPECT_FALSE(access->key_exists("Korvalen"));
    EXPECT_FALSE(access->key_exists("Korvalen\\Shell\\Open"));
    EXPECT_TRUE(access->key_exists("Korvalenx")); // only the key's own subtree goes
    // Deleting a key that is already gone returns false instead of throwing. Only paths that name
    // the root itself, checked next, throw.
    EXPECT_FALSE(access->delete_key("Korvalen"));
    EXPECT_FALSE(access->delete_key("No\\Such\\Key"));
    EXPECT_THROW(access->delete_key("\\"), registry_error);
    EXPECT_THROW(access->delete_key(""), registry_error);
}

TEST_F(registry_layer, keeps_the_two_roots_apart)
{
    auto user = open(registry_root_key::current_user);
    ASSERT_TRUE(user->open_key("Korvalen", true));
    user->write_string("", "user");
    auto classes = open(registry_root_key::classes_root);
    // The key made under current_user does not appear under classes_root. Creating it there gives
    // a key whose default value is empty.
    EXPECT_FALSE(classes->open_key("Korvalen", false));
    ASSERT_TRUE(classes->open_key("Korvalen", true));
    EXPECT_EQ(classes->read_string(""), "");
}

TEST_F(registry_layer, rejects_malformed_paths_and_text)
{
    auto access = open();
    // A doubled separator means an empty key name. That is refused, as is a line break inside a
    // name.
    EXPECT_THROW(access->open_key("Software\\\\Korvalen", true), registry_error);
    EXPECT_THROW(access->open_key("Soft\nware", true), registry_error);
    ASSERT_TRUE(access->open_key("Software", true));
    // Invalid UTF-8 is refused both in a value and in a value name.
    EXPECT_THROW(access->write_string("x", "\xC3"), registry_error);
    EXPECT_THROW(access->write_string("\xFF", "x"), registry_error);
}

TEST(key_path, splits_into_names)
{
    EXPECT_EQ(split_key_path("\\Software\\Korvalen\\Limitation"),
              (std::vector<std::string>{"Software", "Korvalen", "Limitation"}));
    // A trailing separator is dropped, and so is a single leading one.
    EXPECT_EQ(split_key_path(".kvl\\"), std::vector<std::string>{".kvl"});
    EXPECT_TRUE(split_key_path("\\").empty());
    EXPECT_TRUE(split_key_path("").empty());
    // A doubled separator at the start produces an empty first name and is refused.
    EXPECT_THROW(split_key_path("\\\\a"), registry_error);
    // The root's full name is joined to the path without doubling its leading backslash.
    EXPECT_EQ(registry_key_display_name(registry_root_key::classes_root, "\\.kvl"), "HKEY_CLASSES_ROOT\\.kvl");
}

TEST(utf16, converts_both_ways)
{
    const std::string text = "a Ё \xE2\x82\xAC \xF0\x9F\x93\x81";
    const std::u16string wide = utf8_to_utf16(text);
    // A character beyond 16 bits becomes a surrogate pair, here 0xD83D followed by 0xDCC1, and the
    // pair converts back to the same UTF-8.
    EXPECT_EQ(wide, (std::u16string{u'a', u' ', u'Ё', u' ', u'€', u' ', 0xD83D, 0xDCC1}));
    EXPECT_EQ(utf16_to_utf8(wide), text);
    // An unpaired surrogate from outside is replaced, never refused.
    EXPECT_EQ(utf16_to_utf8(std::u16string{u'a', 0xD800, u'b'}), "a\xEF\xBF\xBD"
                                                                 "b");

    // Each string is malformed UTF-8 of a different kind. Every one must throw: the UTF-8 side is
    // strict, unlike the UTF-16 side, which replaces bad input.
    for (const char* bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(utf8_to_utf16(bad), registry_error);
    }
}

} // namespace
