#pragma once

#include <QAbstractButton>

// The face of a row that opens another page: a 480 × 38 field-like box with
// an optional symbol, the title and a chevron. The whole box is clickable.
class FormLinkLabel : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FormLinkLabel(const QString &title, const QString &icon = {}, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }

    // The title as written ("&" is no mnemonic); set it through here, not
    // through setText.
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    QSize sizeHint() const override { return QSize(480, 38); }
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Where the title starts, for layout checks.
    qreal titleX() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon;
    QString m_title;
};
