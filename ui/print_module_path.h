// Where the program finds its print module (print_module.h).
#pragma once

#include <QString>

// The print module of the running program: beside it (the build folder,
// Windows), else in its folder of the installed library files (Linux).
QString installed_print_module();
