// The .kvl reader on any bytes: it reads a document or refuses with its error,
// and a document it reads is written and read back to the same file.
#include "app/kvl_document.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray content =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("fuzz.kvl");
    const QString separator = QStringLiteral(",");
    kvl_document document;
    try {
        document = parse_kvl_document(content, name, separator);
    } catch (const std::runtime_error&) {
        return 0;
    }
    QByteArray written;
    try {
        written = kvl_document_xml(document, separator);
    } catch (const std::invalid_argument&) {
        return 0; // refused before writing: no file that cannot be read back
    }
    // Whatever is written reads back, and then writes the same again.
    if (kvl_document_xml(parse_kvl_document(written, name, separator), separator) != written)
        std::abort();
    return 0;
}
