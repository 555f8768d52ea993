/*
 * Wraps a label widget in a click target. A click builds the destination's page and presents it as
 * a plain sheet over this control's window. The sheet is held through a guarded pointer, so it
 * reads as null once closed, and a second click returns the sheet already open.
 */
#include "UI/Pages/PageLink.h"

#include <QHBoxLayout>

PageLink::PageLink(Destination destination, QWidget *label, QWidget *parent)
    : QAbstractButton(parent)
    , m_destination(std::move(destination))
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (label) {
        // The label lets mouse events pass through, so a click anywhere on it reaches this button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_layout->addWidget(label);
    }
    connect(this, &QAbstractButton::clicked, this, [this] { open(); });
}

QSize PageLink::sizeHint() const { return m_layout->sizeHint(); }

SheetFrame *PageLink::open()
{
    if (m_sheet)
        return m_sheet;
    QWidget *page = m_destination ? m_destination() : nullptr;
    if (!page)
        return nullptr;
    m_sheet = SheetFrame::present(window(), page, SheetFrame::SizeClass::Plain);
    return m_sheet;
}

void PageLink::closeSheet()
{
    if (m_sheet)
        m_sheet->close();
}

#include "moc_PageLink.cpp"
