#pragma once

#include "UI/QuickReply/QuickPickerItem.h"
#include "Models/ChatSide.h"


class ChatText;
class QAbstractButton;

// One phrase of the picker: a drag handle, the title over at most two lines
// of content, and a "发送" button shown while the pointer is over the row.
// A click (or Return/Space) picks the phrase; the row is a drag source with
// the payload "phrase:<id>" and a drop target for such payloads (a marker at
// its top edge shows where the dragged phrase will land).
class PhraseRow : public QuickPickerItem
{
    Q_OBJECT

public:
    PhraseRow(const QuickPhrase &phrase, bool canDrag, QWidget *parent = nullptr);

    const QuickPhrase &phrase() const { return m_phrase; }
    bool canDrag() const { return m_canDrag; }
    QAbstractButton *sendButton() const { return m_send; }

Q_SIGNALS:
    void sendRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void hoverChanged() override;
    void droppingChanged() override;
    void startDrag() override;

    QuickPhrase m_phrase;
    bool m_canDrag;
    QWidget *m_handle;
    QAbstractButton *m_send;
};
