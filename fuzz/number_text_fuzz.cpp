// Numbers as documents and tables hold them, on any text: a number that reads
// is written in its 15-digit form, and that form reads back and writes the
// same again, with either decimal separator.
#include "core/number_format.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view separator : {",", "."}) {
        const auto value = parse_decimal(text, separator);
        if (!value || !std::isfinite(*value))
            continue;
        const std::string written = format_general15(*value, separator);
        const auto again = parse_decimal(written, separator);
        if (!again || format_general15(*again, separator) != written)
            std::abort();
        // Two decimals as the protocol shows them never fail either.
        if (format_fixed2(*value, separator).empty())
            std::abort();
    }
    return 0;
}
