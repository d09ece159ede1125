#include "cli/console.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

bool is_console(DWORD handle_id)
{
    DWORD mode = 0;
    const HANDLE handle = GetStdHandle(handle_id);
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

} // namespace

// A console shows bytes in its output code page, by default the OEM one
// (866 for Russian): switch it to UTF-8 while the program runs and give the
// console back as it was, for the programs run after this one.
utf8_console::utf8_console()
{
    if (!is_console(STD_OUTPUT_HANDLE) && !is_console(STD_ERROR_HANDLE))
        return;
    const UINT previous = GetConsoleOutputCP();
    if (previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        previous_code_page_ = previous;
}

utf8_console::~utf8_console()
{
    if (previous_code_page_ != 0)
        SetConsoleOutputCP(previous_code_page_);
}
