#pragma once

#include "Core/ThemeStore.h"

#include <QWidget>

class QPainter;

// A miniature conversation in a chat theme: a buyer's bubble and an own
// bubble, and in the large form a second buyer's bubble and the send pill.
// Colours are taken for the appearance the widget is drawn in.
class ThemePreview : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kBuyerText = QStringLiteral("你好，这个还在吗？");
    static inline const QString kOwnText = QStringLiteral("在的，现在可以拍～");
    static inline const QString kBuyerReply = QStringLiteral("好的，马上拍下");
    static inline const QString kSendText = QStringLiteral("发送");

    ThemePreview(const ChatTheme &theme, bool large, QWidget *parent = nullptr);

    const ChatTheme &theme() const { return m_theme; }
    void setTheme(const ChatTheme &theme);
    bool isLarge() const { return m_large; }

    // The colours the preview draws with, for one appearance.
    static QColor background(const ChatTheme &theme, bool dark);
    static QColor sendPill(const ChatTheme &theme, bool dark);
    static QColor sendPillText(const ChatTheme &theme, bool dark);

    // The natural size of a preview, and painting one into any rectangle
    // (the preset cards draw theirs clipped to their rounded shape).
    static QSize naturalSize(bool large);
    static void paint(QPainter &p, const QRectF &rect, const ChatTheme &theme, bool dark, bool large);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChatTheme m_theme;
    bool m_large;
};
