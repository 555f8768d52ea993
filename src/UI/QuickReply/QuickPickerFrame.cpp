/*
 * Builds the frame both pickers share, in two steps. The constructor lays out the header row, and
 * finishFrame adds a hairline, a stacked area holding the spinner page, the empty page and the
 * picker's content, and then the footer. showState chooses the stack page and sets the texts and
 * hint colour. scheduleRefresh collapses repeated requests into one queued call of the subclass's
 * refresh().
 */
#include "UI/QuickReply/QuickPickerFrame.h"

#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/ChatText.h"
#include "UI/Look/SearchBox.h"
#include "UI/Look/Spinner.h"
#include "UI/QuickReply/QuickLinkButton.h"
#include "UI/QuickReply/QuickManageButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuickPickerFrame::QuickPickerFrame(const Setup &setup, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_setup(setup)
{
    // Zero margins and spacing, so the hairlines run edge to edge and the sections meet directly.
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(setup.headerMargins);
    header->setSpacing(10);
    m_search = new SearchBox(setup.searchPlaceholder, true, this);
    // One height with the manage button beside it.
    m_search->setBoxHeight(QuickManageButton::kSide);
    // An empty alignment lets each header widget fill its cell's height.
    const Qt::Alignment align = setup.centreHeader ? Qt::AlignVCenter : Qt::Alignment();
    header->addWidget(m_search, 1, align);
    m_manage = new QuickManageButton(setup.manageToolTip, setup.manageAccessibleName, this);
    m_manage->setObjectName(setup.manageObjectName);
    header->addWidget(m_manage, 0, align);
    m_column->addLayout(header);
    // The manage button only forwards its click as manageRequested.
    connect(m_manage, &QAbstractButton::clicked, this, &QuickPickerFrame::manageRequested);
}

void QuickPickerFrame::finishFrame(const std::function<QWidget *(QWidget *host)> &makeContent)
{
    const auto tertiary = [](const QPalette &pal) { return FormStyle::tertiary(pal); };
    const auto secondary = [](const QPalette &pal) { return FormStyle::secondary(pal); };
    // This hairline sits under whatever the picker added to frameLayout() after the header.
    m_column->addWidget(new Hairline({.color = Hairline::mid()}, this));

    // The content, or the progress indicator, or the empty state.
    auto *stackHost = new QWidget(this);
    // The spinner page is added first, and QStackedLayout shows the first page it gets, so the
    // spinner shows until the first showState.
    m_stack = new QStackedLayout(stackHost);
    m_spinnerPage = new QWidget(stackHost);
    auto *spinnerLayout = new QVBoxLayout(m_spinnerPage);
    spinnerLayout->addWidget(new Spinner(Spinner::Size::Regular, m_spinnerPage), 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinnerPage);

    m_emptyPage = new QWidget(stackHost);
    auto *emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch(1);
    m_emptyText = new ChatText({}, 13, secondary, m_emptyPage);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    m_add = new QuickLinkButton(u"去添加"_s, m_emptyPage);
    emptyLayout->addWidget(m_add, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    m_stack->addWidget(m_emptyPage);
    // "去添加" asks for the manager, just like the manage button.
    connect(m_add, &QAbstractButton::clicked, this, &QuickPickerFrame::manageRequested);

    // The content is parented to the stack host and must be a widget the stack can hold.
    m_content = makeContent(stackHost);
    m_stack->addWidget(m_content);
    // A stretch of 1 gives the stack all the spare height between the header and the footer.
    m_column->addWidget(stackHost, 1);
    m_column->addWidget(new Hairline({.color = Hairline::mid()}, this));

    // Footer.
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 9, 16, 9);
    footer->setSpacing(6);
    m_hint = new ChatText({}, 12, tertiary, this);
    m_hint->setObjectName(m_setup.hintObjectName);
    footer->addWidget(m_hint, 1);
    m_count = new ChatText({}, 12, tertiary, this);
    m_count->setObjectName(m_setup.countObjectName);
    footer->addWidget(m_count);
    m_column->addLayout(footer);
}

void QuickPickerFrame::showState(const State &state)
{
    // Loading takes precedence over the empty text, and the empty text over the content. An empty
    // text set while loading is not shown.
    if (state.loading)
        m_stack->setCurrentWidget(m_spinnerPage);
    else if (!state.emptyText.isEmpty())
        m_stack->setCurrentWidget(m_emptyPage);
    else
        m_stack->setCurrentWidget(m_content);
    // Texts are set even when their page is hidden, so they are ready when it shows.
    m_emptyText->setText(state.emptyText);
    m_add->setVisible(state.offersAdd);

    m_hint->setText(state.hint);
    // The colour is set on every call, so a later state without a failure turns the hint back to
    // tertiary.
    if (state.failed)
        m_hint->setColor([](const QPalette &pal) { return FormStyle::red(pal); });
    else
        m_hint->setColor([](const QPalette &pal) { return FormStyle::tertiary(pal); });
    m_count->setText(state.count);
}

void QuickPickerFrame::scheduleRefresh()
{
    // Further requests before the queued call runs are dropped, so a burst of changes costs one
    // refresh.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // Queued, so refresh runs only after the current event, such as a row's drop, has returned.
    QMetaObject::invokeMethod(this, &QuickPickerFrame::runRefresh, Qt::QueuedConnection);
}

void QuickPickerFrame::runRefresh()
{
    // Cleared before refresh(), so a change raised during the refresh queues a fresh pass.
    m_refreshQueued = false;
    refresh();
}
