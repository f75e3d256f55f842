// The find-next dialog of every grid (Ctrl+F): text, direction (along rows or down columns) and
// whole-cell match; each press of the find button moves the active cell to the next visible
// match after it, wrapping around, and scrolls the found row to the top.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace grid {

class SpreadGrid;

// One search as the dialog runs it.
struct FindRequest {
    QString text;
    int direction = 0;     // 0 along rows, any other value down columns
    bool exact = false;    // whole-cell match; otherwise partial; letter case is always ignored
    int startColBase = 0;  // searching a row (and the wrap-around) starts after this column
    int lastCol = 0;       // the last column searched
};
struct FoundCell {
    int col = 0, row = 0;
};

// The next match after the grid's active cell, or nothing when there is none other than the
// active cell itself. Hidden columns are skipped; the grid is not changed.
std::optional<FoundCell> FindNextInSpread(const SpreadGrid& sp, const FindRequest& request);
// The same search in slices of a few milliseconds each, for a window that paints between two;
// the grid must not change until it has ended.
class FindInSlices {
public:
    FindInSlices(const SpreadGrid& sp, const FindRequest& request);
    bool slice();                             // false once the search has ended
    std::optional<FoundCell> result() const;  // once it has ended
    // How far it is: rows (or columns, down columns) searched of all there are.
    long searched() const { return searched_; }
    long all() const { return all_; }

private:
    void searchLine(int line);

    const SpreadGrid& sp_;
    const FindRequest q_;
    const int r0_, c0_, maxRows_, flags_;
    const long all_;
    enum class Phase { Start, Forward, Around, Done } phase_ = Phase::Start;
    int next_ = 0;  // the next row (column) to search
    long searched_ = 0;
    FoundCell found_;
};

class FrmFindInSpread : public QDialog {
    Q_OBJECT
public:
    explicit FrmFindInSpread(QWidget* parent = nullptr);
    ~FrmFindInSpread() override;

    // The grid and the column bounds (-1 = all columns); call before showing.
    void SetFormInit(SpreadGrid* sp, int minCol, int maxCol);

    // The controls are found by their object names: txtFindWd, cboFindDir, chkSameAll, cmdFind,
    // cmdClose.
    void cmdFind_Click();
    void cmdClose_Click();

    // The choices of the last closing, kept until the program ends.
    struct Remembered {
        QString text;
        int direction = 0;
        int sameAll = 0;
    };
    static Remembered& remembered();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtFindWd = nullptr;
    QComboBox* cboFindDir = nullptr;
    QCheckBox* chkSameAll = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdClose = nullptr;
    QPointer<SpreadGrid> sp_;
    int startColBase_ = 0;
    int lastCol_ = 0;
    void remember();
};

}  // namespace grid
