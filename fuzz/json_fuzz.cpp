// Feeds arbitrary text to the JSON reader and checks what the program relies on: the reader never
// fails or hangs and keeps its log in proportion to the text, and whatever it read is written as
// text that reads back, without a logged problem, as the same value (an empty value as null) and
// is written again unchanged.
#include "net/json.h"
#include "platform/UiService.h"
#include "support/JsonAsWritten.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
// The reader never shows a box; this build has no UI service.
UiService& ui() { std::abort(); }
}  // namespace platform

namespace {
[[noreturn]] void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.toUtf8().constData());
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto value = net::JsonParse(text);
    // Each log line quotes a short excerpt: the log grows with the text, never with its square.
    if (net::JsonErrors().size() > 100 * (text.size() + 1))
        fail("the log outgrows the text", net::JsonErrors().left(2000));
    if (!value) {
        // Not a container at all, or nested too deep.
        const QString& log = net::JsonErrors();
        if (log != QLatin1String("Invalid JSON") &&
            !log.contains(QLatin1String("Out of stack space at position ")))
            fail("no value without \"Invalid JSON\" or a nesting error", log);
        return 0;
    }
    if (!value->isDictionary() && !value->isCollection())
        fail("the top value is not a container", text);
    const QString written = net::JsonToText(*value);
    const auto again = net::JsonParse(written);
    if (!again || !net::JsonErrors().isEmpty())
        fail("the written text does not read back cleanly", written + QLatin1Char('\n') + net::JsonErrors());
    if (!(*again == support::JsonAsWritten(*value)))
        fail("the written text reads back as another value", text + QLatin1Char('\n') + written);
    const QString rewritten = net::JsonToText(*again);
    if (rewritten != written)
        fail("writing what was read back changed the text", written + QLatin1Char('\n') + rewritten);
    return 0;
}
