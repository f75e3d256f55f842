#include "XlsWriterReadBack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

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
#ifdef _WIN32
    Q_UNUSED(path);
    Q_UNUSED(summary);
    result.unavailable = true;
    result.error = QStringLiteral("the .xls reader (python3-xlrd) runs only on the build machine");
    return result;
#endif
    QProcess p;
    QStringList args{QStringLiteral(XLS_DUMP_SCRIPT), path};
    if (summary)
        args << QStringLiteral("summary");
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        result.error = QString::fromUtf8(p.readAllStandardError());
        return result;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    result.ok = err.error == QJsonParseError::NoError && doc.isObject();
    result.error = err.errorString();
    result.sheet = doc.object();
    return result;
}

}  // namespace support_xls
