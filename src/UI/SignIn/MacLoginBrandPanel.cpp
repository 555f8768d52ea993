/*
 * Builds the brand side of the sign-in screen: a diagonal gradient with two translucent circles,
 * painted behind a centred stack of the application icon with a drop shadow, the product name, a
 * tagline and one row per entry of features(). appIcon returns one shared QIcon backed by
 * AppIconEngine, which renders the SVG resource at whatever square size is asked for and caches
 * the pixmaps by side. The panel's icon widget draws through that same engine and cache.
 */
#include "UI/SignIn/MacLoginBrandPanel.h"

#include "Platform/Appearance.h"
#include "Platform/Icons.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include <algorithm>

// The icon lives in the core library's resources, which a static library
// registers only when asked.
static void initAppIconResource()
{
    // Kept at file scope because Q_INIT_RESOURCE cannot be used inside a namespace.
    Q_INIT_RESOURCE(appicon);
}

namespace {

const QColor kInk(0x2A, 0x1D, 0x00);
constexpr int kIconSide = 168;

// Returns the ink colour with only its alpha replaced.
QColor ink(qreal opacity)
{
    QColor c = kInk;
    c.setAlphaF(opacity);
    return c;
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
        // The engine centres the icon in the rect and draws it at the painter's pixel ratio.
        MacLoginBrandPanel::appIcon().paint(&p, rect());
    }
};

} // namespace

MacLoginBrandPanel::MacLoginBrandPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MacLoginBrandPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 40);
    outer->addStretch(1);

    auto *stack = new QVBoxLayout;
    stack->setSpacing(22);
    auto *icon = new AppIcon(this);
    auto *shadow = new QGraphicsDropShadowEffect(icon);
    // 0.18 of 255 is 45.9, truncated to alpha 45.
    shadow->setColor(QColor(0, 0, 0, int(255 * 0.18)));
    shadow->setBlurRadius(44);
    shadow->setOffset(0, 12);
    icon->setGraphicsEffect(shadow);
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
    // Each row is a fixed 18 px glyph column, the text, and a stretch that keeps the row
    // left-aligned.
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
    // Stretches on both sides centre the block of rows as a whole, while the rows inside stay
    // left-aligned to each other.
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
        // Asks for device pixels: a 200x168 rect at ratio 2 requests 400x336, the pixmap's side is
        // 336, and it shows as 168x168, offset 16 px to centre it horizontally.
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
        // Icons are square at the smaller side; an empty or negative size gives a null pixmap,
        // which paint then skips.
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return {};
        // The cache is static, shared by every engine and clone, and keyed by side in device
        // pixels.
        static QHash<int, QPixmap> drawn;
        if (const auto found = drawn.constFind(side); found != drawn.cend())
            return *found;
        initAppIconResource();
        // Loaded once, on the first render; render fills the whole pixmap, scaling the SVG to the
        // side.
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
    // Clones get a fresh engine but share the static cache and renderer.
    QIconEngine *clone() const override { return new AppIconEngine; }
};

} // namespace

QIcon MacLoginBrandPanel::appIcon()
{
    // Built once; every caller gets a copy of this QIcon sharing the same engine.
    static const QIcon icon(new AppIconEngine);
    return icon;
}

const QList<std::pair<QString, QString>> &MacLoginBrandPanel::features()
{
    static const QList<std::pair<QString, QString>> list = {
        {QStringLiteral("message.fill"), QStringLiteral("多账号消息统一收发，新消息即时提醒")},
        {QStringLiteral("doc.text.fill"), QStringLiteral("订单、发货、卡密批量管理")},
        {QStringLiteral("menubar.rectangle"), QStringLiteral("常驻系统托盘，未读数一眼可见")},
    };
    return list;
}

void MacLoginBrandPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, QColor(0xFF, 0xE4, 0x5C));
    gradient.setColorAt(1, QColor(0xFF, 0xB6, 0x1F));
    p.fillRect(rect(), gradient);

    // The circles sit relative to the centre, so they keep their place as the panel resizes and
    // may be clipped by its edges; alpha 0.16 and 0.12 of 255 truncate to 40 and 30.
    const QPointF center = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(255 * 0.16)));
    p.drawEllipse(center + QPointF(-170, -230), 210, 210);
    p.setBrush(QColor(255, 255, 255, int(255 * 0.12)));
    p.drawEllipse(center + QPointF(190, 260), 150, 150);
}

#include "moc_MacLoginBrandPanel.cpp"
