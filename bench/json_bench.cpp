// The JSON reader and writer against Qt's QJsonDocument on the same text, and cStringBuilder
// against plain QString appends. Prints times and ratios; asserts nothing.
#include "net/json.h"
#include "util/cStringBuilder.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <cstdio>
#include <functional>

namespace {

// Best of a few runs, in milliseconds.
double bestMs(const std::function<void()>& f, int runs = 5) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// A server list much larger than any real reply: n entries with Hangul names and a few numbers.
QString serverList(int n) {
    QString s = QStringLiteral("{\"ver\": 12,\"servers\": [");
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            s += QLatin1Char(',');
        s +=
            QStringLiteral(
                "{\"name\": \"사내메신저DB서버_%1\",\"host\": \"10.%2.%3.%4\",\"port\": %5,\"weight\": 0.%6}")
                .arg(i)
                .arg(i % 256)
                .arg(i / 256 % 256)
                .arg(i % 7)
                .arg(3306 + i % 10)
                .arg(i % 97);
    }
    return s + QStringLiteral("]}");
}

void report(const char* what, double ours, double peer) {
    std::printf("%-44s %9.2f ms  peer %9.2f ms  ratio %5.2f\n", what, ours, peer, ours / peer);
}

}  // namespace

int main() {
    for (int n : {100, 10000}) {
        const QString text = serverList(n);
        const QByteArray utf8 = text.toUtf8();
        std::printf("server list of %d entries, %lld characters\n", n, static_cast<long long>(text.size()));

        std::optional<net::JsonValue> value;
        const double parse = bestMs([&] { value = net::JsonParse(text); });
        // The peer gets UTF-8 as it needs; decoding is part of its work as it is of a file read.
        QJsonDocument doc;
        const double qtParse = bestMs([&] { doc = QJsonDocument::fromJson(utf8); });
        report("  JsonParse vs QJsonDocument::fromJson", parse, qtParse);

        QString written;
        const double write = bestMs([&] { written = net::JsonToText(*value); });
        QByteArray qtWritten;
        const double qtWrite = bestMs([&] { qtWritten = doc.toJson(QJsonDocument::Compact); });
        report("  JsonToText vs QJsonDocument::toJson", write, qtWrite);
        if (written.isEmpty() || qtWritten.isEmpty())
            return 1;
    }

    const QString piece = QStringLiteral("abc가나다");
    const int pieces = 2'000'000;
    QString viaBuilder;
    const double builder = bestMs([&] {
        util::cStringBuilder sb;
        for (int i = 0; i < pieces; ++i)
            sb.Append(piece);
        viaBuilder = sb.toString();
    });
    QString viaQString;
    const double plain = bestMs([&] {
        QString s;
        for (int i = 0; i < pieces; ++i)
            s += piece;
        viaQString = s;
    });
    report("cStringBuilder::Append vs QString += (2M)", builder, plain);
    return viaBuilder == viaQString ? 0 : 1;
}
