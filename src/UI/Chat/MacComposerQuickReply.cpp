/*
 * Opens and closes the composer's two quick-reply pickers, phrases and quick images, each inside a
 * popover anchored to the given widget and preferring to sit above it. A toggle closes a picker
 * only while it is shown. Otherwise it builds a fresh picker and popover, remembers the picker,
 * wires its signals and loads it before opening. A chosen phrase is either sent at once through
 * the room controller or appended to the draft, after which the text-focus callback runs. A picked
 * image is sent through the controller, and a manage request closes the picker first and emits the
 * matching signal after a delay.
 */
#include "UI/Chat/MacComposerQuickReply.h"

#include "Features/Chat/ChatRoomController.h"
#include "UI/Form/MFPopover.h"
#include "UI/QuickReply/MacPhrasesPopover.h"
#include "UI/QuickReply/MacQuickImagesPopover.h"

#include <QTimer>
#include <QWidget>

#include <utility>

MacComposerQuickReply::MacComposerQuickReply(ChatRoomController *controller, std::function<void()> focusText,
                                             QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_focusText(std::move(focusText))
{
}

// Finds the popover as the picker's parent widget; does nothing for a null picker or one whose
// parent is not an MFPopover.
void MacComposerQuickReply::closePopover(QWidget *picker)
{
    if (!picker)
        return;
    if (auto *popover = qobject_cast<MFPopover *>(picker->parentWidget()))
        popover->close();
}

void MacComposerQuickReply::togglePhrases(QWidget *anchor)
{
    // A popover closed a moment ago may not be gone yet: only a shown one
    // closes, anything else opens a new picker.
    if (m_phrases && m_phrases->isVisible()) {
        closePopover(m_phrases);
        return;
    }
    // A new picker and popover are built on every opening, and m_phrases is reassigned, so later
    // closes reach only the latest picker.
    auto *picker = new MacPhrasesPopover;
    auto *popover = new MFPopover(anchor, picker, MacPhrasesPopover::kWidth, 0);
    popover->setPrefersAbove(true);
    m_phrases = picker;
    connect(picker, &MacPhrasesPopover::phraseChosen, this, &MacComposerQuickReply::choosePhrase);
    connect(picker, &MacPhrasesPopover::manageRequested, this, [this] {
        closePopover(m_phrases);
        // The manager signal is not emitted inside the picker's own signal; it comes from a timer
        // after the close has been issued.
        requestLater(&MacComposerQuickReply::phraseManagerRequested);
    });
    picker->load();
    popover->open();
}

void MacComposerQuickReply::toggleQuickImages(QWidget *anchor)
{
    if (m_images && m_images->isVisible()) {
        closePopover(m_images);
        return;
    }
    auto *picker = new MacQuickImagesPopover;
    auto *popover = new MFPopover(anchor, picker, MacQuickImagesPopover::kWidth, 0);
    popover->setPrefersAbove(true);
    m_images = picker;
    connect(picker, &MacQuickImagesPopover::imagePicked, this, [this](const QuickImage &image) {
        closePopover(m_images);
        if (m_controller)
            m_controller->sendQuickImage(image);
    });
    connect(picker, &MacQuickImagesPopover::manageRequested, this, [this] {
        closePopover(m_images);
        requestLater(&MacComposerQuickReply::quickImageManagerRequested);
    });
    picker->load();
    popover->open();
}

void MacComposerQuickReply::choosePhrase(const QString &text, bool sendNow)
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
    // Without sendNow the phrase goes at the end of the current draft: draft "Hi" and phrase "
    // there" give "Hi there".
    m_controller->setText(m_controller->text() + text);
    if (m_focusText)
        m_focusText();
}

void MacComposerQuickReply::requestLater(void (MacComposerQuickReply::*signal)())
{
    // The timer is bound to this object, so a pending emit is dropped if this object is destroyed
    // first; the member-signal pointer is called on this.
    QTimer::singleShot(kManagerDelayMs, this, [this, signal] { Q_EMIT(this->*signal)(); });
}
