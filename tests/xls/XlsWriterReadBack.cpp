#include "XlsWriterReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include "support/HostPython.h"

namespace support_xls {

namespace {
QJsonArray cellAt(const QJsonObject& sheet, int r, int c) {
    return sheet.value("cells").toArray().at(r).toArray().at(c).toArray();
}
}  // namespace

QString ReadBack::kind(int r, int c) const { return cellAt(sheet, r, c).at(0).toString(); }
QJsonValue ReadBack::value(int r, int c) const { return cellAt(sheet, r, c).at(1); }
bool ReadBack::bold(int r, int c) const { return cellAt(sheet, r, c).at(2).toBool(); }
int ReadBack::hAlign(int r, int c) const { return cellAt(sheet, r, c).at(3).toInt(-1); }
int ReadBack::vAlign(int r, int c) const { return cellAt(sheet, r, c).at(4).toInt(-1); }

ReadBack ReadXls(const QString& path, bool summary) {
    ReadBack result;
    QStringList args{QStringLiteral(XLS_DUMP_SCRIPT), path};
    if (summary)
        args << QStringLiteral("summary");
    const support::HostPythonRun run = support::RunHostPython(args);
    if (!run.available || !run.finished || run.exitCode != 0) {
        result.unavailable = !run.available;
        result.error = QString::fromUtf8(run.err);
        return result;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(run.out, &err);
    result.ok = err.error == QJsonParseError::NoError && doc.isObject();
    result.error = err.errorString();
    result.sheet = doc.object();
    return result;
}

}  // namespace support_xls
