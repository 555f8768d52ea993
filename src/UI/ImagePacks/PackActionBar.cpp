/*
 * Toolbar over an image pack's items, driven by an ImagePacksViewModel. Select-all, move, set
 * cover and clear act on the view model directly, while rename, delete and upload only emit
 * signals for the page to handle. `refresh` recomputes every control's visibility and enabled
 * state from the view model; it runs on selection and state changes and whenever the item model is
 * reset or gains or loses rows. The divider is an empty widget whose line the bar paints itself.
 */
#include "UI/ImagePacks/PackActionBar.h"

#include "Features/ImagePacks/ImagePacksViewModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormMenuItem.h"
#include "UI/Look/FormStyle.h"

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
        // Mouse events pass through the label, so it never takes presses away from the menu it is
        // drawn in.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    static QString text() { return u"移动到文件夹 ▾"_s; }
    QSize sizeHint() const override
    {
        // Width is the text's advance plus 28 of padding; height matches the form buttons.
        return QSize(QFontMetrics(FormStyle::font(13.5, QFont::Medium)).horizontalAdvance(text()) + 28,
                     FormStyle::kButtonHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1-pixel pen on pixel centers, so the rounded border is
        // drawn sharp and fully inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(FormStyle::border(palette()), 1));
        p.setBrush(FormStyle::textBackground(palette()));
        p.drawRoundedRect(r, FormStyle::kButtonRadius, FormStyle::kButtonRadius);
        p.setFont(FormStyle::font(13.5, QFont::Medium));
        p.setPen(FormStyle::primary(palette()));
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

    m_all = new FormCheckbox(u"全选"_s, false, this);
    m_all->setObjectName(u"packSelectAll"_s);
    // `clicked` fires only on user clicks, not on `setChecked` inside `refresh`, so syncing the
    // box never feeds back into `selectAll`.
    connect(m_all, &QAbstractButton::clicked, this, [this](bool on) { m_vm->selectAll(on); });
    row->addWidget(m_all);

    m_divider = new QWidget(this);
    // Reserves a 9 × 18 slot; the bar's `paintEvent` draws the line at its center.
    m_divider->setFixedSize(9, 18);
    row->addWidget(m_divider);

    auto *label = new PackMoveLabel(this);
    m_move = new FormMenu({}, 220, Qt::BottomEdge, label, this);
    m_move->setObjectName(u"packMoveMenu"_s);
    m_move->setAccessibleName(PackMoveLabel::text());
    // The menu's items and actions can run after the view model is destroyed, so each closure
    // checks the guarded pointer first.
    QPointer<ImagePacksViewModel> guard(vm);
    // Items are built from `moveTargets` each time the menu asks for them, with each pack id
    // captured by value for its action.
    m_move->setItemsProvider([guard] {
        QList<FormMenuItem> items;
        if (!guard)
            return items;
        for (const ImagePack &pack : guard->moveTargets()) {
            const qint64 id = pack.id;
            items.append(FormMenuItem::action(pack.name, [guard, id] {
                if (guard)
                    guard->move(id);
            }));
        }
        return items;
    });
    row->addWidget(m_move);

    // Acts only when `singleSelected` holds exactly one item, and does nothing otherwise.
    m_cover = new FormButton(u"设为封面"_s, FormButton::Look::Plain, [this] {
        if (const std::optional<ImagePackItem> item = m_vm->singleSelected())
            m_vm->setCover(*item);
    });
    m_rename = new FormButton(u"重命名"_s, FormButton::Look::Plain, [this] { Q_EMIT renameRequested(); });
    m_delete = new FormButton(u"删除"_s, FormButton::Look::Danger, [this] { Q_EMIT deleteRequested(); });
    // These three buttons were created without a parent and are reparented to the bar here.
    for (FormButton *b : {m_cover, m_rename, m_delete}) {
        b->setParent(this);
        row->addWidget(b);
    }
    m_clear = new QPushButton(u"取消选择"_s, this);
    m_clear->setObjectName(u"packClearSelection"_s);
    m_clear->setFlat(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFont(FormStyle::font(13));
    // An empty set clears the selection.
    connect(m_clear, &QPushButton::clicked, this, [this] { m_vm->setSelected({}); });
    row->addWidget(m_clear);
    row->addStretch(1);

    m_upload = new FormButton(u"上传图片"_s, FormButton::Look::Primary, [this] { Q_EMIT uploadRequested(); }, this);
    m_upload->setObjectName(u"packUpload"_s);
    row->addWidget(m_upload);

    connect(vm, &ImagePacksViewModel::selectionChanged, this, &PackActionBar::refresh);
    connect(vm, &ImagePacksViewModel::stateChanged, this, &PackActionBar::refresh);
    // Item changes also refresh the bar, since the select-all title, its check state and whether
    // it is enabled depend on the item list.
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
    // With no items there is nothing to select, so select-all is disabled.
    m_all->setEnabled(!m_vm->items().isEmpty());
    const bool any = !m_vm->selected().isEmpty();
    const bool single = m_vm->singleSelected().has_value();
    m_divider->setVisible(any);
    m_move->setVisible(any);
    // Cover and rename need exactly one item; with 3 items selected only the divider, move, delete
    // and clear are shown.
    m_cover->setVisible(any && single);
    m_rename->setVisible(any && single);
    m_delete->setVisible(any);
    m_clear->setVisible(any);
    m_upload->setEnabled(!m_vm->isUploading());
    // The select-all title can change its length, so the layout is told to measure the box again.
    m_all->updateGeometry();
}

void PackActionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
    p.fillRect(QRect(0, height() - 1, width(), 1), FormStyle::border(palette()));
    // The divider line is a 1-pixel column at the slot's horizontal center, drawn only while the
    // slot is visible.
    if (m_divider->isVisible()) {
        const QRect d = m_divider->geometry();
        p.fillRect(QRect(d.center().x(), d.top(), 1, d.height()), FormStyle::border(palette()));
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
    FormStyle::setTextColor(m_clear, FormStyle::secondary(palette()));
    // ButtonText is set as well, since it is the role a QPushButton draws its label with.
    QPalette pal = m_clear->palette();
    pal.setColor(QPalette::ButtonText, FormStyle::secondary(palette()));
    m_clear->setPalette(pal);
}
