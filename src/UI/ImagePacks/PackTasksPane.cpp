/*
 * Lists a store's generation tasks as cards under a header. The header shows the total, a badge
 * with the running count, and a button that clears finished tasks after a confirmation. render
 * reads the store's tasks and active lists and reconciles the cards by task id, reusing, moving,
 * creating and deleting as needed. It runs on the store's tasksChanged, on new prompts and on
 * palette changes. Card buttons and the confirm dialog reach the store through QPointers, so they
 * do nothing once the store is gone.
 */
#include "UI/ImagePacks/PackTasksPane.h"

#include "Features/ImagePacks/PackTasksStore.h"
#include "Models/NamedColor.h"
#include "UI/Form/FormButton.h"
#include "UI/ImagePacks/GenCapsule.h"
#include "UI/ImagePacks/GenSymbol.h"
#include "UI/ImagePacks/PackTaskCard.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The dynamic page colour of the generation panes: white, or 1E1E1E in dark.
QColor tasksPaneBackground(const QPalette &pal)
{
    return FormStyle::isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

// The header bar: the text background with a divider along its bottom.
class TasksHeaderBar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // A line of primary colour at 10 % along the bottom row divides the header from the list.
        p.fillRect(rect(), FormStyle::textBackground(palette()));
        p.fillRect(QRect(0, height() - 1, width(), 1), FormStyle::primary(palette(), 0.1));
    }
};

} // namespace

PackTasksPane::PackTasksPane(PackTasksStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(u"PackTasksPane"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new TasksHeaderBar;
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(18, 12, 18, 12);
    header->setSpacing(10);
    m_count = new QLabel;
    PlainText::setPlain(m_count);
    m_count->setFont(FormStyle::font(12.5));
    header->addWidget(m_count);
    m_badgeSlot = new QWidget;
    auto *badgeLayout = new QHBoxLayout(m_badgeSlot);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_badgeSlot);
    header->addStretch(1);
    m_clearFinished = new FormButton(u"清除已结束"_s, FormButton::Look::Plain, [this] { askClearFinished(); });
    header->addWidget(m_clearFinished);
    column->addWidget(m_header);

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(18, 18, 18, 18);
    m_list->setSpacing(12);

    // The empty state sits in the list before the stretch. Cards are inserted ahead of it, so it
    // stays below them and shows only when there are no tasks.
    m_empty = new QWidget;
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 60, 0, 60);
    empty->setSpacing(8);
    auto *sparkles = new GenSymbol(u"sparkles"_s, 32, [](const QPalette &p) { return FormStyle::tertiary(p); });
    empty->addWidget(sparkles, 0, Qt::AlignHCenter);
    auto *emptyText = new QLabel(u"还没有生图任务，在「提示词列表」里选提示词点「生成图片」"_s);
    emptyText->setObjectName(u"tasksEmptyText"_s);
    PlainText::setPlain(emptyText);
    emptyText->setFont(FormStyle::font(13));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    empty->addWidget(emptyText);
    m_list->addWidget(m_empty);
    m_list->addStretch(1);
    m_scroll->setWidget(content);
    // The pane's own background shows through (setWidget turns filling on).
    content->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // A null store is allowed; render then shows an empty list and no connection is made.
    if (m_store)
        connect(m_store, &PackTasksStore::tasksChanged, this, &PackTasksPane::render);
    render();
}

void PackTasksPane::setPrompts(const QList<PackPrompt> &prompts)
{
    // Equal prompts skip the render, so only a real change rewrites the cards' chips.
    if (m_prompts == prompts)
        return;
    m_prompts = prompts;
    render();
}

void PackTasksPane::render()
{
    const QList<PackGenTask> tasks = m_store ? m_store->tasks() : QList<PackGenTask>();
    const QList<PackGenTask> active = m_store ? m_store->active() : QList<PackGenTask>();
    const QPalette pal = palette();

    m_count->setText(u"共 "_s + QString::number(tasks.size()) + u" 个任务"_s);
    // Colours are fixed from the current palette, which is why a palette change renders again.
    FormStyle::setTextColor(m_count, FormStyle::secondary(pal));

    // The badge is rebuilt on every render with the running count and a small spinner at its
    // leading side, and is left out when nothing is active.
    delete m_badge;
    m_badge = nullptr;
    if (!active.isEmpty()) {
        const QColor blue = NamedColor::blue();
        m_badge = new GenCapsule(QString::number(active.size()) + u" 个进行中"_s, 12, QFont::Normal, blue,
                                 FormStyle::withAlpha(blue, 0.1), QMargins(8, 2, 8, 2));
        m_badge->setObjectName(u"tasksBadge"_s);
        auto *spinner = new Spinner(Spinner::Size::Small);
        spinner->setFixedSize(12, 12);
        m_badge->setLeading(spinner, 5);
        m_badgeSlot->layout()->addWidget(m_badge);
    }
    // The clear button is enabled only when at least one task is no longer active.
    bool anyFinished = false;
    for (const PackGenTask &t : tasks)
        anyFinished = anyFinished || !t.isActive();
    m_clearFinished->setEnabled(anyFinished);

    // Cards stay while their task exists and change only when it did: a
    // poll that brings the same list touches nothing.
    QHash<qint64, PackTaskCard *> kept;
    // Cards are indexed by task id. take removes each reused card, so the hash ends up holding
    // only cards whose task is gone.
    for (PackTaskCard *card : std::as_const(m_cards))
        kept.insert(card->task().id, card);
    QList<PackTaskCard *> cards;
    int at = 0;
    for (const PackGenTask &t : tasks) {
        PackTaskCard *card = kept.take(t.id);
        if (card) {
            card->setTask(t, m_prompts);
            // Cards fill the first positions of the list in task order, and a card is moved only
            // when it is out of place. Example: with cards A then B and a new list of only B, B
            // moves from 1 to 0 and A is then deleted.
            if (m_list->indexOf(card) != at) {
                m_list->removeWidget(card);
                m_list->insertWidget(at, card);
            }
        } else {
            // Made inside the list, so it takes the pane's palette from the start.
            card = new PackTaskCard(t, m_prompts, m_scroll->widget());
            // The store is held through a QPointer, so a press after the store is destroyed is
            // ignored.
            QPointer<PackTasksStore> store = m_store;
            connect(card, &PackTaskCard::stopRequested, this, [store](qint64 id) {
                if (store)
                    store->stop(id);
            });
            connect(card, &PackTaskCard::clearRequested, this, [store](qint64 id) {
                if (store)
                    store->clear(id);
            });
            m_list->insertWidget(at, card);
        }
        ++at;
        cards.append(card);
    }
    for (PackTaskCard *gone : std::as_const(kept))
        delete gone;
    m_cards = cards;
    m_empty->setVisible(tasks.isEmpty());
    if (auto *text = m_empty->findChild<QLabel *>(u"tasksEmptyText"_s))
        FormStyle::setTextColor(text, FormStyle::secondary(pal));
}

void PackTasksPane::askClearFinished()
{
    // A second press while m_confirm still holds a dialog does nothing.
    if (m_confirm)
        return;
    QPointer<PackTasksStore> store = m_store;
    m_confirm = ConfirmDialog::present(this, u"清除所有已结束的任务记录？"_s, u"只清除记录，已经生成的图片不受影响。"_s,
                                       u"清除"_s, [store] {
                                           if (store)
                                               store->clearFinished();
                                       });
}

void PackTasksPane::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        render();
}

void PackTasksPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The content widget and viewport do not fill, so this colour is also the list's background.
    p.fillRect(rect(), tasksPaneBackground(palette()));
}
