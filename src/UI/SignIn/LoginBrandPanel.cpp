#include "UI/SignIn/LoginBrandPanel.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QIcon>
#include <QIconEngine>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

// The icon lives in the core library's resources, which a static library
// registers only when asked.
static void initAppIconResource()
{
    Q_INIT_RESOURCE(appicon);
}

namespace {

const QColor kInk(0x2A, 0x1D, 0x00);
constexpr int kIconSide = 168;

QColor ink(qreal opacity)
{
    QColor c = kInk;
    c.setAlphaF(opacity);
    return c;
}

// The icon's soft shadow: black at 18 %, 12 px below it, blurred by a
// Gaussian of this deviation.
constexpr qreal kShadowOpacity = 0.18;
constexpr qreal kShadowOffsetY = 12;
constexpr qreal kShadowSigma = 8;
// The shadow is blurred at a quarter of its size and drawn scaled up: a blur
// this wide loses nothing at that resolution, and it stays a small picture.
constexpr int kShadowScaleDown = 4;

// One pass of a box blur of `width` (odd) over `count` values `step` apart.
void boxBlur(uchar *line, int count, int step, int width, std::vector<int> &scratch)
{
    const int half = width / 2;
    scratch.assign(std::size_t(count), 0);
    for (int i = 0; i < count; ++i)
        scratch[std::size_t(i)] = line[i * step];
    int sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += (i >= 0 && i < count) ? scratch[std::size_t(i)] : 0;
    for (int i = 0; i < count; ++i) {
        line[i * step] = uchar(sum / width);
        const int out = i - half;
        const int in = i + half + 1;
        sum += (in < count ? scratch[std::size_t(in)] : 0) - (out >= 0 ? scratch[std::size_t(out)] : 0);
    }
}

// The shadow of the icon's rounded square (its silhouette in the vector
// source: inset 8 and rounded by 56 of 256), with `margin` around it for the
// blur, at 1/kShadowScaleDown of `dpr`.
QImage iconShadow(int side, int margin, qreal dpr)
{
    const qreal scale = dpr / kShadowScaleDown;
    const int extent = std::max(1, int(std::ceil((side + 2 * margin) * scale)));
    QImage alpha(extent, extent, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        const qreal inset = side * 8.0 / 256.0;
        const qreal radius = side * 56.0 / 256.0;
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(margin + inset, margin + inset, side - 2 * inset, side - 2 * inset), radius, radius);
    }
    // Three box passes each way come close to a Gaussian.
    const qreal sigma = kShadowSigma * scale;
    const int width = std::max(1, int(std::lround(std::sqrt(4 * sigma * sigma + 1))) | 1);
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < extent; ++y)
            boxBlur(alpha.scanLine(y), extent, 1, width, scratch);
        for (int x = 0; x < extent; ++x)
            boxBlur(alpha.bits() + x, extent, int(alpha.bytesPerLine()), width, scratch);
    }
    QImage shadow(extent, extent, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < extent; ++y) {
        const uchar *from = alpha.constScanLine(y);
        auto *to = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < extent; ++x)
            to[x] = qRgba(0, 0, 0, int(std::lround(from[x] * kShadowOpacity)));
    }
    return shadow;
}

QLabel *textLabel(const QString &text, qreal size, int weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Appearance::font(size, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

// The application icon, drawn from its vector source at the screen's scale.
class AppIcon : public QWidget
{
public:
    explicit AppIcon(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(kIconSide, kIconSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        LoginBrandPanel::appIcon().paint(&p, rect());
    }
};

} // namespace

LoginBrandPanel::LoginBrandPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginBrandPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 40);
    outer->addStretch(1);

    auto *stack = new QVBoxLayout;
    stack->setSpacing(22);
    auto *icon = new AppIcon(this);
    m_icon = icon;
    stack->addWidget(icon, 0, Qt::AlignHCenter);

    auto *names = new QVBoxLayout;
    names->setSpacing(8);
    auto *product = textLabel(QStringLiteral("Velmora"), 34, QFont::Bold, kInk, this);
    product->setAlignment(Qt::AlignHCenter);
    names->addWidget(product);
    auto *tagline = textLabel(QStringLiteral("消息、订单、卡密，一个窗口全搞定"), 15, QFont::Normal, ink(0.7), this);
    tagline->setAlignment(Qt::AlignHCenter);
    names->addWidget(tagline);
    stack->addLayout(names);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(10);
    for (const auto &[symbol, text] : features()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *glyph = new QLabel(this);
        glyph->setFixedWidth(18);
        glyph->setAlignment(Qt::AlignCenter);
        glyph->setPixmap(Icons::pixmap(symbol, 15, ink(0.78), devicePixelRatioF()));
        row->addWidget(glyph);
        row->addWidget(textLabel(text, 13.5, QFont::Normal, ink(0.78), this));
        row->addStretch(1);
        lines->addLayout(row);
    }
    auto *linesBox = new QHBoxLayout;
    linesBox->addStretch(1);
    linesBox->addLayout(lines);
    linesBox->addStretch(1);
    stack->addSpacing(8);
    stack->addLayout(linesBox);

    outer->addLayout(stack);
    outer->addStretch(1);
}

namespace {

// The application icon drawn from its vector source at each size it is asked
// for, once per size: nothing is drawn before a window, the tray or the
// brand panel shows it, and each gets the icon at its own size (no 512 px
// picture is made for a 168 px place).
class AppIconEngine : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        if (pm.isNull())
            return;
        pm.setDevicePixelRatio(dpr);
        const QSizeF shown = QSizeF(pm.size()) / dpr;
        const QPointF at(rect.x() + (rect.width() - shown.width()) / 2, rect.y() + (rect.height() - shown.height()) / 2);
        painter->drawPixmap(at, pm);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        static QHash<int, QPixmap> drawn;
        if (const auto found = drawn.constFind(side); found != drawn.cend())
            return *found;
        initAppIconResource();
        static QSvgRenderer renderer(QStringLiteral(":/app/velmora.svg"));
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
        p.end();
        // A handful of sizes at most (windows, tray, panel, scales).
        if (drawn.size() > 16)
            drawn.clear();
        drawn.insert(side, pm);
        return pm;
    }

    // A scalable icon: whoever shows it asks for the sizes it needs.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QString key() const override { return QStringLiteral("VelmoraAppIcon"); }
    QIconEngine *clone() const override { return new AppIconEngine; }
};

} // namespace

QIcon LoginBrandPanel::appIcon()
{
    static const QIcon icon(new AppIconEngine);
    return icon;
}

const QList<std::pair<QString, QString>> &LoginBrandPanel::features()
{
    static const QList<std::pair<QString, QString>> list = {
        {QStringLiteral("message.fill"), QStringLiteral("多账号消息统一收发，新消息即时提醒")},
        {QStringLiteral("doc.text.fill"), QStringLiteral("订单、发货、卡密批量管理")},
        {QStringLiteral("menubar.rectangle"), QStringLiteral("常驻系统托盘，未读数一眼可见")},
    };
    return list;
}

void LoginBrandPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0xFF, 0xE4, 0x5C));
    gradient.setColorAt(1, QColor(0xFF, 0xB6, 0x1F));
    p.fillRect(rect(), gradient);

    const QPointF center = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(255 * 0.16)));
    p.drawEllipse(center + QPointF(-170, -230), 210, 210);
    p.setBrush(QColor(255, 255, 255, int(255 * 0.12)));
    p.drawEllipse(center + QPointF(190, 260), 150, 150);

    // The icon's shadow, beneath the icon (a child, painted after this).
    const int margin = int(std::ceil(3 * kShadowSigma));
    const qreal dpr = devicePixelRatioF();
    if (m_shadow.isNull() || m_shadowRatio != dpr) {
        m_shadow = iconShadow(kIconSide, margin, dpr);
        m_shadowRatio = dpr;
    }
    const QRectF icon = QRectF(m_icon->geometry()).translated(0, kShadowOffsetY);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(icon.adjusted(-margin, -margin, margin, margin), m_shadow);
}

#include "moc_LoginBrandPanel.cpp"
