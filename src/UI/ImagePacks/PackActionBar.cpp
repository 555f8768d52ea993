#include "UI/ImagePacks/PackActionBar.h"

#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "UI/Form/MFButton.h"
#include "UI/Form/MFCheckbox.h"
#include "UI/Form/MFMenu.h"
#include "UI/Form/MFMenuItem.h"
#include "UI/Look/MFStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The move menu's label: "移动到文件夹 ▾" on the text background, bordered.
class PackMoveLabel : public QWidget
{
public:
    explicit PackMoveLabel(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    static QString text() { return u"移动到文件夹 ▾"_s; }
    QSize sizeHint() const override
    {
        return QSize(QFontMetrics(MFStyle::font(13.5, QFont::Medium)).horizontalAdvance(text()) + 28,
                     MFStyle::kButtonHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(MFStyle::border(palette()), 1));
        p.setBrush(MFStyle::textBackground(palette()));
        p.drawRoundedRect(r, MFStyle::kButtonRadius, MFStyle::kButtonRadius);
        p.setFont(MFStyle::font(13.5, QFont::Medium));
        p.setPen(MFStyle::primary(palette()));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

PackActionBar::PackActionBar(ImagePacksViewModel *vm, QWidget *parent)
    : QWidget(parent)
    , m_vm(vm)
{
    setObjectName(u"PackActionBar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 10, 18, 11);
    row->setSpacing(10);

    m_all = new MFCheckbox(u"全选"_s, false, this);
    m_all->setObjectName(u"packSelectAll"_s);
    connect(m_all, &QAbstractButton::clicked, this, [this](bool on) { m_vm->selectAll(on); });
    row->addWidget(m_all);

    m_divider = new QWidget(this);
    m_divider->setFixedSize(9, 18);
    row->addWidget(m_divider);

    auto *label = new PackMoveLabel(this);
    m_move = new MFMenu({}, 220, Qt::BottomEdge, label, this);
    m_move->setObjectName(u"packMoveMenu"_s);
    m_move->setAccessibleName(PackMoveLabel::text());
    QPointer<ImagePacksViewModel> guard(vm);
    m_move->setItemsProvider([guard] {
        QList<MFMenuItem> items;
        if (!guard)
            return items;
        for (const ImagePack &pack : guard->moveTargets()) {
            const qint64 id = pack.id;
            items.append(MFMenuItem::action(pack.name, [guard, id] {
                if (guard)
                    guard->move(id);
            }));
        }
        return items;
    });
    row->addWidget(m_move);

    m_cover = new MFButton(u"设为封面"_s, MFButton::Look::Plain, [this] {
        if (const std::optional<ImagePackItem> item = m_vm->singleSelected())
            m_vm->setCover(*item);
    });
    m_rename = new MFButton(u"重命名"_s, MFButton::Look::Plain, [this] { Q_EMIT renameRequested(); });
    m_delete = new MFButton(u"删除"_s, MFButton::Look::Danger, [this] { Q_EMIT deleteRequested(); });
    for (MFButton *b : {m_cover, m_rename, m_delete}) {
        b->setParent(this);
        row->addWidget(b);
    }
    m_clear = new QPushButton(u"取消选择"_s, this);
    m_clear->setObjectName(u"packClearSelection"_s);
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFont(MFStyle::font(13));
    connect(m_clear, &QPushButton::clicked, this, [this] { m_vm->setSelected({}); });
    row->addWidget(m_clear);
    row->addStretch(1);

    m_upload = new MFButton(u"上传图片"_s, MFButton::Look::Primary, [this] { Q_EMIT uploadRequested(); }, this);
    m_upload->setObjectName(u"packUpload"_s);
    row->addWidget(m_upload);

    connect(vm, &ImagePacksViewModel::selectionChanged, this, &PackActionBar::refresh);
    connect(vm, &ImagePacksViewModel::stateChanged, this, &PackActionBar::refresh);
    connect(vm->itemsModel(), &QAbstractItemModel::modelReset, this, &PackActionBar::refresh);
    connect(vm->itemsModel(), &QAbstractItemModel::rowsInserted, this, &PackActionBar::refresh);
    connect(vm->itemsModel(), &QAbstractItemModel::rowsRemoved, this, &PackActionBar::refresh);
    applyColors();
    refresh();
}

void PackActionBar::refresh()
{
    m_all->setText(m_vm->selectAllTitle());
    m_all->setChecked(m_vm->allSelected());
    m_all->setEnabled(!m_vm->items().isEmpty());
    const bool any = !m_vm->selected().isEmpty();
    const bool single = m_vm->singleSelected().has_value();
    m_divider->setVisible(any);
    m_move->setVisible(any);
    m_cover->setVisible(any && single);
    m_rename->setVisible(any && single);
    m_delete->setVisible(any);
    m_clear->setVisible(any);
    m_upload->setEnabled(!m_vm->isUploading());
    m_all->updateGeometry();
}

void PackActionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), MFStyle::textBackground(palette()));
    p.fillRect(QRect(0, height() - 1, width(), 1), MFStyle::border(palette()));
    if (m_divider->isVisible()) {
        const QRect d = m_divider->geometry();
        p.fillRect(QRect(d.center().x(), d.top(), 1, d.height()), MFStyle::border(palette()));
    }
}

void PackActionBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void PackActionBar::applyColors()
{
    MFStyle::setTextColor(m_clear, MFStyle::secondary(palette()));
    QPalette pal = m_clear->palette();
    pal.setColor(QPalette::ButtonText, MFStyle::secondary(palette()));
    m_clear->setPalette(pal);
}
