// The marks of the rows on screen that other staff members claim: a colour in the row header with a
// tip, asked of the source in one question for all the rows on screen every few seconds and soon
// after the list scrolls, never while another statement runs (the busy service's whenIdle), not
// while the window is minimised or hidden, nor while a modal box is open. Each look also keeps the window's own open claim (taken
// again after the connection was made anew). A question that fails stops the looks until resume()
// (the next F5), so that a server that went away is not asked again and again.
#pragma once

#include "stopstatus/StopListSource.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace grid {
class SpreadGrid;
}

namespace stopstatus {

class RowClaims;

class ClaimMarks : public QObject {
    Q_OBJECT
public:
    static constexpr int kEveryMs = 3000;
    static constexpr int kAfterScrollMs = 250;
    static inline const QString kTip = QStringLiteral("다른 직원이 처리하고 있는 고객입니다.");

    // window: the one whose minimised or hidden state pauses the looks.
    ClaimMarks(QWidget& window, grid::SpreadGrid& grid, StopListSource& source, RowClaims& claims);
    ~ClaimMarks() override;

    // Starts the looks again after a failed one (and takes one soon).
    void resume();
    // Stops them for good (the window is closing).
    void stop();
    // Looks now: the marks of the rows on screen as the source tells (tests call it directly).
    void look();
    // Whether a row of the list (from 0) is marked.
    bool marked(int row) const;

private:
    void lookWhenIdle();
    void clear();
    // The first and last row on screen (from 0), -1 when none.
    std::pair<int, int> rowsOnScreen() const;

    QPointer<QWidget> window_;
    QPointer<grid::SpreadGrid> grid_;
    StopListSource& source_;
    RowClaims& claims_;
    QTimer every_;
    QTimer afterScroll_;
    bool stopped_ = false;
    bool failed_ = false;
    QSet<QString> claimed_;  // keys as "appId\x1fuserId"
};

}  // namespace stopstatus
