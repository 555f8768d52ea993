#pragma once

#include <QAbstractButton>
#include <QString>

// A round button of the dark media viewers: a white symbol centred on a
// circle of translucent white. The help text is its tooltip. It brightens
// under the mouse and shows a ring when it has keyboard focus.
class RoundGlyphButton : public QAbstractButton
{
    Q_OBJECT

public:
    // The two sizes of the image viewer: the top bar's and the paging buttons'.
    static RoundGlyphButton *barButton(const QString &symbol, const QString &help, QWidget *parent = nullptr);
    static RoundGlyphButton *navButton(const QString &symbol, const QString &help, QWidget *parent = nullptr);

    RoundGlyphButton(const QString &symbol, const QString &help, int diameter, int glyphSize, qreal circleOpacity,
                     QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    // Sets the symbol and the help text together (a toggle's two states).
    void setSymbolAndHelp(const QString &symbol, const QString &help);

    QSize sizeHint() const override { return QSize(m_diameter, m_diameter); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString m_symbol;
    int m_diameter;
    int m_glyphSize;
    qreal m_circleOpacity;
    bool m_hovered = false;
    bool m_keyboardFocus = false; // the ring shows only for focus reached by keyboard
};
