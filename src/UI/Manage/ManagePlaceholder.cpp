/*
 * Lays out a centred column of symbol, title and wrapped description between two equal stretches.
 * The colours and the symbol's pixmap are taken from the palette in applyColours, which runs at
 * construction and again on every palette change.
 */
#include "UI/Manage/ManagePlaceholder.h"

#include "Platform/Icons.h"
#include "UI/Look/FormStyle.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

ManagePlaceholder::ManagePlaceholder(const QString &title, const QString &symbol, const QString &description,
                                     QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
{
    setObjectName(QStringLiteral("managePlaceholder"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    // The equal stretches above and below centre the content vertically in the detail.
    column->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addSpacing(4);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(FormStyle::font(17, QFont::DemiBold));
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    m_text = new QLabel(description, this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(FormStyle::font(13));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    column->addWidget(m_text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    applyColours();
}

QString ManagePlaceholder::title() const
{
    return m_title->text();
}

QString ManagePlaceholder::description() const
{
    return m_text->text();
}

void ManagePlaceholder::applyColours()
{
    // The pixmap is drawn with the palette's tertiary colour at the widget's device pixel ratio,
    // so it must be rebuilt when the palette changes; m_symbol is kept for that.
    m_icon->setPixmap(Icons::pixmap(m_symbol, 44, FormStyle::tertiary(palette()), devicePixelRatioF()));
    FormStyle::setTextColor(m_title, FormStyle::secondary(palette()));
    FormStyle::setTextColor(m_text, FormStyle::tertiary(palette()));
}

// Without this, a theme switch would leave the old colours on the labels and icon.
void ManagePlaceholder::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

#include "moc_ManagePlaceholder.cpp"
