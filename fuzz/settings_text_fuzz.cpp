// The settings file's text on any bytes: it parses or refuses with its error.
#include "settings/registry/registry_text.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        registry_text_document::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.reg");
    } catch (const registry_error&) {
    }
    return 0;
}
