// What the files of cMySQL share and its users never see: the line break of its messages, how a
// library text becomes program text, which statements only read, and one attempt's limit on its
// whole wait.
#pragma once

#include "db/RowTexts.h"
#include "platform/AnsiCodec.h"

#include <QString>
#include <chrono>

namespace db::detail {

inline const QString kCrLf = QStringLiteral("\r\n");

// A library text into program text, in the given character set, without trailing spaces.
inline void decodeInto(QString& out, const char* p, size_t length, platform::CharsetDecoder& decoder) {
    out.resize(0);
    AppendValueText(out, p, length, decoder);
}

// A statement that only reads may be abandoned; anything else may have changed data once sent.
inline bool isRead(const QString& sql) {
    const QString head = sql.trimmed().left(10).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("SHOW")) ||
           head.startsWith(QLatin1String("(SELECT")) || head.startsWith(QLatin1String("DESC")) ||
           head.startsWith(QLatin1String("EXPLAIN"));
}

// One attempt's limit on its whole wait. The client library gives each read or write its own
// limit (MYSQL_OPT_READ_TIMEOUT; this library does not retry a read, measured); this one counts
// every wait of the attempt together: the statement's send, its answer, and for a connect the
// greeting and the session statements after it.
using SteadyClock = std::chrono::steady_clock;
struct AttemptLimit {
    SteadyClock::time_point deadline;
    std::chrono::seconds length;
};
inline thread_local AttemptLimit* t_attempt = nullptr;

// Sets the attempt's limit on this thread for its scope (the outer one stays when asked).
class AttemptScope {
public:
    AttemptScope(unsigned seconds, bool keepOuter) : previous_(t_attempt) {
        if (keepOuter && previous_)
            return;
        limit_.length = std::chrono::seconds(seconds);
        limit_.deadline = SteadyClock::now() + limit_.length;
        t_attempt = &limit_;
    }
    ~AttemptScope() { t_attempt = previous_; }
    AttemptScope(const AttemptScope&) = delete;
    AttemptScope& operator=(const AttemptScope&) = delete;

private:
    AttemptLimit* previous_;
    AttemptLimit limit_{};
};

// A stream of rows is answering: each stall gets the whole limit again.
inline void attemptProgressed() {
    if (t_attempt)
        t_attempt->deadline = SteadyClock::now() + t_attempt->length;
}

}  // namespace db::detail
