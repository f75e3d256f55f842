/*
 * Gives screen readers Qt accessibility interfaces for labels and for widgets that implement
 * AccessibleValue. A factory installed once picks the interface per object. A label's Name is its
 * accessible name, or else its shown text. Its Value is always that shown text, with rich text
 * reduced to plain text and the mnemonic "&" dropped when the label has a buddy.
 */
#include "platform/ui/AccessibleValues.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocumentFragment>

namespace platform {

namespace {

QString shownText(const QLabel* label) {
    const QString text = label->text();
    // AutoText counts as rich only when Qt::mightBeRichText guesses so; either way the markup is
    // stripped so only the visible words are read.
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// A mnemonic's "&" is not read out ("찾을 내용(&F):" is read "찾을 내용(F):").
QString withoutMnemonic(QString text) {
    // Removing at i moves the next character to i, and ++i then steps past it. So "a&b" becomes
    // "ab", and in "&&" the second "&" is kept.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&'))
            text.remove(i, 1);  // "&&" leaves one "&"
    return text;
}

class LabelInterface : public QAccessibleWidget {
public:
    explicit LabelInterface(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* label = static_cast<const QLabel*>(object());
        switch (t) {
        case QAccessible::Name: {
            const QString name = label->accessibleName();
            if (!name.isEmpty())
                return name;
            const QString text = shownText(label);
            // A label without a buddy shows its "&" as written, so only a buddy's label loses it.
            return label->buddy() ? withoutMnemonic(text) : text;
        }
        // Unlike Name, the Value ignores any accessible name, so a label named "오늘 날짜" still reads
        // the date it shows.
        case QAccessible::Value: return label->buddy() ? withoutMnemonic(shownText(label)) : shownText(label);
        default: return QAccessibleWidget::text(t);
        }
    }

    // A label says which control it names, as Qt's own label interface does.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        const auto* label = static_cast<const QLabel*>(object());
        if ((match & QAccessible::Labelled) && label->buddy())
            if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(label->buddy()))
                found.append({buddy, QAccessible::Labelled});
        return found;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Labels are never editable, so the state is always reported as read-only.
        s.readOnly = true;
        return s;
    }
};

class ValueInterface : public QAccessibleWidget {
public:
    ValueInterface(QWidget* widget, const AccessibleValue* value)
        : QAccessibleWidget(widget, value->accessibleRole()), value_(value) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? value_->accessibleValue() : QAccessibleWidget::text(t);
    }

private:
    const AccessibleValue* value_;
};

// Returning nullptr for everything else leaves those objects to Qt's own interfaces. Labels are
// tested first, so a QLabel that is also an AccessibleValue gets the label interface.
QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new LabelInterface(label);
    if (const auto* value = dynamic_cast<const AccessibleValue*>(widget))
        return new ValueInterface(widget, value);
    return nullptr;
}

}  // namespace

void InstallAccessibleValues() {
    // The static flag keeps repeated calls from installing the same factory twice.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(makeInterface);
        installed = true;
    }
}

}  // namespace platform
