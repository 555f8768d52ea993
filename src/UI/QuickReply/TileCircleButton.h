#pragma once

#include <QAbstractButton>
#include <QString>

// A small round button laid over a picture tile: the symbol at 12 pt,
// semibold look, red for a destructive action, else the primary colour, on a
// 28 pt disc of the window's background at high opacity (so it reads over any
// picture). The help text is its tooltip and accessible name.
class TileCircleButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kDiameter = 28;
    static constexpr int kGlyph = 12;

    TileCircleButton(const QString &symbol, const QString &help, bool destructive, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    bool isDestructive() const { return m_destructive; }

    QSize sizeHint() const override { return QSize(kDiameter, kDiameter); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_symbol;
    bool m_destructive;
    bool m_hovered = false;
};
