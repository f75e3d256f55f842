// The in-memory, disconnected result table that every query returns: text values only (SQL NULL
// reads as ""), fields by zero-based position or by name (letter case ignored), a cursor over
// the rows. Values are kept compactly (one character buffer and one end offset per value), since a
// result may hold tens of thousands of rows of about fifty columns.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace db {

class Recordset;

// One field as seen from the recordset's current row. Valid while the recordset lives.
class Field {
public:
    QString Name() const;
    long DefinedSize() const;
    // The current row's text; raises when there is no current row.
    QString Value() const;

private:
    friend class Recordset;
    Field(const Recordset* rs, int index) : rs_(rs), index_(index) {}
    const Recordset* rs_;
    int index_;
};

class Recordset {
public:
    // ADO's error numbers for the failures a caller can meet.
    enum Error : long {
        kErrNotFound = 3265,      // no field of that name or position
        kErrNoCurrentRow = 3021,  // BOF or EOF
        kErrClosed = 3704,        // operation on a closed recordset
        kErrOpen = 3705,          // appending a field to an open recordset
        kErrDuplicate = 3367,     // a field of that name is already there
    };

    Recordset() = default;

    // Reading. (EOF is a C macro, hence the spelling.)
    bool Eof() const;
    void MoveFirst();
    void MoveNext();
    long RecordCount() const;
    int State() const { return open_ ? 1 : 0; }
    void Close();

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field Fields(int index) const;            // raises kErrNotFound outside 0..FieldCount()-1
    Field Fields(const QString& name) const;  // raises kErrNotFound for an unknown name

    // Building (used when a result is converted). Fields are appended while closed.
    void AppendField(const QString& name, long definedSize);  // raises kErrDuplicate / kErrOpen
    void Open();
    // Adds a row, which becomes the current row; its values start empty.
    void AddNew();
    void SetValue(int index, QStringView value);
    // Commits the added rows.
    void Update();
    // Room for this many rows (a hint; the result's row count).
    void Reserve(long rows, long charsPerRow);

private:
    friend class Field;
    struct FieldInfo {
        QString name;
        long definedSize;
    };

    int indexOf(const QString& name) const;
    QString valueAt(long row, int field) const;
    void flushPending();
    void requireOpen() const;

    std::vector<FieldInfo> fields_;
    std::vector<char16_t> text_;    // all committed values, back to back
    std::vector<uint32_t> ends_;    // end offset in text_ of each committed value, row by row
    std::vector<QString> pending_;  // the row being added
    bool hasPending_ = false;
    bool open_ = false;
    long current_ = 0;  // cursor; == RecordCount() when past the last row
};

}  // namespace db
