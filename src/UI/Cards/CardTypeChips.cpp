#include "UI/Cards/CardTypeChips.h"

#include "UI/Look/MFStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kChipGap = 8;
constexpr int kPadH = 12;
constexpr int kHeight = 28;
constexpr int kInsetH = 12;
constexpr int kInsetV = 8;

QFont chipFont()
{
    return MFStyle::font(12.5);
}

} // namespace

QList<std::pair<QString, QString>> CardTypeChips::types()
{
    return {{u"全部"_s, QString()},
            {u"固定文字"_s, u"text"_s},
            {u"批量数据"_s, u"data"_s},
            {u"API"_s, u"api"_s},
            {u"图片"_s, u"image"_s}};
}

CardTypeChips::CardTypeChips(QWidget *parent)
    : QWidget(parent)
    , m_types(types())
{
    setObjectName(u"cardTypeChips"_s);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"卡券类型"_s);
    MFStyle::trackKeyboardFocus();
}

void CardTypeChips::setValue(const QString &value)
{
    if (m_value == value)
        return;
    m_value = value;
    update();
}

QRect CardTypeChips::chipRect(int i) const
{
    const QFontMetrics fm(chipFont());
    int x = kInsetH;
    for (int k = 0; k < i; ++k)
        x += fm.horizontalAdvance(m_types.at(k).first) + 2 * kPadH + kChipGap;
    return QRect(x, kInsetV, fm.horizontalAdvance(m_types.at(i).first) + 2 * kPadH, kHeight);
}

QSize CardTypeChips::sizeHint() const
{
    const QRect last = chipRect(count() - 1);
    return QSize(last.right() + 1 + kInsetH, kHeight + 2 * kInsetV);
}

void CardTypeChips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette &pal = palette();
    p.setFont(chipFont());
    for (int i = 0; i < count(); ++i) {
        const QRectF r = chipRect(i);
        const bool on = m_types.at(i).second == m_value;
        const qreal radius = r.height() / 2;
        if (on)
            MFStyle::fillRounded(p, r, radius, MFStyle::accent(pal));
        else
            MFStyle::fillRounded(p, r, radius, MFStyle::primary(pal, 0.07), MFStyle::border(pal), 1);
        p.setPen(on ? MFStyle::onAccent(pal) : MFStyle::primary(pal));
        p.drawText(r, Qt::AlignCenter, m_types.at(i).first);
        if (i == m_focus && MFStyle::showsFocus(this))
            MFStyle::focusRing(p, r, radius, pal);
    }
}

void CardTypeChips::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < count(); ++i) {
        if (chipRect(i).contains(event->position().toPoint())) {
            m_focus = i;
            setValue(m_types.at(i).second);
            Q_EMIT picked(m_types.at(i).second);
            return;
        }
    }
}

void CardTypeChips::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        m_focus = std::max(0, m_focus - 1);
        update();
        return;
    case Qt::Key_Right:
        m_focus = std::min(count() - 1, m_focus + 1);
        update();
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        setValue(m_types.at(m_focus).second);
        Q_EMIT picked(m_types.at(m_focus).second);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CardTypeChips::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void CardTypeChips::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
