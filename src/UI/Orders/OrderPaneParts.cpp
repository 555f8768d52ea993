/*
 * Factory functions for the widgets the order pane's tabs share; each returns a new widget owned
 * by the given parent. stat wraps caller-made content in a labelled column, grid lays out one
 * OrderFieldRow per field, and text is the plain label that stat also uses for its title.
 */
#include "UI/Orders/OrderPaneParts.h"

#include "Core/ToastCenter.h"
#include "Platform/Pasteboard.h"
#include "UI/Look/FormStyle.h"
#include "UI/Orders/OrderFieldRow.h"
#include "UI/Orders/OrderGridLayout.h"
#include "UI/Orders/OrderIconButton.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace OrderPaneParts {

OrderIconButton *copyButton(const QString &text, QWidget *parent)
{
    auto *button = new OrderIconButton(u"doc.on.doc"_s, 11.5, OrderIconButton::Tone::Tertiary, u"复制"_s, parent);
    button->setObjectName(u"orderCopyButton"_s);
    // Captures text by value when the button is made; the toast text is fixed.
    QObject::connect(button, &QAbstractButton::clicked, button, [text] {
        Pasteboard::copy(text);
        ToastCenter::shared().confirmCopy(u"已复制"_s);
    });
    return button;
}

QWidget *grid(const QList<OrderDetailText::Field> &fields, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(u"orderGrid"_s);
    auto *layout = new OrderGridLayout(box);
    // One row per field in list order; an empty list gives an empty box.
    for (const OrderDetailText::Field &field : fields)
        layout->addWidget(new OrderFieldRow(field, box));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets enclosing layouts ask how tall the grid is at a given width, as its
    // rows flow into more or fewer columns.
    policy.setHeightForWidth(true);
    box->setSizePolicy(policy);
    return box;
}

QWidget *stat(const QString &label, QWidget *content, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    // The 8 px right margin keeps neighbouring stat columns apart.
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(7);
    QLabel *title = text(label, 12, column);
    // The title colour comes from the parent's palette when there is a parent, otherwise from the
    // new column's.
    FormStyle::setTextColor(title, FormStyle::secondary(parent ? parent->palette() : column->palette()));
    layout->addWidget(title, 0, Qt::AlignLeft);
    // The content is moved into the column whatever parent it had before.
    content->setParent(column);
    layout->addWidget(content, 0, Qt::AlignLeft);
    // The stretch keeps title and content at the top when the column is taller than they need.
    layout->addStretch(1);
    return column;
}

QLabel *text(const QString &value, qreal size, QWidget *parent, QFont::Weight weight)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FormStyle::font(size, weight));
    // Inside a button the inherited role would be the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

} // namespace OrderPaneParts
