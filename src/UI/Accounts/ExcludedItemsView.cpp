/*
 * Builds the excluded-items sheet: a title bar with 完成, a search box, and a list view whose rows
 * ExcludedItemsDelegate paints. Typing filters through the model's setKeyword. A click, or Space
 * or Enter on the current row, calls press on the model, and each selectedChanged from the model
 * refreshes the empty label and is passed on with the full id list. The event filter watches both
 * the list and its viewport, catching keys as well as the resizes and palette changes that keep
 * the centred label placed and tinted.
 */
#include "UI/Accounts/ExcludedItemsView.h"

#include "Features/Accounts/ExcludedItemsModel.h"
#include "UI/Accounts/ExcludedItemsDelegate.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SearchBox.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/PageContext.h"
#include "Platform/Appearance.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

ExcludedItemsView::ExcludedItemsView(const QString &ruleName, QList<SimpleItem> items, QStringList selected,
                                     QWidget *parent)
    : QWidget(parent)
    , m_ruleName(ruleName)
    , m_model(new ExcludedItemsModel(std::move(items), std::move(selected), this))
{
    setObjectName(u"ExcludedItemsView"_s);
    setWindowTitle(u"排除商品"_s);
    setAccessibleDescription(ruleName);
    // The page draws its own "完成"; the sheet adds no close button.
    PageContext::markSelfChrome(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new TitleBar(u"排除商品"_s, this);
    // Escape is bound to 完成, so leaving by key goes through finish and keeps the choices exactly
    // as the button does.
    m_done = new FormButton(u"完成"_s, FormButton::Look::Primary, [this] { finish(); }, m_bar);
    m_done->setShortcut(QKeySequence(Qt::Key_Escape));
    m_bar->addTrailing(m_done);
    column->addWidget(m_bar);

    auto *searchRow = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 10, 12, 4);
    m_search = new SearchBox(u"按商品ID或标题搜索"_s, false, searchRow);
    searchLayout->addWidget(m_search);
    column->addWidget(searchRow);

    m_list = new QListView(this);
    m_list->setObjectName(u"excludedItemsList"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setModel(m_model);
    // The delegate is parented to the list, so it is destroyed with it.
    m_list->setItemDelegate(new ExcludedItemsDelegate(m_list));
    m_list->setResizeMode(QListView::Adjust);
    // Row heights differ by kind and by title length, so uniform sizes must stay off; otherwise
    // every row would take the first row's height.
    m_list->setUniformItemSizes(false);
    // Chosen ids live in the model's SelectedRole, not in the view's selection, so view selection
    // is off and clicks only reach press.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    // As a viewport child the label sits over the list rows and lets mouse events through;
    // placeEmpty keeps it centred.
    m_empty = new QLabel(u"该账号暂无商品"_s, m_list->viewport());
    m_empty->setFont(Appearance::font(13));
    FormStyle::setTextColor(m_empty, FormStyle::secondary(palette()));
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->adjustSize();
    m_empty->setVisible(m_model->showsNoItems());

    connect(m_search, &SearchBoxBase::textChanged, m_model, &ExcludedItemsModel::setKeyword);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { m_model->press(index.row()); });
    connect(m_model, &ExcludedItemsModel::selectedChanged, this, [this](const QStringList &ids) {
        m_empty->setVisible(m_model->showsNoItems());
        Q_EMIT selectedChanged(ids);
    });
    setTabOrder(m_search->lineEdit(), m_list);
    setTabOrder(m_list, m_done);
    // Focus starts in the search field, so typing filters right away.
    m_search->lineEdit()->setFocus();
}

void ExcludedItemsView::finish()
{
    // Inside a page host the host's close action runs; a widget shown without one simply hides.
    if (const PageContext::Action pageClose = PageContext::pageClose(this))
        pageClose();
    else
        hide();
}

bool ExcludedItemsView::eventFilter(QObject *watched, QEvent *event)
{
    // Only unmodified Space, Return and Enter are taken. They are swallowed even with no current
    // row, so they never reach the list's own key handling.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = m_list->currentIndex();
            if (current.isValid())
                m_model->press(current.row());
            return true;
        }
    }
    // The viewport can resize without this widget resizing, for example when a scroll bar appears,
    // so its own resize also recentres the label.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        placeEmpty();
    // The label's colour was set once from the palette, so a palette change must set it again.
    if (watched == m_list && event->type() == QEvent::PaletteChange)
        FormStyle::setTextColor(m_empty, FormStyle::secondary(palette()));
    return QWidget::eventFilter(watched, event);
}

void ExcludedItemsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeEmpty();
}

void ExcludedItemsView::placeEmpty()
{
    const QRect area = m_list->viewport()->rect();
    m_empty->move(area.center().x() - m_empty->width() / 2, area.center().y() - m_empty->height() / 2);
}
