// The workbook stream: the global records (fonts, formats, the sheet's entry, the shared
// strings), then the sheet's records copied from the file they were written to first.
#pragma once

#include <QString>
#include <QtGlobal>

class QFileDevice;

namespace xls {

class CompoundFileWriter;
class SharedStrings;

// False when reading the sheet's file or writing the stream failed.
bool WriteWorkbook(CompoundFileWriter& cf, const QString& sheetName, const SharedStrings& sst,
                   QFileDevice& sheetFile, qint64 sheetSize);

}  // namespace xls
