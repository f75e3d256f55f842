#include "net/json.h"

#include "platform/AppError.h"

#include "support/FileBytes.h"
#include "support/HostPython.h"
#include "support/JsonAsWritten.h"
#include "support/QtTestPrinters.h"

#include <QDir>
#include <gtest/gtest.h>
#include <optional>

using net::JsonErrors;
using net::JsonParse;
using net::JsonToText;
using net::JsonValue;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Parses and writes back: the writer's text shows kinds, order and values at once.
QString roundTrip(const QString& text) {
    const auto v = JsonParse(text);
    return v ? JsonToText(*v) : QStringLiteral("<none>");
}

struct ReadCase {
    const char* name;
    const char* input;
    const char* written;  // the value as the writer gives it back
    const char* errors;   // JsonErrors() afterwards, CR LF written as |
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.input; }
};

const ReadCase kReadCases[] = {
    ReadCase{"CommasOptional", R"({"a":1 "b":2})", R"({"a": 1,"b": 2})", ""},
    ReadCase{"DuplicateKeyKeepsFirstAndStops", R"({"a":1,"a":2,"c":3})", R"({"a": 1})",
             "This key is already associated with an element of this collection: a|"},
    ReadCase{"BlanksRemovedFromKeys", R"({"first name":"x", last	name : 'y'})",
             R"({"firstname": "x","lastname": "y"})", ""},
    ReadCase{"SingleQuotes", R"({'a':'x"y'})", R"({"a": "x\"y"})", ""},
    ReadCase{"UnicodeEscape", R"(["caf\u00e9", "\u00E9t\u00e9"])", R"(["café","été"])", ""},
    // Fewer than 4 hex digits: the digits there count, 4 characters are skipped anyway
    // (here "41", the quote and the comma), so the string runs on to the next quote.
    ReadCase{"ShortUnicodeEscape", R"(["\u41", "b"])", R"(["A "])", "Type mismatch: b\"]|"},
    ReadCase{"UnicodeWithoutDigits", R"(["x\uzzzzy"])", "[\"x\\u0000y\"]", ""},
    ReadCase{"Escapes", R"(["\"\\\/\'\b\f\n\r\t\x"])", R"(["\"\\/'\b\f\n\r\tx"])", ""},
    // Quoted keys take escapes as texts do; blanks and "'" in keys are written as escapes.
    ReadCase{"KeyEscapes", R"({"a\"b":1, 'c\\d':2, "\u0020e\tf":3, "g\u0027h":4, i\j:5})",
             R"({"a\"b": 1,"c\\d": 2,"\u0020e\tf": 3,"g\u0027h": 4,"i\\j": 5})", ""},
    ReadCase{"UnterminatedStringEndsWithInput", R"(["abc)", R"(["abc"])", "Missing ']': [\"abc|"},
    ReadCase{"LineComment", "// note\n{\"a\": // one\n 1}", R"({"a": 1})", ""},
    ReadCase{"BlockComment", "/* note */ [ /* x */ 1, /* ***/ 2]", "[1,2]", ""},
    // A second "/" ends a line comment; a block ends at "/" after an odd run of "*".
    ReadCase{"CommentQuirks", "[ // a / 1, /* ** / 2 * / 3]", "[1,3]", ""},
    ReadCase{"ParenthesesAreBlanks", "({\"a\": (1), \"b\": ([true])})", R"({"a": 1,"b": [true]})", ""},
    ReadCase{"KindsOfValues", R"({"t":true,"f":false,"n":null,"s":"","o":{},"l":[]})",
             R"({"t": true,"f": false,"n": null,"s": "","o": {},"l": []})", ""},
    ReadCase{"KeysAreCaseSensitive", R"({"a":1,"A":2})", R"({"a": 1,"A": 2})", ""},
    ReadCase{"NumbersExact", "[0.1, -2.50, 1e3, 1.5E-2, 79228162514264337593543950335]",
             "[0.1,-2.5,1000,0.015,79228162514264337593543950335]", ""},
    // The empty value a cut-off number gives is written as null.
    ReadCase{"TruncatedNumberGivesEmptyItem", "[1", "[null]", "Missing ']': [1|"},
    ReadCase{"TruncatedObject", R"({"a":1,"b)", R"({"a": 1,"b": null})", "Missing '}': {\"a\":1,\"b|"},
    ReadCase{"TruncatedReply", R"({"name": "자동업데이트_런처",")",
             R"({"name": "자동업데이트_런처","": null})", "Missing '}': name\": \"자동업데이트_런처\",\"|"},
    ReadCase{"KeyWithoutColon", R"({"a" 1})", R"({"a": 1})", "Invalid Key at position 6 : a|"},
    ReadCase{"MalformedNumberInObject", R"({"a":1,"b":1-2,"c":3})", R"({"a": 1})", "Type mismatch: b|"},
    ReadCase{"MalformedNumberInArray", "[1, -, 3]", "[1]", "Type mismatch: , 3]|"},
    ReadCase{"TooLargeNumber", "[1e40]", "[]", "Overflow: ]|"},
    ReadCase{"BadBooleanInObject", R"({"a":tru})", R"({"a": false,"tru}": null})",
             "Invalid Boolean at position 6 : tru}|Missing '}': {\"a\":tru}|"},
    // A bad literal in an array consumes nothing: reading stops instead of looping.
    ReadCase{"BadBooleanInArray", "[1, tru, 2]", "[1]", "Invalid Boolean at position 5 : tru, 2]|"},
    ReadCase{"BadNullInArray", "[nil]", "[]", "Invalid null value at position 2 : nil]|"},
    ReadCase{"TrailingTextIgnored", "[1] garbage", "[1]", ""},
    ReadCase{"BlanksOnly", " \t\r\n ", "<none>", "Invalid JSON"},
    ReadCase{"NotAContainer", "\"text\"", "<none>", "Invalid JSON"},
    ReadCase{"Empty", "", "<none>", "Invalid JSON"}};

class JsonRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(JsonRead, GivesValueAndLog) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(roundTrip(QString::fromUtf8(c.input)), QString::fromUtf8(c.written));
    EXPECT_EQ(QString(JsonErrors()).replace(kCrLf, QStringLiteral("|")), QString::fromUtf8(c.errors));
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonReader, NumberCutOffByTheEndIsOneEmptyItem) {
    const auto cut = JsonParse(QStringLiteral("[1"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->count(), 1);
    EXPECT_TRUE(cut->item(1).isEmpty());
    const auto none = JsonParse(QStringLiteral("["));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->count(), 0);
}

TEST(JsonReader, ErrorLogStartsEmptyOnEveryParse) {
    JsonParse(QStringLiteral("[x]"));
    EXPECT_FALSE(JsonErrors().isEmpty());
    JsonParse(QStringLiteral("[1]"));
    EXPECT_TRUE(JsonErrors().isEmpty());
}

TEST(JsonReader, ValuesServeLookups) {
    const auto v = JsonParse(
        QStringLiteral(R"({"ver": 12, "servers": [{"name": "자동업데이트_런처", "host": "10.0.0.5"}]})"));
    ASSERT_TRUE(v && v->isDictionary());
    EXPECT_EQ((*v)[QStringLiteral("ver")].toText(), QStringLiteral("12"));
    const JsonValue& servers = (*v)[QStringLiteral("servers")];
    ASSERT_TRUE(servers.isCollection());
    EXPECT_EQ(servers.count(), 1);
    EXPECT_EQ(servers.item(1)[QStringLiteral("name")].toText(), QStringLiteral("자동업데이트_런처"));
    EXPECT_EQ(servers.item(1)[QStringLiteral("host")].toText(), QStringLiteral("10.0.0.5"));
    // Missing members and positions find nothing rather than failing.
    EXPECT_TRUE(servers.item(0).isEmpty());
    EXPECT_TRUE(servers.item(2).isEmpty());
    EXPECT_TRUE((*v)[QStringLiteral("Ver")].isEmpty());
    EXPECT_EQ(v->find(QStringLiteral("nothing")), nullptr);
    EXPECT_TRUE(servers[QStringLiteral("name")].isEmpty());
}

TEST(JsonReader, OnlyLiteralTrueIsTrue) {
    const auto v = JsonParse(QStringLiteral(R"({"a": true, "b": 1, "c": "true"})"));
    ASSERT_TRUE(v);
    EXPECT_TRUE((*v)[QStringLiteral("a")].isTrue());
    EXPECT_FALSE((*v)[QStringLiteral("b")].isTrue());
    EXPECT_FALSE((*v)[QStringLiteral("c")].isTrue());
}

// Past the nesting limit the whole text is refused at once, wherever the deep part lies: no
// value and one line in the log, however long the text.
TEST(JsonReader, TooDeepNestingRefusesTheWholeText) {
    const auto nested = [](const QString& open, const QString& inner, const QString& close, int levels) {
        return open.repeated(levels) + inner + close.repeated(levels);
    };
    const struct {
        const char* name;
        QString text;
        qsizetype position;  // of the first bracket past the limit
    } cases[] = {
        {"brackets", QString(100000, QLatin1Char('[')), 202},
        {"10 MB of brackets", QString(10 * 1024 * 1024, QLatin1Char('[')), 202},
        {"objects", QStringLiteral("{\"a\":").repeated(100000), 202 * 5 - 4},
        {"closed", nested(QStringLiteral("[ "), QStringLiteral("1"), QStringLiteral("]"), 300), 403},
        {"inside a list", QStringLiteral("{\"ver\": 1, \"servers\": ") + QString(300, QLatin1Char('[')), 223},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(JsonParse(c.text).has_value());
        EXPECT_EQ(JsonErrors(), QStringLiteral("Out of stack space at position %1 : ").arg(c.position) +
                                    c.text.mid(c.position - 1, 20) + kCrLf);
    }
    // The deepest nesting allowed reads as usual.
    const auto deepest = JsonParse(nested(QStringLiteral("["), QString(), QStringLiteral("]"), 201));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->count(), 1);
    EXPECT_TRUE(JsonErrors().isEmpty());
}

// Every log line quotes a short excerpt, so many bad values in a long text give a log in
// proportion to the text.
TEST(JsonReader, LogGrowsWithTheText) {
    QString text = QStringLiteral("{");
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("\"a%1\":t,").arg(i);  // each bad value is logged; reading goes on
    text += QLatin1Char('}');
    const auto v = JsonParse(text);
    ASSERT_TRUE(v);
    EXPECT_GE(JsonErrors().count(kCrLf), 2000);
    EXPECT_LT(JsonErrors().size(), 20 * text.size());
}

TEST(JsonReader, TwentyEightDigitDecimalIsExact) {
    const auto v =
        JsonParse(QStringLiteral("[1234567890.123456789012345678, 0.0000000000000000000000000001]"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->item(1).toText(), QStringLiteral("1234567890.123456789012345678"));
    EXPECT_EQ(v->item(2).toText(), QStringLiteral("0.0000000000000000000000000001"));
}

TEST(JsonSteps, SkipBlankStopsOnFirstValueCharacter) {
    const QString text = QStringLiteral(" ( /* a */ // b\r\n x");
    qsizetype pos = 1;
    net::JsonSkipBlank(text, pos);
    EXPECT_EQ(pos, text.size());
    EXPECT_EQ(text[pos - 1], QLatin1Char('x'));
}

TEST(JsonSteps, ParseObjectElsewhereLogsInvalidObject) {
    JsonParse(QStringLiteral("[]"));  // empties the log
    qsizetype pos = 1;
    const JsonValue v = net::JsonParseObject(QStringLiteral("[1]"), pos);
    EXPECT_TRUE(v.isDictionary());
    EXPECT_EQ(v.count(), 0);
    EXPECT_EQ(JsonErrors(), QStringLiteral("Invalid Object at position 1 : [1]\r\n"));
}

TEST(JsonWriter, FixedSpacing) {
    JsonValue server = JsonValue::dictionary();
    server.add(QStringLiteral("name"), "a");
    server.add(QStringLiteral("host"), "b");
    JsonValue servers = JsonValue::collection();
    servers.append(server);
    JsonValue root = JsonValue::dictionary();
    root.add(QStringLiteral("ver"), net::JsonDecimal(3));
    root.add(QStringLiteral("servers"), servers);
    EXPECT_EQ(JsonToText(root), QStringLiteral(R"({"ver": 3,"servers": [{"name": "a","host": "b"}]})"));
    EXPECT_EQ(JsonToText(JsonValue::dictionary()), QStringLiteral("{}"));
    EXPECT_EQ(JsonToText(JsonValue()), QStringLiteral("null"));
}

TEST(JsonWriter, DuplicateAddIsRejectedAndDictionaryUnchanged) {
    JsonValue d = JsonValue::dictionary();
    d.add(QStringLiteral("a"), "1");
    EXPECT_THROW(d.add(QStringLiteral("a"), "2"), platform::AppError);
    EXPECT_EQ(JsonToText(d), QStringLiteral(R"({"a": "1"})"));
}

// Texts with backslashes, line breaks and control characters come back as they were;
// Hangul is written as it is.
TEST(JsonReader, LargeObjectsKeepOrderLookupsAndDuplicateCheck) {
    QString text = QStringLiteral("{");
    for (int i = 20; i > 0; --i)
        text += QStringLiteral("\"k%1\": %1, ").arg(i);
    const auto v = JsonParse(text + QStringLiteral("\"k3\": 0, \"after\": 1}"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->count(), 20);
    EXPECT_EQ(v->keys().first(), QStringLiteral("k20"));
    EXPECT_EQ(v->keys().last(), QStringLiteral("k1"));
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ((*v)[QStringLiteral("k%1").arg(i)].toText(), QString::number(i));
    EXPECT_FALSE(v->contains(QStringLiteral("after")));
    EXPECT_TRUE(JsonErrors().endsWith(QStringLiteral("collection: k3\r\n")));
}

TEST(JsonWriter, TextsReadBackIdentically) {
    const QString tricky = QStringLiteral("C:\\dir\\\"q\"\r\n\ttab\x01 끝\\");
    JsonValue list = JsonValue::collection();
    list.append(tricky);
    const QString written = JsonToText(list);
    EXPECT_TRUE(written.contains(QStringLiteral("끝")));
    const auto back = JsonParse(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->item(1).toText(), tricky);
    EXPECT_TRUE(JsonErrors().isEmpty());
}

// The lines that Python's json module (a strict reader) refuses, one per line of the input.
// The lines that Python's strict JSON reader refuses, with its reasons; nullopt where the build
// machine's Python can't be reached (the check is then skipped).
std::optional<QString> linesPythonRefuses(const QByteArray& lines) {
    const support::HostPythonRun run = support::RunHostPython(
        {QStringLiteral("-c"), QStringLiteral("import json, sys\n"
                                              "for line in sys.stdin.buffer.read().split(b'\\n')[:-1]:\n"
                                              "    try: json.loads(line.decode('utf-8'))\n"
                                              "    except ValueError as e: print(e, line[:100])\n")},
        lines, 60000);
    if (!run.available)
        return std::nullopt;
    if (!run.finished || run.exitCode != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(run.err);
    return QString::fromUtf8(run.out);
}

// Whatever the reader accepts, the writer writes strict JSON that reads back as the same value
// (an empty value as null) and is written again unchanged: over the reading cases above, the
// fuzz corpus's seeds, and texts that need escapes.
TEST(JsonWriter, WhatIsReadIsWrittenAsStrictJsonThatReadsBack) {
    QStringList inputs;
    for (const ReadCase& c : kReadCases)
        inputs << QString::fromUtf8(c.input);
    const QFileInfoList seeds = QDir(QStringLiteral(VELTORIN_FUZZ_SEEDS)).entryInfoList(QDir::Files);
    ASSERT_GE(seeds.size(), 5);
    for (const QFileInfo& seed : seeds)
        inputs << QString::fromUtf8(support::ReadFileBytes(seed.filePath()));
    inputs << QStringLiteral(R"({'it"s': 1, "back\\slash": 2, "it's": 3})")
           << QStringLiteral(R"(["\ud800", "x\udc00", "\ud83d\ude00", "\u0000", "\u001f"])")
           << QStringLiteral("[\"a") + QChar(1) + QStringLiteral("b\x7f\u2028\"]")
           << QStringLiteral(R"({"\u0001": null, "": [], "n": -0.0, "m": .5e1, "p": +2})")
           << QStringLiteral(R"({"a":nul, "b": [1, 2)");

    QByteArray written;
    int count = 0;
    for (const QString& input : inputs) {
        const auto value = JsonParse(input);
        if (!value)
            continue;
        const QString text = JsonToText(*value);
        SCOPED_TRACE(text.left(100).toStdString());
        const auto back = JsonParse(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(JsonErrors(), QString());
        EXPECT_TRUE(*back == support::JsonAsWritten(*value));
        EXPECT_EQ(JsonToText(*back), text);
        written += text.toUtf8() + '\n';
        ++count;
    }
    EXPECT_GE(count, 30);
    const auto refused = linesPythonRefuses(written);
    if (!refused)
        GTEST_SKIP() << "the strict reader (the build machine's Python) can't be reached from here";
    EXPECT_EQ(*refused, QString());
}

TEST(JsonWriter, LargeCollectionsAreWrittenWhole) {
    JsonValue list = JsonValue::collection();
    for (int i = 0; i < 40000; ++i)
        list.append(net::JsonDecimal(i));
    const auto back = JsonParse(JsonToText(list));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->count(), 40000);
    EXPECT_EQ(back->item(40000).toText(), QStringLiteral("39999"));
}

}  // namespace
