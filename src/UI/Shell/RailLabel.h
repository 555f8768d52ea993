#pragma once

#include <QString>
#include <QWidget>

// The face of a rail entry, 62 × 54: the symbol (21 px) over the caption
// (11 px, semibold when selected), both in the accent colour when selected
// and the secondary colour otherwise, with a red count badge on the symbol's
// top-trailing corner ("99+" from 100, nothing below 1). It takes no mouse
// events; the button around it does.
class RailLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 62;
    static constexpr int kHeight = 54;

    RailLabel(const QString &icon, const QString &title, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    void setIcon(const QString &icon);
    QString title() const { return m_title; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    int badge() const { return m_badge; }
    void setBadge(int badge);

    // The badge's text for a count; empty for no badge.
    static QString badgeText(int count);
    // Where the badge is drawn, in the label's coordinates (empty without one).
    QRectF badgeRect() const;

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF iconBox() const;

    QString m_icon;
    QString m_title;
    bool m_selected = false;
    int m_badge = 0;
};
