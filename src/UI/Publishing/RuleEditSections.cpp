// The three built sections of the rule editor: the publish windows, the
// account chooser and the material list.
#include "UI/Publishing/RuleEditView.h"

#include "Core/ImageStore.h"
#include "Features/Publishing/PublishAccountsVM.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormText.h"
#include "UI/Form/FormTimeField.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Publishing/MaterialRowContent.h"

#include <QColor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One width shared by the window rows, the account check list and the material box, so the three
// lists line up in one column; the failed-load notice takes this width less 90.
constexpr int kRuleListWidth = 480;

// A small borderless symbol button of the editor's lists.
QToolButton *ruleGlyphButton(const QString &symbol, const QColor &tint, const QString &tip, QWidget *parent)
{
    // Unframed 24×24 button holding a 14 px icon tinted with the given colour, used for the trash,
    // chevron and remove symbols of the lists.
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setIcon(Icons::tinted(symbol, tint));
    b->setIconSize(QSize(14, 14));
    b->setFixedSize(24, 24);
    b->setToolTip(tip);
    // The button shows no text, so the tip also serves as its accessible name.
    b->setAccessibleName(tip);
    // Tab focus only: the button can be reached from the keyboard, but a mouse click does not take
    // focus.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A plain text button in the accent colour, 13 px.
QToolButton *ruleTextButton(const QString &title, QWidget *parent)
{
    // Unframed text button whose colour comes from the ButtonText palette role, set to the form
    // accent derived from the button's own palette.
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setText(title);
    b->setFont(FormStyle::font(13));
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, FormStyle::accent(pal));
    b->setPalette(pal);
    return b;
}

// The content of one material row: the shared material row, or the text of
// a material the library does not (or no longer) hold.
class RuleMaterialLine : public QWidget
{
public:
    // The row takes one of two forms, chosen by whether a material is given. With a material it
    // paints through the shared painter at 72 px high. Without one it draws the fallback text at
    // 24 px.
    RuleMaterialLine(const MaterialRowContent *painter, std::optional<Material> material, QString text, bool gone,
                     QWidget *parent)
        : QWidget(parent)
        , m_painter(painter)
        , m_material(std::move(material))
        , m_text(std::move(text))
        , m_gone(gone)
    {
        setFixedHeight(m_material ? 72 : 24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Only a row with a material can show a picture. Every image the store reports repaints
        // the row, so a thumbnail that arrives later appears without rebuilding the row.
        if (m_material)
            connect(&ImageStore::shared(), &ImageStore::imageLoaded, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_material) {
            m_painter->paintContent(&p, rect(), *m_material, palette());
            return;
        }
        p.setFont(FormStyle::font(13));
        // The gone flag matters only for text rows: red marks a material still missing after the
        // whole library was read, grey one that may still arrive.
        p.setPen(m_gone ? FormStyle::red(palette()) : FormStyle::secondary(palette()));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    // Borrowed, not owned: the view creates one painter with itself as parent and all rows share
    // it.
    const MaterialRowContent *m_painter;
    std::optional<Material> m_material;
    QString m_text;
    bool m_gone;
};

// The framed box around the material rows.
class RuleMaterialBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The rectangle is inset by half a pixel so the 1 px outline falls on pixel centres and
        // stays sharp under antialiasing. The corner radius is 7 and the border is the primary
        // colour at 0.14.
        FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, FormStyle::textBackground(palette()),
                             FormStyle::primary(palette(), 0.14), 1);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Windows

QWidget *RuleEditView::buildWindowEditor()
{
    // Built once. The container stays empty until renderWindows fills it. The four preset buttons
    // only change the model, and the rows follow when the model reports the change.
    auto *editor = new QWidget;
    auto *column = new QVBoxLayout(editor);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_windowList = new QWidget(editor);
    m_windowLayout = new QVBoxLayout(m_windowList);
    m_windowLayout->setContentsMargins(0, 0, 0, 0);
    m_windowLayout->setSpacing(10);
    column->addWidget(m_windowList);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_addWindow = new FormButton(u"添加时段"_s, FormButton::Look::Plain, [this] { m_model->addWindow(); }, editor);
    m_daytime = new FormButton(u"白天 9-22 点"_s, FormButton::Look::Plain, [this] { m_model->setDaytime(); }, editor);
    m_twoWindows = new FormButton(u"分两段"_s, FormButton::Look::Plain, [this] { m_model->setTwoWindows(); }, editor);
    m_unlimited = new FormButton(u"不限"_s, FormButton::Look::Plain, [this] { m_model->clearWindows(); }, editor);
    buttons->addWidget(m_addWindow);
    buttons->addWidget(m_daytime);
    buttons->addWidget(m_twoWindows);
    buttons->addWidget(m_unlimited);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return editor;
}

// Brings the rows in line with the model in two passes. Rows are rebuilt only when the sequence of
// window ids differs; then every row's times and marks are refreshed. Editing a time keeps the
// existing widgets, while adding, removing or reordering windows rebuilds all rows. Example: rows
// [A,B] against windows [A,B] are kept; against [A,C] all rows are replaced.
void RuleEditView::renderWindows()
{
    const QList<EditableWindow> &windows = m_model->windows;
    bool same = windows.size() == m_windowRows.size();
    for (qsizetype i = 0; same && i < windows.size(); ++i)
        same = windows.at(i).id == m_windowRows.at(i).id;
    if (!same) {
        // Deleting a row widget deletes its child fields and buttons, and their connections go
        // with them.
        for (const WindowRow &r : std::as_const(m_windowRows))
            delete r.row;
        m_windowRows.clear();
        for (const EditableWindow &w : windows) {
            WindowRow r;
            r.id = w.id;
            r.row = new QWidget(m_windowList);
            r.row->setFixedWidth(kRuleListWidth);
            auto *line = new QHBoxLayout(r.row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            r.start = new FormTimeField(w.start, 104, r.row);
            r.start->setObjectName(u"windowStart"_s);
            auto *to = new FormText(u"至"_s, 13, [](const QPalette &pal) { return FormStyle::secondary(pal); }, r.row);
            to->setWrap(false);
            r.end = new FormTimeField(w.end, 104, r.row);
            r.end->setObjectName(u"windowEnd"_s);
            r.midnight = new QLabel(u"跨午夜"_s, r.row);
            r.midnight->setFont(FormStyle::font(12));
            FormStyle::setTextColor(r.midnight, NamedColor::orange());
            auto *unreadable = new FormText(u"时间无法识别，请重新选择"_s, 12,
                                          [](const QPalette &pal) { return FormStyle::red(pal); }, r.row);
            unreadable->setWrap(false);
            r.unreadable = unreadable;
            r.remove = ruleGlyphButton(u"trash"_s, FormStyle::red(palette()), u"删除时段"_s, r.row);
            line->addWidget(r.start);
            line->addWidget(to);
            line->addWidget(r.end);
            line->addWidget(r.midnight);
            line->addWidget(r.unreadable);
            line->addStretch(1);
            line->addWidget(r.remove);
            // The handlers name the window by its id, not its position, and the model resolves
            // which window that is.
            const QUuid id = w.id;
            connect(r.start, &FormTimeField::dateChanged, m_model,
                    [this, id](const QDateTime &d) { m_model->setWindowStart(id, d); });
            connect(r.end, &FormTimeField::dateChanged, m_model,
                    [this, id](const QDateTime &d) { m_model->setWindowEnd(id, d); });
            connect(r.remove, &QAbstractButton::clicked, m_model, [this, id] { m_model->removeWindow(id); });
            m_windowLayout->addWidget(r.row);
            m_windowRows.append(r);
        }
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const EditableWindow &w = windows.at(i);
        const WindowRow &r = m_windowRows.at(i);
        // A field is written only when its date differs from the model's, so a field that already
        // shows the model's value is left untouched.
        if (r.start->date() != w.start)
            r.start->setDate(w.start);
        if (r.end->date() != w.end)
            r.end->setDate(w.end);
        // The two marks exclude each other: a time that cannot be read shows only the red mark,
        // never "跨午夜".
        r.midnight->setVisible(w.crossesMidnight() && !w.unreadable());
        r.unreadable->setVisible(w.unreadable());
    }
    // With no windows the empty list is hidden, and so is "不限", since there is nothing to clear.
    // The add button follows the model's canAddWindow.
    m_windowList->setVisible(!windows.isEmpty());
    m_addWindow->setEnabled(m_model->canAddWindow());
    m_unlimited->setVisible(!windows.isEmpty());
}

// The accessors list their widgets in row order, which matches the model's window order after a
// render.
QList<FormTimeField *> RuleEditView::startFields() const
{
    QList<FormTimeField *> out;
    for (const WindowRow &r : m_windowRows)
        out.append(r.start);
    return out;
}

QList<FormTimeField *> RuleEditView::endFields() const
{
    QList<FormTimeField *> out;
    for (const WindowRow &r : m_windowRows)
        out.append(r.end);
    return out;
}

QList<bool> RuleEditView::midnightMarks() const
{
    QList<bool> out;
    for (const WindowRow &r : m_windowRows)
        out.append(!r.midnight->isHidden());
    return out;
}

QList<bool> RuleEditView::unreadableMarks() const
{
    QList<bool> out;
    for (const WindowRow &r : m_windowRows)
        out.append(!r.unreadable->isHidden());
    return out;
}

QList<QAbstractButton *> RuleEditView::windowRemoveButtons() const
{
    QList<QAbstractButton *> out;
    for (const WindowRow &r : m_windowRows)
        out.append(r.remove);
    return out;
}

// ---------------------------------------------------------------------------
// Accounts

QWidget *RuleEditView::buildAccountChooser()
{
    // Built once. From the top it holds the failed-load line, the holder for the check list, then
    // 全选当前 and 清空. renderAccounts later inserts a search field above all of these.
    auto *chooser = new QWidget;
    m_accountLayout = new QVBoxLayout(chooser);
    m_accountLayout->setContentsMargins(0, 0, 0, 0);
    m_accountLayout->setSpacing(8);
    // The list could not be loaded: said in red, with 重试 (the search field
    // comes above it once there are accounts to search).
    m_accountsFailed = new QWidget(chooser);
    m_accountsFailed->setObjectName(u"ruleAccountsFailed"_s);
    auto *failedLine = new QHBoxLayout(m_accountsFailed);
    failedLine->setContentsMargins(0, 0, 0, 0);
    failedLine->setSpacing(10);
    // The notice is 90 px narrower than the lists, leaving room for 重试 on the same line.
    m_accountsFailedNotice = new FormNotice(u"加载失败"_s, u"exclamationmark.triangle"_s, QColor(0xFF, 0x3B, 0x30),
                                            kRuleListWidth - 90, m_accountsFailed);
    failedLine->addWidget(m_accountsFailedNotice, 0, Qt::AlignTop);
    m_accountsRetry = new FormButton(u"重试"_s, FormButton::Look::Plain, [this] {
        // The source is held in a QPointer, so once the accounts owner is gone, 重试 does nothing.
        if (m_accountSource)
            m_accountSource->load();
    }, m_accountsFailed);
    m_accountsRetry->setObjectName(u"ruleAccountsRetry"_s);
    failedLine->addWidget(m_accountsRetry, 0, Qt::AlignVCenter);
    failedLine->addStretch(1);
    // The failed-load line stays hidden until renderAccounts finds no accounts together with a
    // failure text.
    m_accountsFailed->hide();
    m_accountLayout->addWidget(m_accountsFailed);
    m_accountHolder = new QWidget(chooser);
    auto *holder = new QVBoxLayout(m_accountHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    m_accountLayout->addWidget(m_accountHolder);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    m_selectAll = ruleTextButton(u"全选当前"_s, chooser);
    m_clearAccounts = ruleTextButton(u"清空"_s, chooser);
    connect(m_selectAll, &QAbstractButton::clicked, m_model, &RuleEditModel::selectAllVisible);
    connect(m_clearAccounts, &QAbstractButton::clicked, m_model, &RuleEditModel::clearAccounts);
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_clearAccounts);
    buttons->addStretch(1);
    m_accountLayout->addLayout(buttons);
    return chooser;
}

void RuleEditView::followAccounts(PublishAccountsVM *accounts)
{
    // Kept so that 重试 can ask the same source to load again.
    m_accountSource = accounts;
    const auto take = [this, accounts] { m_model->setAccounts(accounts->accounts(), accounts->failureText()); };
    // The connection uses this view as its context, so it ends when the view is destroyed. Calling
    // take once here copies the current accounts instead of waiting for the next change.
    connect(accounts, &PublishAccountsVM::accountsChanged, this, take);
    take();
}

void RuleEditView::renderAccounts()
{
    // The search field is created the first time the model offers search and is then kept, even if
    // the model stops offering it. Inserted at index 0, it sits above the failed-load line.
    if (!m_search && m_model->offersSearch()) {
        m_search = new FormInput(u"搜索账号"_s, QString(), std::nullopt, QString(), 260, Qt::AlignLeft);
        m_search->setObjectName(u"ruleAccountSearch"_s);
        connect(m_search, &FormInput::textEdited, m_model, &RuleEditModel::setAccountSearch);
        m_accountLayout->insertWidget(0, m_search);
    }
    // The failure shows only when there are no accounts at all and the model has failure text. In
    // that case the list and both buttons are hidden in its place.
    const bool failed = m_model->accounts().isEmpty() && !m_model->accountsFailure().isEmpty();
    m_accountsFailed->setVisible(failed);
    m_accountsFailedNotice->setText(m_model->accountsFailure());
    m_accountHolder->setVisible(!failed);
    m_selectAll->setVisible(!failed);
    m_clearAccounts->setVisible(!failed);
    const QList<Account> visible = m_model->visibleAccounts();
    QStringList ids;
    for (const Account &a : visible)
        ids.append(a.id);
    const QSet<QString> chosen(m_model->accountIds.cbegin(), m_model->accountIds.cend());
    // The check list is rebuilt when the list of visible ids changes, as it does when search
    // narrows it; otherwise only its ticks are synced with accountIds. Example: a search that
    // narrows [a,b,c] to [b] builds a new list holding only b, ticked if b is chosen.
    if (!m_accountList || ids != m_accountListIds) {
        delete m_accountList;
        QList<FormCheckList::Option> options;
        for (const Account &a : visible)
            options.append({a.id, RuleEditModel::accountTitle(a), a.enabled ? QString() : u"已停用"_s});
        m_accountList = new FormCheckList(options, chosen, kRuleListWidth, m_accountHolder);
        m_accountList->setObjectName(u"ruleAccounts"_s);
        connect(m_accountList, &FormCheckList::selectedChanged, m_model, &RuleEditModel::setAccountSelection);
        m_accountHolder->layout()->addWidget(m_accountList);
        m_accountListIds = ids;
    } else if (m_accountList->selected() != chosen) {
        m_accountList->setSelected(chosen);
    }
    // The model's search text is written back only when it differs, so the field is not rewritten
    // with the text it already holds.
    if (m_search && m_search->text() != m_model->accountSearch)
        m_search->setText(m_model->accountSearch);
}

// ---------------------------------------------------------------------------
// Materials

QWidget *RuleEditView::buildMaterialList()
{
    // Built once. The box starts empty and renderMaterials fills it. The pick button opens the
    // picker, and 清空 goes through the model.
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_materialBox = new RuleMaterialBox(list);
    m_materialBox->setObjectName(u"ruleMaterials"_s);
    m_materialBox->setFixedWidth(kRuleListWidth);
    m_materialLayout = new QVBoxLayout(m_materialBox);
    m_materialLayout->setContentsMargins(0, 0, 0, 0);
    m_materialLayout->setSpacing(0);
    column->addWidget(m_materialBox);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_pick = new FormButton(u"选择素材"_s, FormButton::Look::Plain, [this] { openPicker(); }, list);
    m_clearMaterials = new FormButton(u"清空"_s, FormButton::Look::Plain, [this] { m_model->clearMaterials(); }, list);
    buttons->addWidget(m_pick);
    buttons->addWidget(m_clearMaterials);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return list;
}

// The rows are rebuilt only when a key changes. The key is built from the settled state and from
// each id, marked with whether the material is known. Example: with the library settled and ids
// [5,9], where 5 is known and 9 is not, the key is "1,5+,9-". Moving 9 up gives "1,9-,5+". Each of
// a reorder, a material arriving, or the library becoming settled rebuilds the rows.
void RuleEditView::renderMaterials()
{
    const RuleEditModel &m = *m_model;
    // Unavailable only when the whole library was read.
    const bool settled = m.materialsReady() && m.libraryComplete();
    QStringList keyParts{settled ? u"1"_s : u"0"_s};
    for (qint64 id : m.materialIds)
        keyParts.append(QString::number(id) + (m.materialMap.contains(id) ? u"+"_s : u"-"_s));
    const QString key = keyParts.join(u',');
    if (key != m_materialKey) {
        m_materialKey = key;
        // The record is cleared first. The loop then takes every layout item, rows and hairlines
        // alike, and deletes each widget and its item.
        m_materialRows.clear();
        while (QLayoutItem *item = m_materialLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const qsizetype count = m.materialIds.size();
        for (qsizetype i = 0; i < count; ++i) {
            const qint64 id = m.materialIds.at(i);
            MaterialRow r;
            r.row = new QWidget(m_materialBox);
            auto *line = new QHBoxLayout(r.row);
            line->setContentsMargins(12, 8, 12, 8);
            line->setSpacing(10);
            std::optional<Material> material;
            if (m.materialMap.contains(id)) {
                material = m.materialMap.value(id);
                r.text = material->title;
            } else {
                // An unknown material shows its id. "（已不可用）" is added only once the library is
                // settled, since before that the material may still load.
                r.text = u"素材 #"_s + QString::number(id) + (settled ? u"（已不可用）"_s : QString());
            }
            // settled doubles as the gone flag. It affects only text rows, so an unknown
            // material's row turns from grey to red once the library is settled.
            line->addWidget(new RuleMaterialLine(m_rowPainter, material, r.text, settled, r.row), 1);
            const QColor tint = FormStyle::secondary(palette());
            r.up = ruleGlyphButton(u"chevron.up"_s, tint, u"上移"_s, r.row);
            r.down = ruleGlyphButton(u"chevron.down"_s, tint, u"下移"_s, r.row);
            r.remove = ruleGlyphButton(u"xmark.circle.fill"_s, tint, u"移除"_s, r.row);
            // The first row cannot move up and the last cannot move down; with a single material
            // both buttons are off.
            r.up->setEnabled(i > 0);
            r.down->setEnabled(i + 1 < count);
            // The position is fixed in each handler. Any reorder changes the key and rebuilds
            // every row, so the captured indices are renewed along with the rows.
            const int index = int(i);
            connect(r.up, &QAbstractButton::clicked, m_model, [this, index] { m_model->moveMaterialUp(index); });
            connect(r.down, &QAbstractButton::clicked, m_model, [this, index] { m_model->moveMaterialDown(index); });
            connect(r.remove, &QAbstractButton::clicked, m_model, [this, id] { m_model->removeMaterial(id); });
            line->addWidget(r.up);
            line->addWidget(r.down);
            line->addWidget(r.remove);
            m_materialLayout->addWidget(r.row);
            // Hairlines go only between rows: three materials get two.
            if (i + 1 < count)
                m_materialLayout->addWidget(new Hairline(Qt::Horizontal, m_materialBox));
            m_materialRows.append(r);
        }
    }
    m_materialBox->setVisible(!m.materialIds.isEmpty());
    // The pick button's label shows whether the rule already has materials to adjust.
    m_pick->setText(m.materialIds.isEmpty() ? u"选择素材"_s : u"添加 / 调整素材"_s);
    m_clearMaterials->setVisible(!m.materialIds.isEmpty());
}

// The list holds each row's text as built: the title for a known material, otherwise the fallback
// text.
QStringList RuleEditView::materialTexts() const
{
    QStringList out;
    for (const MaterialRow &r : m_materialRows)
        out.append(r.text);
    return out;
}

QList<QAbstractButton *> RuleEditView::materialUpButtons() const
{
    QList<QAbstractButton *> out;
    for (const MaterialRow &r : m_materialRows)
        out.append(r.up);
    return out;
}

QList<QAbstractButton *> RuleEditView::materialDownButtons() const
{
    QList<QAbstractButton *> out;
    for (const MaterialRow &r : m_materialRows)
        out.append(r.down);
    return out;
}

QList<QAbstractButton *> RuleEditView::materialRemoveButtons() const
{
    QList<QAbstractButton *> out;
    for (const MaterialRow &r : m_materialRows)
        out.append(r.remove);
    return out;
}
