#pragma once

#include <QProxyStyle>

// The application's style: Fusion with the finishing our pages need.
// - Scroll bars are thin rounded handles without arrow buttons or a bevelled
//   groove; the handle widens (and a faint track appears) while the pointer is
//   over the bar or the handle is dragged.
// - Keyboard focus in item views is a rounded accent ring around the row.
// - Password fields mask with a bullet sized to the text, not the heavy
//   full-width circle of the CJK fonts.
// - Menus (context and tray menus) are rounded with a soft shadow where the
//   desktop can show translucent windows; in dark mode on a surface lighter
//   than the window under them.
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Lane width of a scroll bar and the handle's thickness at rest and
    // while hovered.
    static constexpr int kScrollBarExtent = 12;
    static constexpr qreal kHandleThin = 6;
    static constexpr qreal kHandleWide = 9;
    static constexpr int kHandleMinLength = 32;
    static constexpr qreal kMenuRadius = 9;
    static constexpr int kMenuMargin = 5;

    // The surface of menus and popovers for a palette.
    static QColor menuSurface(const QPalette &pal);

    // Wraps Fusion.
    AppStyle();

    // The character password fields show for each hidden character, for a
    // given font: the first of the bullet, the bullet operator and the middle
    // dot that the font's own family draws.
    static QChar passwordCharacter(const QFont &font);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &pos,
                                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
};
