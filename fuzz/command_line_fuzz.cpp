// The command line's arguments (separated by NUL bytes) are read without
// running anything: they make options or a problem to tell, never both.
#include "app/command_line.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList arguments;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t start = 0;
    for (std::size_t k = 0; k <= size; ++k) {
        if (k == size || text[k] == '\0') {
            arguments << QString::fromUtf8(text + start, static_cast<qsizetype>(k - start));
            start = k + 1;
        }
    }
    QString problem;
    const auto options = parse_command_line(arguments, problem);
    if (!options ? problem.isEmpty() : !problem.isEmpty() || (!options->help && options->files.isEmpty()))
        std::abort();
    return 0;
}
