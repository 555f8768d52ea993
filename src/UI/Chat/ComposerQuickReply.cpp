/*
 * Opens and closes the composer's phrase and quick-image pickers, each inside a new FormPopover
 * anchored to a tool button. Picker choices go to the ChatRoomController. A picked phrase is
 * appended to the draft or sent at once, and a picked image is sent at once. QPointer members
 * track the open pickers, so a second toggle can close them and a destroyed picker reads as null.
 * Manage requests close the popover first and emit their signal after kManagerDelayMs.
 */
#include "UI/Chat/ComposerQuickReply.h"

#include "Features/Chat/ChatRoomController.h"
#include "UI/Form/FormPopover.h"
#include "UI/QuickReply/PhrasesPopover.h"
#include "UI/QuickReply/QuickImagesPopover.h"

#include <QTimer>
#include <QWidget>

#include <utility>

ComposerQuickReply::ComposerQuickReply(ChatRoomController *controller, std::function<void()> focusText,
                                             QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_focusText(std::move(focusText))
{
}

void ComposerQuickReply::closePopover(QWidget *picker)
{
    // A null picker, such as one whose QPointer cleared after it was destroyed, does nothing.
    if (!picker)
        return;
    // The picker's parent widget is the popover that hosts it, so closing that popover takes the
    // picker with it.
    if (auto *popover = qobject_cast<FormPopover *>(picker->parentWidget()))
        popover->close();
}

void ComposerQuickReply::togglePhrases(QWidget *anchor)
{
    // A popover closed a moment ago may not be gone yet: only a shown one
    // closes, anything else opens a new picker.
    if (m_phrases && m_phrases->isVisible()) {
        closePopover(m_phrases);
        return;
    }
    // A new picker is built on every opening, so its content is loaded afresh instead of reused.
    auto *picker = new PhrasesPopover;
    auto *popover = new FormPopover(anchor, picker, PhrasesPopover::kWidth, 0);
    popover->setPrefersAbove(true);
    m_phrases = picker;
    connect(picker, &PhrasesPopover::phraseChosen, this, &ComposerQuickReply::choosePhrase);
    connect(picker, &PhrasesPopover::manageRequested, this, [this] {
        closePopover(m_phrases);
        requestLater(&ComposerQuickReply::phraseManagerRequested);
    });
    picker->load();
    popover->open();
}

void ComposerQuickReply::toggleQuickImages(QWidget *anchor)
{
    if (m_images && m_images->isVisible()) {
        closePopover(m_images);
        return;
    }
    auto *picker = new QuickImagesPopover;
    auto *popover = new FormPopover(anchor, picker, QuickImagesPopover::kWidth, 0);
    popover->setPrefersAbove(true);
    m_images = picker;
    connect(picker, &QuickImagesPopover::imagePicked, this, [this](const QuickImage &image) {
        closePopover(m_images);
        if (m_controller)
            m_controller->sendQuickImage(image);
    });
    connect(picker, &QuickImagesPopover::manageRequested, this, [this] {
        closePopover(m_images);
        requestLater(&ComposerQuickReply::quickImageManagerRequested);
    });
    picker->load();
    popover->open();
}

void ComposerQuickReply::choosePhrase(const QString &text, bool sendNow)
{
    closePopover(m_phrases);
    if (!m_controller)
        return;
    if (sendNow) {
        // The room keeps the draft: it comes back after the send unless
        // something was typed meanwhile.
        m_controller->sendPhrase(text);
        return;
    }
    // The phrase goes after any text already typed: a draft "Hi " plus the phrase "thanks" becomes
    // "Hi thanks".
    m_controller->setText(m_controller->text() + text);
    if (m_focusText)
        m_focusText();
}

void ComposerQuickReply::requestLater(void (ComposerQuickReply::*signal)())
{
    // The signal is called through its member pointer after kManagerDelayMs (250 ms). Because
    // `this` is the timer's context, the emit is dropped if this object is destroyed first.
    QTimer::singleShot(kManagerDelayMs, this, [this, signal] { Q_EMIT(this->*signal)(); });
}
