#include "UI/Look/ListStateOverlay.h"

#include "UI/Look/MFStyle.h"
#include "UI/Look/MacSpinner.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

ListStateOverlay::ListStateOverlay(qreal textSize, Icon icon, QWidget *parent)
    : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(8);
    m_spinner = new MacSpinner(MacSpinner::Size::Regular, this);
    m_column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    if (icon == Icon::AboveText) {
        m_icon = new QLabel(this);
        m_column->addWidget(m_icon, 0, Qt::AlignHCenter);
    }
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setFont(MFStyle::font(textSize));
    m_column->addWidget(m_text, 0, Qt::AlignHCenter);
}

void ListStateOverlay::addErrorButton(QWidget *button)
{
    m_errorButton = button;
    m_column->addWidget(button, 0, Qt::AlignHCenter);
}

void ListStateOverlay::showParts(bool shown, bool spinning, bool failed, const QString &text)
{
    // The colours of the screen the list is on.
    const QPalette &pal = parentWidget() ? parentWidget()->palette() : palette();
    m_spinner->setVisible(spinning);
    if (m_icon)
        m_icon->setVisible(shown && !spinning && !failed);
    m_text->setVisible(!text.isEmpty());
    m_text->setText(text);
    MFStyle::setTextColor(m_text, failed ? MFStyle::red(pal) : MFStyle::secondary(pal));
    if (m_errorButton)
        m_errorButton->setVisible(failed);
    setVisible(shown);
}

QString ListStateOverlay::shownText() const
{
    return isVisibleTo(parentWidget()) && m_text->isVisibleTo(this) ? m_text->text() : QString();
}

bool ListStateOverlay::showsSpinner() const
{
    return isVisibleTo(parentWidget()) && m_spinner->isVisibleTo(this);
}

void ListStateOverlay::placeOver(const QRect &area)
{
    if (!isVisibleTo(parentWidget()))
        return;
    const QSize size = sizeHint().boundedTo(area.size()).expandedTo(QSize(std::min(360, area.width()), 0));
    setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    raise();
}
