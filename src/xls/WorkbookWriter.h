// The workbook stream: the global records (fonts, formats, the sheets' entries, the shared
// strings), then the sheets' records copied from the file they were written to first.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

class QFileDevice;

namespace xls {

class CompoundFileWriter;
class SharedStrings;

// A sheet in the file of sheets: its name and where its records begin there.
struct WrittenSheet {
    QString name;
    qint64 offset = 0;
};

// False when reading the sheets' file or writing the stream failed.
bool WriteWorkbook(CompoundFileWriter& cf, const std::vector<WrittenSheet>& sheets, const SharedStrings& sst,
                   QFileDevice& sheetFile, qint64 sheetSize);

}  // namespace xls
