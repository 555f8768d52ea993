#pragma once

#include <QAbstractButton>

// The square "add" tile of the image fields: a symbol over an optional
// caption in the secondary colour, on a faint fill with a dashed border, the
// whole square clickable.
class FormUploadTile : public QAbstractButton
{
    Q_OBJECT

public:
    FormUploadTile(const QString &icon, const QString &title, qreal size, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    void setLook(const QString &icon, const QString &title);

    QSize sizeHint() const override { return QSize(m_size, m_size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QString m_title;
    int m_size;
};
