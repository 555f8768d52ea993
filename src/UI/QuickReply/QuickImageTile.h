#pragma once

#include "UI/QuickReply/QuickPickerItem.h"
#include "Models/ChatSide.h"


class CachedImage;
class ChatText;

// One quick image of the picker: a square thumbnail from the shared image
// cache over its title. A click (or Return/Space) picks it; while the
// pointer is over it the frame turns to the accent colour and a paper-plane
// badge says a click sends it. The tile is a drag source with the payload
// "qimg:<id>" and a drop target for plain text.
class QuickImageTile : public QuickPickerItem
{
    Q_OBJECT

public:
    static constexpr int kMaxPixel = 300;
    static constexpr int kSpacing = 6;

    QuickImageTile(const QuickImage &image, int width, QWidget *parent = nullptr);

    const QuickImage &image() const { return m_image; }
    CachedImage *thumbnail() const { return m_thumb; }
    ChatText *titleLabel() const { return m_title; }

Q_SIGNALS:

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void hoverChanged() override;
    void startDrag() override;

    QuickImage m_image;
    CachedImage *m_thumb;
    QWidget *m_frame;
    ChatText *m_title;
};
