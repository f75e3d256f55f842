#include "platform/TextCollator.h"

#ifdef _WIN32
#include <algorithm>
#include <windows.h>
#endif

namespace platform {

#ifdef _WIN32

namespace {
constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
}

TextCollator::TextCollator() = default;

TextCollator::Key TextCollator::key(const QString& text) const {
    const auto* source = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = int(text.size());
    // For LCMAP_SORTKEY the destination's size is in bytes, and the key ends with a zero byte.
    const int bytes = LCMapStringEx(L"ko-KR", kFlags, source, length, nullptr, 0, nullptr, nullptr, 0);
    if (bytes <= 0)
        return text.toUtf8();  // not expected for valid text: order by code point rather than fail
    QByteArray key(bytes, Qt::Uninitialized);
    const int written = LCMapStringEx(L"ko-KR", kFlags, source, length,
                                      reinterpret_cast<wchar_t*>(key.data()), bytes, nullptr, nullptr, 0);
    key.truncate(std::max(written, 0));
    return key;
}

int TextCollator::compare(const Key& a, const Key& b) { return a.compare(b); }

#else

TextCollator::TextCollator() { collator_.setCaseSensitivity(Qt::CaseInsensitive); }

TextCollator::Key TextCollator::key(const QString& text) const { return collator_.sortKey(text); }

int TextCollator::compare(const Key& a, const Key& b) { return a.compare(b); }

#endif

}  // namespace platform
