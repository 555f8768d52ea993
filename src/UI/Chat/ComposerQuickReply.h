#pragma once

#include "UI/QuickReply/PhrasesPopover.h"
#include "UI/QuickReply/QuickImagesPopover.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ChatRoomController;
class FormPopover;
class QWidget;

// The composer's two quick-reply popovers. Each opening makes a new picker
// that loads afresh, in a popover hanging above its tool button; a second
// click on the button closes it.
//
// A phrase picked from the list goes to the end of the composer's text and
// the text takes the keyboard; a phrase sent directly goes out at once and
// the draft stays as it was. A clicked quick image is sent at once. The
// manage buttons close the popover and, a moment later (once it is gone),
// ask the host for the manager through the two signals.
class ComposerQuickReply : public QObject
{
    Q_OBJECT

public:
    static constexpr int kManagerDelayMs = 250;

    // `focusText` gives the composer's text the keyboard, cursor at the end.
    ComposerQuickReply(ChatRoomController *controller, std::function<void()> focusText, QObject *parent);

    void togglePhrases(QWidget *anchor);
    void toggleQuickImages(QWidget *anchor);

    // The pickers while their popovers are open.
    PhrasesPopover *phrasesPopover() const { return m_phrases; }
    QuickImagesPopover *quickImagesPopover() const { return m_images; }

Q_SIGNALS:
    void phraseManagerRequested();
    void quickImageManagerRequested();

private:
    void choosePhrase(const QString &text, bool sendNow);
    void requestLater(void (ComposerQuickReply::*signal)());
    static void closePopover(QWidget *picker);

    QPointer<ChatRoomController> m_controller;
    std::function<void()> m_focusText;
    QPointer<PhrasesPopover> m_phrases;
    QPointer<QuickImagesPopover> m_images;
};
