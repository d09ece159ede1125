// The file type as the shell sees it: registered for the user without
// administrator rights, it shows through HKEY_CLASSES_ROOT, and it goes when
// unregistered. On the real registry of the user (in CI a Wine prefix of
// its own), so only where no .kvl file type is registered yet.
#include "settings/file_type_registrar_registry.h"
#include "settings/register_ctrlr.h"
#include "settings/registry/registry_win32.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Opens the key read-only and closes it at once, so only its presence is tested. Any failure to
// open, including denied access, counts as absent.
bool key_exists(HKEY root, const wchar_t* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::wstring default_value(HKEY root, const wchar_t* path)
{
    wchar_t text[1024];
    // RegGetValueW takes and returns the buffer size in bytes, so this is sizeof the array and not
    // its count of characters.
    DWORD size = sizeof text;
    // The null value name reads the key's unnamed default value, and only REG_SZ is accepted. A
    // missing key, another type or text longer than the buffer all give "(none)", which never
    // equals an expected value, so a failing EXPECT_EQ shows it plainly.
    if (RegGetValueW(root, path, nullptr, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"(none)";
    return text;
}

// Whether this system shows the user's classes through HKEY_CLASSES_ROOT
// (Windows does; Wine 8 does not).
bool classes_root_merges_the_users_classes()
{
    // The probe key is created under the user's own classes and then looked up by the same name
    // directly under HKEY_CLASSES_ROOT. If the key shows there, the two views are merged.
    const wchar_t* probe = L"Software\\Classes\\Velmaris merge probe";
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, probe, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    const bool merged = key_exists(HKEY_CLASSES_ROOT, L"Velmaris merge probe");
    // The probe is deleted whatever the result, so the check leaves nothing behind. RegDeleteKeyW
    // can remove it because the probe has no subkeys.
    RegDeleteKeyW(HKEY_CURRENT_USER, probe);
    return merged;
}

// The path has a non-ASCII folder and a blank, so the expectations check that both survive the
// round trip and that program and argument are each quoted.
const wchar_t* const open_command = L"\"C:\\Мои программы\\Velmaris\\bin\\velmaris.exe\" \"%1\"";
const wchar_t* const icon = L"C:\\Мои программы\\Velmaris\\bin\\velmaris.exe, 0";

} // namespace

TEST(FileTypesMergedView, RegisteredForTheUserShowsInClassesRootAndGoesAgain)
{
    // Any existing registration, in either view, makes the test skip. The unregistering at the end
    // would otherwise delete keys that this test did not write.
    if (key_exists(HKEY_CLASSES_ROOT, L".kvl") || key_exists(HKEY_CLASSES_ROOT, L"Korvalen") ||
        key_exists(HKEY_CURRENT_USER, L"Software\\Classes\\.kvl") ||
        key_exists(HKEY_CURRENT_USER, L"Software\\Classes\\Korvalen"))
        GTEST_SKIP() << "a .kvl file type is registered here already; it is left untouched";
    const auto registry = make_win32_registry_provider();
    const register_controller_class controller(registry,
                                               std::make_shared<registry_file_type_registrar_class>(
                                                   registry, "C:\\Мои программы\\Velmaris\\bin\\velmaris.exe"));

    // Registering writes only below the user's Software\Classes, which needs no administrator
    // rights.
    controller.register_extension(".kvl");
    // The per-user keys must hold on every system, so they are checked before the merge probe
    // decides anything.
    EXPECT_EQ(default_value(HKEY_CURRENT_USER, L"Software\\Classes\\.kvl"), L"Korvalen");
    EXPECT_EQ(default_value(HKEY_CURRENT_USER, L"Software\\Classes\\Korvalen\\Shell\\Open\\Command"), open_command);
    EXPECT_EQ(default_value(HKEY_CURRENT_USER, L"Software\\Classes\\Korvalen\\DefaultIcon"), icon);
    const bool merged = classes_root_merges_the_users_classes();
    // The HKEY_CLASSES_ROOT checks apply only where the probe showed that the merged view exists.
    if (merged) {
        EXPECT_EQ(default_value(HKEY_CLASSES_ROOT, L".kvl"), L"Korvalen");
        EXPECT_EQ(default_value(HKEY_CLASSES_ROOT, L"Korvalen\\Shell\\Open\\Command"), open_command);
        EXPECT_EQ(default_value(HKEY_CLASSES_ROOT, L"Korvalen\\DefaultIcon"), icon);
    }

    controller.unregister_extension(".kvl");
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, L"Software\\Classes\\.kvl"));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, L"Software\\Classes\\Korvalen"));
    // These must hold on both kinds of system, because nothing was registered machine-wide when
    // the test began.
    EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, L".kvl"));
    EXPECT_FALSE(key_exists(HKEY_CLASSES_ROOT, L"Korvalen"));
    // The skip comes only after every per-user check has run, so those checks still count on a
    // system without the merged view.
    if (!merged)
        GTEST_SKIP() << "this system does not show the user's classes through HKEY_CLASSES_ROOT "
                        "(Wine 8): only the user's own keys were checked";
}
