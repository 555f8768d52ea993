/*
 * Shows a page name in bold with a fixed notice under it, both centred in a column. With an empty
 * name it shows only empty space. The label colours come from the page's palette and are set again
 * on every palette change.
 */
#include "UI/Pages/PendingPage.h"

#include "UI/Look/FormStyle.h"
#include "Platform/Appearance.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

PendingPage::PendingPage(const QString &pageName, QWidget *parent)
    : QWidget(parent)
    , m_pageName(pageName)
{
    setObjectName(QStringLiteral("PendingPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    // Spare height splits 1:2 above and below, so the text sits a third of the way down rather
    // than at the centre.
    column->addStretch(1);
    // With an empty name neither label is created, so m_name and m_notice stay null and
    // applyColors skips them.
    if (!pageName.isEmpty()) {
        m_name = new QLabel(pageName, this);
        m_name->setAlignment(Qt::AlignHCenter);
        m_name->setFont(Appearance::font(15, QFont::DemiBold));
        m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(m_name);
        column->addSpacing(6);
        m_notice = new QLabel(notice(), this);
        m_notice->setAlignment(Qt::AlignHCenter);
        m_notice->setWordWrap(true);
        m_notice->setFont(Appearance::font(13));
        column->addWidget(m_notice);
    }
    column->addStretch(2);
    applyColors();
}

QString PendingPage::notice()
{
    return QStringLiteral("这个页面无法在这里打开");
}

void PendingPage::applyColors()
{
    // Each label gets a copy of its own palette with only WindowText replaced, derived from the
    // page's palette.
    const QPalette &pal = palette();
    if (m_name) {
        QPalette lp = m_name->palette();
        lp.setColor(QPalette::WindowText, FormStyle::primary(pal));
        m_name->setPalette(lp);
    }
    if (m_notice) {
        QPalette lp = m_notice->palette();
        lp.setColor(QPalette::WindowText, FormStyle::secondary(pal));
        m_notice->setPalette(lp);
    }
}

void PendingPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

#include "moc_PendingPage.cpp"
