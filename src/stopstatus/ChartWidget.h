// What the breakdown's two chart widgets share: a widget painted by the program itself in its own
// font (sized in points), its title a fifth larger and bold, as large as it likes to be beyond
// the least size its labels need, and laid out again when its font changes.
#pragma once

#include <QWidget>

namespace stopstatus {

class ChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    QFont titleFont() const;
    void changeEvent(QEvent* event) override;
};

}  // namespace stopstatus
