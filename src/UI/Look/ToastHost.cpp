#include "UI/Look/ToastHost.h"

#include "Core/ToastCenter.h"
#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
constexpr int kShadow = 14;      // room around the capsule for its shadow
constexpr int kToastPadH = 16;
constexpr int kPadV = 10;
constexpr int kToastSpacing = 8;
constexpr int kIconSize = 16;

bool toastIconWarns(const QString &icon)
{
    return icon.startsWith(u"exclamationmark") || icon.startsWith(u"xmark");
}
constexpr auto kObjectName = "velmoraToastHost";

QFont toastFont() { return Appearance::font(14, QFont::Medium); }
} // namespace

ToastHost *ToastHost::find(const QWidget *window)
{
    if (!window)
        return nullptr;
    return window->findChild<ToastHost *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly);
}

ToastHost *ToastHost::attach(QWidget *window, ToastCenter *center)
{
    if (!window)
        return nullptr;
    if (ToastHost *existing = find(window))
        return existing;
    return new ToastHost(window, center ? center : &ToastCenter::shared());
}

ToastHost::ToastHost(QWidget *window, ToastCenter *center)
    : QWidget(window)
    , m_center(center)
{
    setObjectName(QLatin1String(kObjectName));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();

    m_animation = new QVariantAnimation(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        place();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_leaving) {
            m_leaving = false;
            hide();
        }
    });
    window->installEventFilter(this);
    connect(center, &ToastCenter::changed, this, &ToastHost::sync);
    sync();
}

QSize ToastHost::capsuleSize() const
{
    const QFontMetrics fm(toastFont());
    const int textWidth = m_text.isEmpty() ? 0 : fm.horizontalAdvance(m_text);
    const int width = kToastPadH * 2 + kIconSize + (textWidth > 0 ? kToastSpacing + textWidth : 0);
    const int height = kPadV * 2 + std::max(kIconSize, fm.height());
    return {width, height};
}

QSize ToastHost::sizeHint() const
{
    return capsuleSize() + QSize(2 * kShadow, 2 * kShadow);
}

QRect ToastHost::capsuleGeometry() const
{
    return QRect(pos() + QPoint(kShadow, kShadow), capsuleSize());
}

void ToastHost::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const QSize size = sizeHint();
    const int restY = window->height() - kBottomSpace - capsuleSize().height() - kShadow;
    const int slide = kBottomSpace + capsuleSize().height() + kShadow;
    const int y = restY + qRound((1.0 - m_progress) * slide);
    setGeometry((window->width() - size.width()) / 2, y, size.width(), size.height());
}

void ToastHost::sync()
{
    if (!m_center)
        return;
    const auto message = m_center->message();
    if (message) {
        m_text = *message;
        m_icon = m_center->icon();
        m_leaving = false;
        const bool entering = !isVisible() || m_animation->endValue().toReal() < 1.0;
        place();
        show();
        raise();
        if (entering) {
            m_animation->stop();
            m_animation->setStartValue(m_progress);
            m_animation->setEndValue(1.0);
            m_animation->setDuration(ToastCenter::kEnterMs);
            m_animation->setEasingCurve(QEasingCurve::OutCubic);
            m_animation->start();
        }
        update();
    } else if (isVisible() && !m_leaving) {
        m_leaving = true;
        m_animation->stop();
        m_animation->setStartValue(m_progress);
        m_animation->setEndValue(0.0);
        m_animation->setDuration(ToastCenter::kFadeOutMs);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
        m_animation->start();
    }
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Resize:
            place();
            break;
        case QEvent::ChildAdded:
            if (isVisible())
                QMetaObject::invokeMethod(this, [this] { raise(); }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToastHost::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

void ToastHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(m_progress, 0.0, 1.0));
    const QRectF capsule(kShadow, kShadow, capsuleSize().width(), capsuleSize().height());
    const qreal radius = capsule.height() / 2;

    // Soft shadow: black at 12 % overall, spread over ~10 px, 3 px down.
    for (int i = 10; i >= 1; i -= 1) {
        QPainterPath path;
        const QRectF r = capsule.adjusted(-i * 0.9, -i * 0.9 + 3, i * 0.9, i * 0.9 + 3);
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(path, QColor(0, 0, 0, 3));
    }

    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);
    QColor material = Appearance::textBackground(this);
    material.setAlphaF(0.94f);
    p.fillPath(shape, material);
    // A 1 px border drawn inside the capsule.
    const QRectF inner = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Appearance::primary(this, 0.08), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);

    const qreal dpr = devicePixelRatioF();
    const QPixmap icon = Icons::pixmap(m_icon, kIconSize, iconColor(m_icon, this), dpr);
    const int contentY = int(capsule.top());
    const int iconY = contentY + (int(capsule.height()) - kIconSize) / 2;
    p.drawPixmap(int(capsule.left()) + kToastPadH, iconY, icon);
    if (!m_text.isEmpty()) {
        p.setFont(toastFont());
        p.setPen(Appearance::primary(this));
        const QRectF textRect(capsule.left() + kToastPadH + kIconSize + kToastSpacing, capsule.top(),
                              capsule.width() - 2 * kToastPadH - kIconSize - kToastSpacing, capsule.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_text);
    }
}

#include "moc_ToastHost.cpp"

QColor ToastHost::iconColor(const QString &icon, const QWidget *widget)
{
    // A warning or failure icon in green would read as a success.
    return toastIconWarns(icon) ? Appearance::systemRed(widget) : Appearance::systemGreen(widget);
}
