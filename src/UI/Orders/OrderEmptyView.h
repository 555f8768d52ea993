#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The "nothing to show" state of an order pane: a large symbol, a title and
// an optional description, centred, in the secondary colours.
class OrderEmptyView : public QWidget
{
    Q_OBJECT

public:
    OrderEmptyView(const QString &symbol, const QString &title, const QString &description = {},
                   QWidget *parent = nullptr);

    QString title() const { return m_title; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QString m_symbol;
    QString m_title;
    QLabel *m_icon;
    QLabel *m_heading;
    QLabel *m_text = nullptr;
};
