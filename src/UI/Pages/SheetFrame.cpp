#include "UI/Pages/SheetFrame.h"

#include "UI/Form/FormButton.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Look/PageContext.h"
#include "UI/Pages/PageHeader.h"
#include "UI/Look/ToastHost.h"
#include "UI/Look/WindowCloseKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

SheetFrame::SheetFrame(QWidget *page, SizeClass sizeClass, QWidget *parent)
    : QDialog(parent)
    , m_page(page)
    , m_sizeClass(sizeClass)
{
    setWindowModality(Qt::WindowModal);
    setSizeGripEnabled(false);
    // At least the size class, and never smaller than the page itself: a
    // page with a size of its own (a manager of 860 × 620) is shown whole.
    QSize minimum = sizeClass == SizeClass::Form ? kFormMinimum : kPlainMinimum;
    if (page)
        minimum = minimum.expandedTo(page->minimumSize()).expandedTo(page->minimumSizeHint());
    setMinimumSize(minimum);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (page) {
        page->setParent(this);
        layout->addWidget(page);
        page->installEventFilter(this);
    }
    PageContext::setPageClose(this, [this] { close(); });

    m_close = new FormButton(QStringLiteral("关闭"), FormButton::Look::Plain, {}, this);
    m_close->setObjectName(QStringLiteral("sheetCloseButton"));
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    WindowCloseKeys::install(this, false);

    applySheetStyle(this);
    refreshChrome();
    refreshTitle();
    resize(sizeHint());
}

SheetFrame *SheetFrame::present(QWidget *parent, QWidget *page, SizeClass sizeClass)
{
    auto *frame = new SheetFrame(page, sizeClass, parent);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->open();
    return frame;
}

QPushButton *SheetFrame::closeButton() const { return m_selfChrome ? nullptr : m_close; }

QSize SheetFrame::sizeHint() const
{
    const QSize ideal = (m_sizeClass == SizeClass::Form ? kFormIdeal : kPlainIdeal).expandedTo(minimumSize());
    // A page that cannot grow keeps the window at its own size.
    return m_page ? ideal.boundedTo(m_page->maximumSize().expandedTo(minimumSize())) : ideal;
}

void SheetFrame::applySheetStyle(QWidget *sheet) { ToastHost::attach(sheet); }

void SheetFrame::refreshTitle()
{
    if (!m_page)
        return;
    // A title the page gives its window wins; else the one its header shows,
    // so the task bar and the window switcher tell the sheets apart.
    QString title = m_page->windowTitle();
    if (title.isEmpty()) {
        const QWidget *carrier = nullptr;
        title = PageContext::pageTitle(m_page, &carrier);
        if (carrier && carrier != m_page && carrier != m_titleCarrier) {
            m_titleCarrier = const_cast<QWidget *>(carrier);
            m_titleCarrier->installEventFilter(this);
        }
    }
    if (!title.isEmpty() && title != windowTitle())
        setWindowTitle(title);
}

void SheetFrame::refreshChrome()
{
    // The page may mark itself (or a child of it may) at any time before
    // it is shown; the last value seen decides.
    m_selfChrome = PageContext::hasPageMark(m_page);
    m_close->setVisible(!m_selfChrome);
    m_close->setEnabled(!m_selfChrome);
    placeCloseButton();
}

TitleBar *SheetFrame::topTitleBar() const
{
    if (!m_page)
        return nullptr;
    if (auto *header = qobject_cast<PageHeader *>(m_page.data()))
        return header->titleBar();
    if (auto *bar = qobject_cast<TitleBar *>(m_page.data()))
        return bar;
    // A page whose layout starts with a title bar.
    if (QLayout *layout = m_page->layout(); layout && layout->count() > 0) {
        QLayoutItem *first = layout->itemAt(0);
        if (auto *bar = qobject_cast<TitleBar *>(first ? first->widget() : nullptr))
            return bar;
    }
    return nullptr;
}

void SheetFrame::placeCloseButton()
{
    if (m_selfChrome)
        return;
    if (!m_hostBar) {
        if (TitleBar *bar = topTitleBar()) {
            // After the bar's own trailing controls, in the bar's row.
            m_hostBar = bar;
            bar->addTrailing(m_close);
            m_close->show();
        }
    }
    if (m_hostBar)
        return;
    m_close->adjustSize();
    m_close->move(width() - m_close->width() - kCloseInset, kCloseInset);
    m_close->raise();
    if (auto *toast = ToastHost::find(this); toast && toast->isVisible())
        toast->raise();
}

bool SheetFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && (event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::ChildPolished))
        refreshChrome();
    if (event->type() == QEvent::DynamicPropertyChange || event->type() == QEvent::ChildPolished
        || event->type() == QEvent::WindowTitleChange)
        refreshTitle();
    return QDialog::eventFilter(watched, event);
}

void SheetFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeCloseButton();
}

void SheetFrame::showEvent(QShowEvent *event)
{
    refreshChrome();
    refreshTitle();
    QDialog::showEvent(event);
}

void SheetFrame::keyPressEvent(QKeyEvent *event)
{
    // A page with its own chrome may bind Escape to its own cancel button;
    // while that button is disabled (a save under way) the frame does not
    // close behind its back. A page without one closes like any sheet.
    if (m_selfChrome && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && WindowCloseKeys::hasEscapeOwner(this)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

#include "moc_SheetFrame.cpp"
