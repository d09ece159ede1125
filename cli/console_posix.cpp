#include "cli/console.h"

// Terminals take the program's UTF-8 as it is.
utf8_console::utf8_console() = default;
utf8_console::~utf8_console() = default;
