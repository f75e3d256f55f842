// What the breakdown's two chart widgets share: a widget painted by the program itself in its own
// font (sized in points), its title a fifth larger and bold, as large as it likes to be beyond
// the least size its labels need, and laid out again when its font changes.
#pragma once

#include "platform/ui/AccessibleValues.h"

#include <QWidget>

namespace stopstatus {

class ChartWidget : public QWidget, public platform::AccessibleValue {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // A screen reader reads the chart's figures (its description, which the chart keeps to what it
    // draws) as its value.
    QString accessibleValue() const override { return accessibleDescription(); }
    QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }

protected:
    QFont titleFont() const;
    void changeEvent(QEvent* event) override;
};

}  // namespace stopstatus
