// A layout that places its items side by side and wraps them onto further lines when the width
// runs out, so that a strip of controls stays readable in a narrow window instead of having its
// controls drawn over each other. An item aligned right (Qt::AlignRight) goes to the right end of
// its line. The layout's height follows its width (height for width).
#pragma once

#include <QLayout>
#include <QList>

namespace stopstatus {

class FlowLayout : public QLayout {
public:
    // hSpacing: between items of a line; vSpacing: between lines (pixels).
    FlowLayout(QWidget* parent, int hSpacing, int vSpacing);
    ~FlowLayout() override;

    // A group of controls that stays together on one line.
    void addLayout(QLayout* layout, Qt::Alignment alignment = {});

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in rect (or only measures, when place is false); returns the height used.
    int arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> items_;
    int hSpacing_;
    int vSpacing_;
};

}  // namespace stopstatus
