/*
 * Implements the recordset. Fields are appended while closed and Open starts the cursor. Each
 * AddNew/SetValue builds one pending row, which the next AddNew or Update copies into the shared
 * text buffer with one end offset per value. RecordCount counts the pending row, so Field::Value
 * reads either a committed slice through valueAt or the pending copy. Failures are thrown as
 * platform::AppError with ADO-style numbers and messages.
 */
#include "db/Recordset.h"

#include "platform/AppError.h"

namespace db {

namespace {

[[noreturn]] void fail(long number, const QString& description) {
    throw platform::AppError(number, QStringLiteral("Recordset"), description);
}

}  // namespace

// Name and DefinedSize read the field list directly, so unlike Value they also work on a closed
// recordset.
QString Field::Name() const { return rs_->fields_[static_cast<size_t>(index_)].name; }
long Field::DefinedSize() const { return rs_->fields_[static_cast<size_t>(index_)].definedSize; }

QString Field::Value() const {
    rs_->requireOpen();
    if (rs_->Eof())
        fail(Recordset::kErrNoCurrentRow,
             QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                            "Requested operation requires a current record."));
    return rs_->valueAt(rs_->current_, index_);
}

void Recordset::requireOpen() const {
    if (!open_)
        fail(kErrClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

bool Recordset::Eof() const {
    requireOpen();
    // The cursor equals RecordCount once it has stepped past the last row; with no rows Eof is
    // true at once.
    return current_ >= RecordCount();
}

void Recordset::MoveFirst() {
    requireOpen();
    current_ = 0;
}

void Recordset::MoveNext() {
    requireOpen();
    // Stepping from the last row to past-the-end is allowed; only a step from past-the-end raises.
    if (current_ >= RecordCount())
        fail(kErrNoCurrentRow, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                              "deleted. Requested operation requires a current record."));
    ++current_;
}

long Recordset::RecordCount() const {
    if (!open_)
        return -1;
    // Committed rows are values divided by fields: 3 fields and 9 ends give 3 rows, and a pending
    // row makes it 4; with no fields the count is 0 or 1.
    const size_t n = fields_.empty() ? 0 : ends_.size() / fields_.size();
    return static_cast<long>(n) + (hasPending_ ? 1 : 0);
}

void Recordset::Close() {
    requireOpen();
    open_ = false;
    hasPending_ = false;
    current_ = 0;
    // Swapping with empty vectors gives the memory back, which clear would keep; fields_ stays, so
    // the recordset can be opened again with the same fields.
    std::vector<char16_t>().swap(text_);
    std::vector<uint32_t>().swap(ends_);
    pending_.clear();
}

int Recordset::indexOf(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

Field Recordset::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        fail(kErrNotFound,
             QStringLiteral(
                 "Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Field(this, index);
}

Field Recordset::Fields(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0)
        fail(kErrNotFound,
             QStringLiteral(
                 "Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return Field(this, i);
}

void Recordset::AppendField(const QString& name, long definedSize) {
    if (open_)
        fail(kErrOpen, QStringLiteral("Operation is not allowed when the object is open."));
    // Names are compared ignoring letter case, so "ID" after "id" counts as a duplicate.
    if (indexOf(name) >= 0)
        fail(kErrDuplicate, QStringLiteral("Object is already in collection. Cannot append."));
    fields_.push_back({name, definedSize});
}

void Recordset::Open() {
    if (open_)
        fail(kErrOpen, QStringLiteral("Operation is not allowed when the object is open."));
    open_ = true;
    current_ = 0;
}

void Recordset::Reserve(long rows, long charsPerRow) {
    if (rows <= 0)
        return;
    ends_.reserve(static_cast<size_t>(rows) * fields_.size());
    if (charsPerRow > 0)
        text_.reserve(static_cast<size_t>(rows) * static_cast<size_t>(charsPerRow));
}

void Recordset::AddNew() {
    requireOpen();
    // The previous row is committed first, so a row added without Update is not lost.
    flushPending();
    pending_.resize(fields_.size());
    for (QString& v : pending_)
        v.resize(0);  // keeps the capacity for the next row
    hasPending_ = true;
    current_ = RecordCount() - 1;
}

void Recordset::SetValue(int index, QStringView value) {
    requireOpen();
    if (!hasPending_)
        fail(kErrNoCurrentRow, QStringLiteral("No row is being added."));
    if (index < 0 || index >= FieldCount())
        fail(kErrNotFound,
             QStringLiteral(
                 "Item cannot be found in the collection corresponding to the requested name or ordinal."));
    QString& v = pending_[static_cast<size_t>(index)];
    // Resizing in place reuses the capacity kept by AddNew instead of allocating a new string.
    v.resize(value.size());
    std::copy(value.begin(), value.end(), v.begin());
}

void Recordset::Update() {
    requireOpen();
    flushPending();
}

void Recordset::flushPending() {
    if (!hasPending_)
        return;
    for (const QString& v : pending_) {
        const size_t end = text_.size() + static_cast<size_t>(v.size());
        if (end > UINT32_MAX)
            throw platform::AppError(platform::kErrOutOfMemory, QStringLiteral("Recordset"));
        text_.insert(text_.end(), v.utf16(), v.utf16() + v.size());
        ends_.push_back(static_cast<uint32_t>(end));
    }
    hasPending_ = false;
}

QString Recordset::valueAt(long row, int field) const {
    const size_t n = fields_.size();
    const size_t committed = n ? ends_.size() / n : 0;
    if (static_cast<size_t>(row) >= committed)
        return pending_[static_cast<size_t>(field)];
    const size_t k = static_cast<size_t>(row) * n + static_cast<size_t>(field);
    // A value starts where the previous one ends: values "ab" and "c" give ends 2 and 3, so k = 1
    // yields begin 2 and length 1.
    const uint32_t begin = k == 0 ? 0 : ends_[k - 1];
    return QString(reinterpret_cast<const QChar*>(text_.data() + begin),
                   static_cast<qsizetype>(ends_[k] - begin));
}

}  // namespace db
