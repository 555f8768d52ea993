#pragma once

#include <QList>
#include <QVariant>
#include <QWidget>

#include <utility>

class FormMenu;

// A compact drop-down field, exactly `width` by 34: the title of the chosen
// option (or a faint placeholder) and a chevron. A click opens the popover
// menu below it, at least 180 wide, with one checkable entry per option.
// Options compare by value; the first option equal to the selection names it.
class FormSelect : public QWidget
{
    Q_OBJECT

public:
    using Option = std::pair<QVariant, QString>;

    FormSelect(QList<Option> options, const QVariant &selection, const QString &placeholder = QStringLiteral("请选择"),
             qreal width = 240, QWidget *parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant &selection);
    QList<Option> options() const { return m_options; }
    void setOptions(QList<Option> options);
    QString placeholder() const { return m_placeholder; }

    // What the closed field shows.
    QString shownText() const;
    bool showsPlaceholder() const;

    FormMenu *menu() const { return m_menu; }

    QSize sizeHint() const override { return QSize(m_width, 34); }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user picked an option.
    void selectionChanged(const QVariant &selection);

private:
    QList<Option> m_options;
    QVariant m_selection;
    QString m_placeholder;
    int m_width;
    FormMenu *m_menu;
};
