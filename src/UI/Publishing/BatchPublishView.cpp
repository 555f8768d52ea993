/*
 * Builds the batch publishing form as three rows (accounts, materials and progress), all driven by
 * BatchPublishModel. User actions (ticking accounts, select-all, picking or removing materials,
 * the header start button) go to the model. The model's changed signal runs render, which pushes
 * its state back into the widgets. It rebuilds material rows only when the chosen ids change, and
 * per-account lines only when their count changes. Polling follows visibility: showEvent reloads
 * accounts and resumes polling, and hideEvent stops it. The account list is rebuilt whenever the
 * accounts view model reports new accounts.
 */
#include "UI/Publishing/BatchPublishView.h"

#include "Core/AccountNames.h"
#include "Core/ImageStore.h"
#include "Features/Publishing/BatchPublishModel.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormText.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Pages/SheetFrame.h"
#include "UI/Publishing/MaterialPickerView.h"
#include "UI/Publishing/MaterialRowContent.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor kBatchGreen(0x34, 0xC7, 0x59);
const QColor kBatchOrange(0xFF, 0x9F, 0x0A);
constexpr int kBatchWidth = 480;
constexpr int kBatchRowHeight = 72;

// Creates a parentless label that the layout it is added to adopts. Plain text keeps account and
// server text from being read as markup.
QLabel *batchLabel(const QString &text, qreal size, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FormStyle::font(size, weight));
    return label;
}

// The overall bar: success + failed of the total (at least 1).
class BatchProgressBar : public QWidget
{
public:
    BatchProgressBar()
    {
        setObjectName(u"batchProgressBar"_s);
        setFixedSize(kBatchWidth, 6);
    }
    // Total is raised to at least 1 so paintEvent never divides by zero: done 3 with total 0 gives
    // a share of 3, which is clamped to a full bar.
    void setProgress(qint64 done, qint64 total)
    {
        m_done = done;
        m_total = std::max<qint64>(1, total);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        FormStyle::fillRounded(p, r, r.height() / 2, FormStyle::primary(palette(), 0.1));
        // The filled part is never narrower than the bar is high, so a tiny share still draws a
        // round cap. On the 480 × 6 bar, a share of 0.005 would be 2.4 px and becomes 6 px.
        const qreal share = std::clamp(qreal(m_done) / qreal(m_total), 0.0, 1.0);
        if (share > 0) {
            const QRectF done(r.left(), r.top(), std::max(r.height(), r.width() * share), r.height());
            FormStyle::fillRounded(p, done, r.height() / 2, FormStyle::accent(palette()));
        }
    }

private:
    qint64 m_done = 0;
    qint64 m_total = 1;
};

// One chosen material: its row content and the remove button.
class BatchMaterialRow : public QWidget
{
public:
    // Width is two less than the box so the row fits inside the box layout's 1 px margins. The
    // divider flag is true for every row but the last.
    BatchMaterialRow(const Material &material, MaterialRowContent *painter, bool divider)
        : m_material(material)
        , m_painter(painter)
        , m_divider(divider)
    {
        setFixedSize(kBatchWidth - 2, kBatchRowHeight);
        m_remove = new QToolButton(this);
        m_remove->setObjectName(u"batchRemoveMaterial"_s);
        m_remove->setAutoRaise(true);
        m_remove->setIconSize(QSize(16, 16));
        m_remove->setFixedSize(26, 26);
        m_remove->setToolTip(u"移除"_s);
        m_remove->setAccessibleName(u"移除"_s);
        // The remove button sits 12 px from the right edge and is centred vertically: (72 − 26) /
        // 2 = 23.
        m_remove->move(width() - 12 - m_remove->width(), (height() - m_remove->height()) / 2);
        m_remove->setIcon(Icons::tinted(u"xmark.circle.fill"_s, FormStyle::secondary(palette())));
    }
    QToolButton *removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The content runs from x = 12 to 10 px before the remove button. With a 478 px row the
        // button is at 440, so the content is 418 px wide.
        const QRect content(12, 0, m_remove->x() - 10 - 12, height());
        m_painter->paintContent(&p, content, m_material, palette());
        if (m_divider)
            p.fillRect(QRect(12, height() - 1, width() - 24, 1), FormStyle::primary(palette(), 0.08));
    }
    void changeEvent(QEvent *e) override
    {
        QWidget::changeEvent(e);
        // The tint is baked into the icon, so the icon is rebuilt when the palette changes.
        if (e->type() == QEvent::PaletteChange)
            m_remove->setIcon(Icons::tinted(u"xmark.circle.fill"_s, FormStyle::secondary(palette())));
    }

private:
    Material m_material;
    MaterialRowContent *m_painter;
    bool m_divider;
    QToolButton *m_remove;
};

// The rounded box around the chosen materials.
class BatchMaterialsBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the 1 px antialiased border on pixel centres so it is not
        // smeared across two pixels.
        FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, FormStyle::textBackground(palette()),
                             FormStyle::border(palette()), 1);
    }
};

} // namespace

BatchPublishView::BatchPublishView(QWidget *parent)
    : FormPage(u"批量发布"_s, parent)
    , m_model(new BatchPublishModel(this))
    , m_rowPainter(new MaterialRowContent(this))
{
    setObjectName(u"BatchPublishView"_s);
    // A mode of the publishing screen: the start button sits in the header.
    setEmbedded(true);
    // The header's save action submits the batch through the model. Its title, disabled state and
    // busy state are set in render.
    setOnSave([this] { m_model->submit(); });

    buildAccounts();
    buildMaterials();
    buildProgress();

    connect(m_model, &BatchPublishModel::changed, this, &BatchPublishView::render);
    connect(m_model->accounts(), &PublishAccountsVM::accountsChanged, this, &BatchPublishView::rebuildAccounts);
    // When the image store loads an image the materials box is repainted, so rows drawn through
    // the shared MaterialRowContent can pick it up.
    connect(&ImageStore::shared(), &ImageStore::imageLoaded, m_materialsBox, qOverload<>(&QWidget::update));
    render();
}

void BatchPublishView::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // Accounts are reloaded each time the page is shown.
    m_model->accounts()->load();
    // A batch that was followed when the page went away is followed again.
    m_model->resumePolling();
}

void BatchPublishView::hideEvent(QHideEvent *event)
{
    FormPage::hideEvent(event);
    // Polling stops while the page is off screen, and showEvent resumes it.
    m_model->stopPolling();
}

void BatchPublishView::changeEvent(QEvent *event)
{
    FormPage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        render();
}

void BatchPublishView::buildAccounts()
{
    // The column holds the check list above the select-all line. rebuildAccounts inserts the list
    // at index 0, so it must run after the line is added.
    auto *box = new QWidget;
    m_accountsColumn = new QVBoxLayout(box);
    m_accountsColumn->setContentsMargins(0, 0, 0, 0);
    m_accountsColumn->setSpacing(8);
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    m_selectAll = new QToolButton(line);
    m_selectAll->setObjectName(u"batchSelectAll"_s);
    m_selectAll->setAutoRaise(true);
    m_selectAll->setFont(FormStyle::font(13));
    m_selectAll->setCursor(Qt::PointingHandCursor);
    // The button only toggles the model; render sets its text from selectAllTitle.
    connect(m_selectAll, &QToolButton::clicked, m_model, &BatchPublishModel::toggleSelectAll);
    row->addWidget(m_selectAll);
    m_selectedCount = batchLabel(QString(), 12.5);
    m_selectedCount->setObjectName(u"batchSelectedCount"_s);
    row->addWidget(m_selectedCount);
    row->addStretch(1);
    m_accountsColumn->addWidget(line);
    rebuildAccounts();
    m_accountsRow = new FormRow(u"发布账号"_s, true, u"每个账号会依次发布所选的全部素材"_s, box);
    addRow(m_accountsRow);
}

void BatchPublishView::rebuildAccounts()
{
    // Makes a fresh check list from the current accounts, with the model's selection ticked. A
    // disabled account gets "已停用" as its third field. Ticks flow back through setSelectedAccounts.
    QList<FormCheckList::Option> options;
    for (const Account &a : m_model->accounts()->accounts())
        options.append({a.id, AccountNames::of(a), a.enabled ? QString() : u"已停用"_s});
    auto *list = new FormCheckList(options, m_model->selectedAccounts(), kBatchWidth);
    list->setObjectName(u"batchAccounts"_s);
    connect(list, &FormCheckList::selectedChanged, m_model, &BatchPublishModel::setSelectedAccounts);
    if (m_accounts) {
        delete m_accountsColumn->replaceWidget(m_accounts, list); // the old item is ours
        // The old list is destroyed on a later event loop pass, not at once.
        m_accounts->deleteLater();
    } else {
        m_accountsColumn->insertWidget(0, list, 0, Qt::AlignLeft);
    }
    m_accounts = list;
    // render brings the select-all title and the selected count in line with the new list.
    render();
}

void BatchPublishView::buildMaterials()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_materialsBox = new BatchMaterialsBox;
    m_materialsBox->setObjectName(u"batchMaterials"_s);
    m_materialsBox->setFixedWidth(kBatchWidth);
    m_materialsLayout = new QVBoxLayout(m_materialsBox);
    m_materialsLayout->setContentsMargins(1, 1, 1, 1);
    m_materialsLayout->setSpacing(0);
    // Empty, the bordered box would draw as a bare line over "选择素材": it
    // shows once a material is chosen.
    m_materialsBox->hide();
    column->addWidget(m_materialsBox, 0, Qt::AlignLeft);
    m_pick = new FormButton(u"选择素材"_s, FormButton::Look::Plain, [this] { openPicker(); });
    m_pick->setObjectName(u"batchPick"_s);
    column->addWidget(m_pick, 0, Qt::AlignLeft);
    // The hint starts from the model and is refreshed in render.
    m_materialsRow = new FormRow(u"发布素材"_s, true, m_model->materialsHint(), box);
    addRow(m_materialsRow);
}

void BatchPublishView::rebuildMaterials()
{
    // Rows are rebuilt only when the shown ids differ from the model's, order included. This way
    // render, which runs on every model change, leaves unchanged rows alone; [5, 9] becoming [9,
    // 5] does rebuild.
    QList<qint64> ids;
    for (const Material &m : m_model->materials())
        ids.append(m.id);
    if (ids == m_shownMaterials)
        return;
    m_shownMaterials = ids;
    // Old rows are taken out of the layout and deleted later, and their remove buttons are dropped
    // from the list with them.
    while (QLayoutItem *item = m_materialsLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_removeButtons.clear();
    const QList<Material> &materials = m_model->materials();
    for (qsizetype i = 0; i < materials.size(); ++i) {
        auto *row = new BatchMaterialRow(materials.at(i), m_rowPainter, i + 1 < materials.size());
        const qint64 id = materials.at(i).id;
        // Each remove button captures its own material id, so removal does not depend on the row's
        // position.
        connect(row->removeButton(), &QToolButton::clicked, m_model, [this, id] { m_model->removeMaterial(id); });
        m_removeButtons.append(row->removeButton());
        m_materialsLayout->addWidget(row);
    }
    // Shown only while there is a material, matching the hidden start in buildMaterials.
    m_materialsBox->setVisible(!materials.isEmpty());
}

void BatchPublishView::buildProgress()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_message = batchLabel(QString(), 12.5);
    m_message->setObjectName(u"batchMessage"_s);
    m_message->setWordWrap(true);
    m_message->setFixedWidth(kBatchWidth);
    column->addWidget(m_message);
    m_bar = new BatchProgressBar;
    column->addWidget(m_bar);

    auto *statsLine = new QWidget;
    auto *stats = new QHBoxLayout(statsLine);
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(18);
    // The four stat values are stored in this order. render's values and colours lists index
    // m_stats by position and must keep the same order.
    for (const QString &label : {u"成功"_s, u"失败"_s, u"发布中"_s, u"等待"_s}) {
        auto *stat = new QWidget;
        auto *pair = new QHBoxLayout(stat);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(5);
        QLabel *name = batchLabel(label, 12.5);
        // All four name labels share this object name so render can find them with findChildren to
        // recolour them.
        name->setObjectName(u"batchStatLabel"_s);
        pair->addWidget(name, 0, Qt::AlignBaseline);
        auto *value = new QLabel(u"0"_s);
        value->setTextFormat(Qt::PlainText);
        value->setFont(FormStyle::monoDigitFont(15));
        // The weight is raised on a copy of the font that monoDigitFont returned, so both the
        // digit font and the demibold weight apply.
        QFont bold = value->font();
        bold.setWeight(QFont::DemiBold);
        value->setFont(bold);
        pair->addWidget(value, 0, Qt::AlignBaseline);
        m_stats.append(value);
        stats->addWidget(stat);
    }
    stats->addStretch(1);
    column->addWidget(statsLine);

    auto *accounts = new QWidget;
    m_accountProgress = new QVBoxLayout(accounts);
    m_accountProgress->setContentsMargins(0, 0, 0, 0);
    m_accountProgress->setSpacing(10);
    column->addWidget(accounts);

    m_finished = new FormNotice(u"已全部完成"_s, u"checkmark.seal.fill"_s, kBatchGreen, 220);
    m_finished->setObjectName(u"batchFinished"_s);
    column->addWidget(m_finished, 0, Qt::AlignLeft);
    m_unfollowed = new FormNotice(BatchPublishModel::kNotFollowed, u"exclamationmark.triangle.fill"_s, kBatchOrange,
                                kBatchWidth);
    m_unfollowed->setObjectName(u"batchUnfollowed"_s);
    column->addWidget(m_unfollowed, 0, Qt::AlignLeft);
    // The progress row starts with no hint, and render shows it only once the model has a batch
    // id.
    m_progressRow = new FormRow(u"发布进度"_s, false, QString(), box);
    addRow(m_progressRow);
}

void BatchPublishView::rebuildAccountProgress()
{
    const QList<BatchAccountProgress> &entries = m_model->progress().accounts;
    // Entries are recreated only when the number of accounts changes, for example from 2 to 3;
    // otherwise the existing labels are updated in place. m_accountNames, m_accountLines and
    // m_syncNotes stay parallel to the model's entries, index for index.
    if (m_accountNames.size() != entries.size()) {
        while (QLayoutItem *item = m_accountProgress->takeAt(0)) {
            if (QWidget *w = item->widget())
                w->deleteLater();
            delete item;
        }
        m_accountNames.clear();
        m_accountLines.clear();
        m_syncNotes.clear();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            auto *entry = new QWidget;
            auto *stack = new QVBoxLayout(entry);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(2);
            QLabel *name = batchLabel(QString(), 13.5, QFont::Medium);
            QLabel *line = batchLabel(QString(), 12);
            QLabel *note = batchLabel(QString(), 11.5);
            note->setWordWrap(true);
            note->setFixedWidth(kBatchWidth);
            stack->addWidget(name);
            stack->addWidget(line);
            stack->addWidget(note);
            m_accountNames.append(name);
            m_accountLines.append(line);
            m_syncNotes.append(note);
            m_accountProgress->addWidget(entry);
        }
    }
    const QPalette &pal = palette();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const BatchAccountProgress &e = entries.at(i);
        const QString name = m_model->accountName(e.accountId);
        const QString hint = AccountNames::idHint(name, e.accountId);
        m_accountNames.at(i)->setText(name);
        // A tooltip is set only when idHint gives text; otherwise any old tooltip is cleared.
        m_accountNames.at(i)->setToolTip(hint.isEmpty() ? QString() : PlainText::toolTip(hint));
        FormStyle::setTextColor(m_accountNames.at(i), FormStyle::primary(pal));
        m_accountLines.at(i)->setText(BatchPublishModel::accountLine(e));
        FormStyle::setTextColor(m_accountLines.at(i), FormStyle::secondary(pal));
        const QString note = BatchPublishModel::syncNote(e);
        m_syncNotes.at(i)->setText(note);
        // The sync note takes no space when it is empty.
        m_syncNotes.at(i)->setVisible(!note.isEmpty());
        FormStyle::setTextColor(m_syncNotes.at(i), kBatchOrange);
    }
}

void BatchPublishView::render()
{
    const BatchPublishModel &m = *m_model;
    const QPalette &pal = palette();
    // The header reflects the model first, before the early returns below.
    setSaveTitle(m.startTitle());
    setSaveDisabled(m.isStartDisabled());
    setSaving(m.isSubmitting());
    setError(m.error().value_or(QString()));

    // The model holds the selection; the list is updated only when it differs.
    if (m_accounts && m_accounts->selected() != m.selectedAccounts())
        m_accounts->setSelected(m.selectedAccounts());
    if (m_selectAll) {
        m_selectAll->setText(m.selectAllTitle());
        QPalette link = m_selectAll->palette();
        link.setColor(QPalette::ButtonText, FormStyle::accent(pal));
        m_selectAll->setPalette(link);
        m_selectedCount->setText(m.selectedCountText());
        FormStyle::setTextColor(m_selectedCount, FormStyle::tertiary(pal));
    }
    // rebuildAccounts runs render from inside buildAccounts, before the materials and progress
    // widgets exist. This return keeps render from reaching them.
    if (!m_materialsRow)
        return;
    m_materialsRow->hint()->setText(m.materialsHint());
    rebuildMaterials();
    m_pick->setText(m.pickTitle());
    // The title's length can change, so the button's size hint is refreshed.
    m_pick->updateGeometry();

    // Everything below concerns a sent batch. Without a batch id the progress row is hidden and
    // not updated.
    const bool shown = m.batchId().has_value();
    m_progressRow->setVisible(shown);
    if (!shown)
        return;
    const BatchProgress &p = m.progress();
    m_message->setVisible(m.message().has_value());
    m_message->setText(m.message().value_or(QString()));
    FormStyle::setTextColor(m_message, FormStyle::secondary(pal));
    // The bar counts finished items, success plus failed: 4 succeeded and 1 failed out of 10 fills
    // half the bar.
    static_cast<BatchProgressBar *>(m_bar)->setProgress(p.success + p.failed, p.total);
    const QList<qint64> values = {p.success, p.failed, p.publishing, p.pending};
    const QList<QColor> colors = {kBatchGreen, FormStyle::red(pal), kBatchOrange, FormStyle::secondary(pal)};
    for (int i = 0; i < m_stats.size(); ++i) {
        m_stats.at(i)->setText(QString::number(values.at(i)));
        FormStyle::setTextColor(m_stats.at(i), colors.at(i));
    }
    // The name labels are recoloured on every render, which also covers palette changes.
    for (QLabel *label : findChildren<QLabel *>(u"batchStatLabel"_s))
        FormStyle::setTextColor(label, FormStyle::secondary(pal));
    rebuildAccountProgress();
    m_finished->setVisible(p.finished);
    // The not-followed notice gives way once the batch is finished.
    m_unfollowed->setVisible(m.isUnfollowed() && !p.finished);
}

void BatchPublishView::openPicker()
{
    // Only one picker opens at a time. m_picker is a QPointer, so it becomes null once the picker
    // is destroyed and another can open.
    if (m_picker)
        return;
    // The picker starts from the model's current material ids, and its done result replaces the
    // model's materials.
    auto *picker = new MaterialPickerView(true, m_model->materialIds());
    connect(picker, &MaterialPickerView::done, m_model, &BatchPublishModel::setMaterials);
    SheetFrame::present(this, picker, SheetFrame::SizeClass::Plain);
    m_picker = picker;
}
