#pragma once

#include "Core/ThemeStore.h"

#include <QAbstractButton>

// One preset on the theme page: a small preview clipped to a rounded card,
// and the preset's name under it. The chosen preset has a 2.5-wide accent
// border and a check mark after its name; the others a hairline border.
class ThemePresetCard : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal kRadius = 10;
    static constexpr int kGap = 6;
    static constexpr int kMinWidth = 150;

    explicit ThemePresetCard(const ChatTheme &preset, QWidget *parent = nullptr);

    const ChatTheme &preset() const { return m_preset; }
    bool isMarked() const { return m_marked; }
    void setMarked(bool marked);
    // The border of the preview: 2.5 in the accent when marked, else 1.
    qreal borderWidth() const { return m_marked ? 2.5 : 1.0; }
    QColor borderColor() const;
    // Where the preview is drawn, in widget coordinates.
    QRectF previewRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ChatTheme m_preset;
    bool m_marked = false;
};
