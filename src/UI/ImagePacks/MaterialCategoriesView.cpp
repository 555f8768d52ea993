/*
 * Shows the material categories as a fixed-size sheet. A bar with close and add buttons sits over
 * a scrolling column of an orange warning card, a card of clickable category rows and a footer.
 * The model it owns loads on first show and emits changed; refresh then rebuilds every row and
 * toggles the warning, the spinner and the empty label. The spinner and empty label float over the
 * scroll area and are re-centred on each resize. A click opens the editor, a row's context menu
 * opens the delete dialog, and the model's alerts show one at a time.
 */
#include "UI/ImagePacks/MaterialCategoriesView.h"

#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "UI/Form/FormButton.h"
#include "UI/ImagePacks/MaterialCategoryDeleteDialog.h"
#include "UI/ImagePacks/MaterialCategoryEditor.h"
#include "UI/ImagePacks/PackSheetBar.h"
#include "UI/Look/BarToolButton.h"
#include "UI/Look/Hairline.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/ChatSymbol.h"
#include "UI/Look/RowButton.h"
#include "UI/Look/Spinner.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Look/RowChevron.h"
#include "UI/Pages/SheetFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A grouped section: rounded, on the text background.
class CategoriesCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Uses the same half-pixel inset as the other cards, but here the border is drawn at full
    // strength.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, FormStyle::textBackground(palette()),
                             FormStyle::border(palette()), 1);
    }
};

// One category: the orange folder, the name over the counts, a chevron.
QWidget *categoryRowContent(const MaterialCategory &category, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(12);
    // The folder is drawn in orange whatever the palette.
    row->addWidget(new ChatSymbol(u"folder.fill"_s, 20, [](const QPalette &) { return NamedColor::orange(); },
                                     content));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *name = new QLabel(content);
    name->setObjectName(u"categoryRowName"_s);
    PlainText::setPlain(name);
    name->setFont(FormStyle::font(13.5));
    // Names wider than 380 pixels end in an ellipsis; the tooltip carries the full name.
    name->setText(QFontMetrics(name->font()).elidedText(category.name, Qt::ElideRight, 380));
    name->setToolTip(PlainText::toolTip(category.name));
    auto *counts = new QLabel(MaterialCategoriesModel::countsLine(category), content);
    counts->setObjectName(u"categoryRowCounts"_s);
    PlainText::setPlain(counts);
    counts->setFont(FormStyle::font(11));
    // Inside a button the labels would draw in the button's text colour.
    for (QLabel *l : {name, counts})
        l->setForegroundRole(QPalette::WindowText);
    texts->addWidget(name);
    texts->addWidget(counts);
    row->addLayout(texts, 1);
    row->addWidget(new RowChevron(content));
    return content;
}

// The editor's saved action: the manager's reload, then the caller's action.
QCoro::Task<void> categoriesAfterSave(QPointer<MaterialCategoriesModel> model)
{
    // If the model is gone by the time the editor saves, the task ends without doing anything.
    if (!model)
        co_return;
    QCoro::Task<void> saved = model->saved();
    // The task does not finish until the model's saved task completes, so whoever awaits it waits
    // for that step too.
    co_await std::move(saved);
}

} // namespace

MaterialCategoriesView::MaterialCategoriesView(OnChanged onChanged, QWidget *parent)
    : QWidget(parent)
    , m_model(new MaterialCategoriesModel(std::move(onChanged), this))
{
    setObjectName(u"MaterialCategoriesView"_s);
    setWindowTitle(u"素材分类"_s);
    // The size is pinned to kSize, so the frame presenting the sheet cannot resize it.
    setFixedSize(kSize);
    PageContext::markSelfChrome(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_bar = new PackSheetBar(u"素材分类"_s, this);
    m_close = new FormButton(u"关闭"_s, FormButton::Look::Plain, [this] { closeSheet(); }, m_bar);
    m_close->setObjectName(u"categoriesClose"_s);
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    m_add = barToolButton(u"新建分类"_s, m_bar);
    m_add->setObjectName(u"categoriesAdd"_s);
    // nullopt opens the editor for a new category; a row instead passes its own category.
    connect(m_add, &QToolButton::clicked, this, [this] { openEditor(std::nullopt); });
    m_bar->addLeading(m_close);
    m_bar->addTrailing(m_add);
    column->addWidget(m_bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // With horizontal scrolling off and a resizable inner widget, the column takes the viewport's
    // width and long texts wrap.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(m_scroll);
    auto *sections = new QVBoxLayout(inner);
    sections->setContentsMargins(20, 16, 20, 16);
    sections->setSpacing(16);

    m_warningCard = new CategoriesCard(inner);
    m_warningCard->setObjectName(u"categoriesWarning"_s);
    auto *warningRow = new QHBoxLayout(m_warningCard);
    warningRow->setContentsMargins(14, 10, 14, 10);
    warningRow->setSpacing(8);
    m_warningSymbol = new QLabel(m_warningCard);
    m_warningSymbol->setAlignment(Qt::AlignTop);
    m_warning = new QLabel(m_warningCard);
    m_warning->setObjectName(u"categoriesWarningText"_s);
    PlainText::setPlain(m_warning);
    m_warning->setWordWrap(true);
    m_warning->setFont(FormStyle::font(12));
    warningRow->addWidget(m_warningSymbol, 0, Qt::AlignTop);
    warningRow->addWidget(m_warning, 1);
    sections->addWidget(m_warningCard);

    auto *listSection = new QVBoxLayout;
    listSection->setSpacing(6);
    m_listCard = new CategoriesCard(inner);
    m_listCard->setObjectName(u"categoriesList"_s);
    m_rowsLayout = new QVBoxLayout(m_listCard);
    m_rowsLayout->setContentsMargins(0, 6, 0, 6);
    m_rowsLayout->setSpacing(0);
    listSection->addWidget(m_listCard);
    m_footer = new QLabel(MaterialCategoriesModel::footerText(), inner);
    m_footer->setObjectName(u"categoriesFooter"_s);
    PlainText::setPlain(m_footer);
    m_footer->setWordWrap(true);
    m_footer->setFont(FormStyle::font(11));
    m_footer->setContentsMargins(14, 0, 14, 0);
    listSection->addWidget(m_footer);
    sections->addLayout(listSection);
    sections->addStretch(1);
    m_scroll->setWidget(inner);
    column->addWidget(m_scroll, 1);

    // The spinner and empty label sit in no layout. placeOverlay positions them by hand, and the
    // event filter on m_scroll calls it again on each resize.
    m_spinner = new Spinner(Spinner::Size::Regular, m_scroll);
    m_empty = new QLabel(MaterialCategoriesModel::emptyText(), m_scroll);
    m_empty->setObjectName(u"categoriesEmpty"_s);
    PlainText::setPlain(m_empty);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(FormStyle::font(13));
    // Clicks pass through the empty label to whatever lies beneath it.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_scroll->installEventFilter(this);

    connect(m_model, &MaterialCategoriesModel::changed, this, &MaterialCategoriesView::refresh);
    connect(m_model, &MaterialCategoriesModel::alertRaised, this, &MaterialCategoriesView::showAlert);
    // This first colour pass covers the fixed widgets; refresh, through rebuildRows, colours the
    // rows it creates.
    applyColors();
    refresh();
}

MaterialCategoriesView::~MaterialCategoriesView() = default;

SheetFrame *MaterialCategoriesView::present(QWidget *parent, OnChanged onChanged)
{
    // The view is created without a parent and handed to SheetFrame to present.
    return SheetFrame::present(parent, new MaterialCategoriesView(std::move(onChanged)), SheetFrame::SizeClass::Plain);
}

bool MaterialCategoriesView::showsWarning() const
{
    // isHidden rather than isVisible, so the answer holds even while the sheet itself is not on
    // screen.
    return !m_warningCard->isHidden();
}

void MaterialCategoriesView::refresh()
{
    const QString warning = m_model->warningText();
    m_warning->setText(warning);
    // An empty warning text hides the whole card.
    m_warningCard->setHidden(warning.isEmpty());
    rebuildRows();
    // With categories listed, the spinner and empty label both hide. With none, the spinner shows
    // while loading and the empty label otherwise, so at most one of them is visible.
    const bool empty = m_model->list().isEmpty();
    m_listCard->setHidden(empty);
    m_spinner->setVisible(empty && m_model->isLoading());
    m_empty->setVisible(empty && !m_model->isLoading());
    // Re-centres after the visibility changes, so whichever overlay shows sits in the middle.
    placeOverlay();
}

void MaterialCategoriesView::rebuildRows()
{
    // Old rows are hidden at once but freed with deleteLater, which keeps a row alive if this
    // refresh was reached from inside one of its own signals.
    m_rows.clear();
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const QList<MaterialCategory> &list = m_model->list();
    for (int i = 0; i < list.size(); ++i) {
        // Each row's click and menu lambdas copy their own category.
        const MaterialCategory category = list.at(i);
        // Hairlines go only between rows, so 3 categories give row, line, row, line, row.
        if (i > 0)
            m_rowsLayout->addWidget(new Hairline({.leading = 50, .trailing = 14}, m_listCard));
        auto *button = new RowButton(nullptr, m_listCard);
        button->setObjectName(u"categoryRow"_s);
        QWidget *content = categoryRowContent(category, button);
        button->setContent(content);
        // The row's content spans it, the chevron at the trailing end.
        button->layout()->setAlignment(content, Qt::Alignment());
        button->setAccessibleName(category.name);
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QAbstractButton::clicked, this, [this, category] { openEditor(category); });
        // The menu is built from the index captured at rebuild time; rowMenu checks it against the
        // current list.
        connect(button, &QWidget::customContextMenuRequested, this, [this, button, i](const QPoint &pos) {
            QMenu *menu = rowMenu(i);
            if (!menu)
                return;
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(button->mapToGlobal(pos));
        });
        m_rowsLayout->addWidget(button);
        m_rows.append(button);
    }
    // The new rows' labels get their colours here; applyColors finds them by object name.
    applyColors();
}

QMenu *MaterialCategoriesView::rowMenu(int row)
{
    // An index outside the list gives no menu: row 3 of a 3-item list returns null.
    if (row < 0 || row >= m_model->list().size())
        return nullptr;
    const MaterialCategory category = m_model->list().at(row);
    auto *menu = new QMenu(this);
    menu->setObjectName(u"categoryRowMenu"_s);
    menu->addAction(Icons::tinted(u"trash"_s, FormStyle::red(palette())), u"删除"_s, this,
                    [this, category] { openDelete(category); });
    return menu;
}

SheetFrame *MaterialCategoriesView::openEditor(std::optional<MaterialCategory> category)
{
    // Only one editor is open at a time. While one is open, a new request returns it and ignores
    // the category passed.
    if (m_editor)
        return m_editor;
    QPointer<MaterialCategoriesModel> model(m_model);
    // The saved action holds only a QPointer to the model, so a save that finishes after the model
    // is gone finds nothing to reload.
    m_editor = MaterialCategoryEditor::present(this, std::move(category),
                                               [model] { return categoriesAfterSave(model); });
    return m_editor;
}

MaterialCategoryDeleteDialog *MaterialCategoriesView::openDelete(const MaterialCategory &category)
{
    // An open delete dialog is closed before the new one replaces it.
    if (m_delete)
        m_delete->close();
    auto *dialog = new MaterialCategoryDeleteDialog(category, m_model->deleteChoices(category), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPointer<MaterialCategoriesModel> model(m_model);
    connect(dialog, &MaterialCategoryDeleteDialog::chosen, this,
            [model](const MaterialCategory &chosen, std::optional<qint64> moveTo) {
                if (model)
                    model->remove(chosen, moveTo);
            });
    m_delete = dialog;
    dialog->open();
    return dialog;
}

void MaterialCategoriesView::showAlert(const ResultAlert &alert)
{
    if (m_alert)
        m_alert->close();
    m_alert = ResultAlertBox::present(alert, this);
}

void MaterialCategoriesView::closeSheet()
{
    // If PageContext supplies a close action for this widget, that action is used; otherwise the
    // widget closes itself.
    if (const PageContext::Action close = PageContext::pageClose(this))
        close();
    else
        QWidget::close();
}

void MaterialCategoriesView::placeOverlay()
{
    const QRect area = m_scroll->rect();
    // Centres both overlays in the scroll area. In a 400 × 300 area, QRect's centre is (199, 149),
    // so a 20 × 20 spinner goes to (189, 139).
    m_spinner->move(area.center() - QPoint(m_spinner->width() / 2, m_spinner->height() / 2));
    // The label is first sized to its text so its width and height give the right offset.
    m_empty->adjustSize();
    m_empty->move(area.center() - QPoint(m_empty->width() / 2, m_empty->height() / 2));
    // Raised so they draw above the scroll area's other children, such as the viewport.
    m_spinner->raise();
    m_empty->raise();
}

bool MaterialCategoriesView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll && event->type() == QEvent::Resize)
        placeOverlay();
    return QWidget::eventFilter(watched, event);
}

void MaterialCategoriesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Overlays are re-placed on every show because sizes may only settle now; the load itself runs
    // only on the first show.
    placeOverlay();
    if (m_started)
        return;
    m_started = true;
    m_model->load();
}

void MaterialCategoriesView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The sheet fills itself with the page background.
    p.fillRect(rect(), FormStyle::pageBackground(palette()));
}

void MaterialCategoriesView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void MaterialCategoriesView::applyColors()
{
    const QPalette &pal = palette();
    // Window and Base are both set so that whichever role the scroll area, its viewport and the
    // inner widget fill with, the result is the page background.
    QPalette back = pal;
    back.setColor(QPalette::Window, FormStyle::pageBackground(pal));
    back.setColor(QPalette::Base, FormStyle::pageBackground(pal));
    for (QWidget *w : {static_cast<QWidget *>(m_scroll), m_scroll->viewport(), m_scroll->widget()}) {
        w->setAutoFillBackground(true);
        w->setPalette(back);
    }
    FormStyle::setTextColor(m_warning, NamedColor::orange());
    m_warningSymbol->setPixmap(
        Icons::pixmap(u"exclamationmark.triangle.fill"_s, 14, NamedColor::orange(), devicePixelRatioF()));
    FormStyle::setTextColor(m_footer, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_empty, FormStyle::secondary(pal));
    m_add->setIcon(Icons::tinted(u"plus"_s, FormStyle::primary(pal)));
    // Row labels are found by the object names that categoryRowContent gives them, so the two must
    // match.
    for (QWidget *row : std::as_const(m_rows)) {
        if (auto *name = row->findChild<QLabel *>(u"categoryRowName"_s))
            FormStyle::setTextColor(name, FormStyle::primary(pal));
        if (auto *counts = row->findChild<QLabel *>(u"categoryRowCounts"_s))
            FormStyle::setTextColor(counts, FormStyle::secondary(pal));
    }
}
