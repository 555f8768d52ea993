/*
 * Builds the account order dialog and connects its parts: AccountSortModel keeps the order and
 * does loading and saving, AccountSortRows exposes it to AccountSortList, and AccountSortDelegate
 * paints the rows. One-step moves from the row buttons and Alt+arrows, and drops from dragging,
 * all go to the model and then move the current row to follow. Every changed signal from the model
 * re-renders the buttons, spinners and error text, and saved closes the dialog through accept.
 * Loading starts the first time the dialog is shown, not in the constructor.
 */
#include "UI/Accounts/AccountSortSheet.h"

#include "UI/Look/WindowCloseKeys.h"

#include "UI/Accounts/AccountSortDelegate.h"
#include "UI/Accounts/AccountSortList.h"
#include "UI/Accounts/AccountSortRows.h"
#include "UI/Look/Hairline.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/SheetFrame.h"
#include "Platform/Appearance.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AccountSortSheet::AccountSortSheet(AccountSortModel::SavedAction onSaved, QWidget *parent)
    : QDialog(parent)
    , m_model(new AccountSortModel(std::move(onSaved), this))
{
    setWindowTitle(u"账号排序"_s);
    WindowCloseKeys::install(this, false);
    setMinimumSize(kMinimum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    header->setFixedHeight(56);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(10);
    auto *title = new QLabel(u"账号排序"_s, header);
    title->setFont(Appearance::font(17, QFont::DemiBold));
    row->addWidget(title);
    row->addStretch(1);
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] { reject(); }, header);
    row->addWidget(m_cancel);
    m_save = new FormButton(u"保存"_s, FormButton::Look::Primary, [this] { m_model->save(); }, header);
    row->addWidget(m_save);
    // During a save this 64 px holder with its small spinner takes the place of the 保存 button in
    // the header.
    m_saveSpinner = new QWidget(header);
    m_saveSpinner->setFixedWidth(64);
    auto *spinRow = new QHBoxLayout(m_saveSpinner);
    spinRow->setContentsMargins(0, 0, 0, 0);
    spinRow->addWidget(new Spinner(Spinner::Size::Small, m_saveSpinner), 0, Qt::AlignCenter);
    row->addWidget(m_saveSpinner);
    column->addWidget(header);
    column->addWidget(new Hairline(Qt::Horizontal, this));

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    m_rows = new AccountSortRows(m_model, this);
    m_list = new AccountSortList(body);
    m_list->setModel(m_rows);
    auto *delegate = new AccountSortDelegate(m_list);
    m_list->setItemDelegate(delegate);
    grid->addWidget(m_list, 0, 0);
    m_loadSpinner = new Spinner(Spinner::Size::Regular, body);
    // The load spinner shares the list's grid cell and sits centred over it.
    grid->addWidget(m_loadSpinner, 0, 0, Qt::AlignCenter);
    column->addWidget(body, 1);

    auto *foot = new QWidget(this);
    auto *footColumn = new QVBoxLayout(foot);
    footColumn->setContentsMargins(24, 8, 24, 14);
    footColumn->setSpacing(6);
    m_footer = new QLabel(u"拖动调整顺序。聊天、订单、商品、发布等所有选账号的地方都会按这个顺序显示。"_s, foot);
    m_footer->setWordWrap(true);
    m_footer->setFont(Appearance::font(12));
    footColumn->addWidget(m_footer);
    m_error = new QLabel(foot);
    PlainText::setPlain(m_error);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setFont(Appearance::font(12.5));
    footColumn->addWidget(m_error);
    column->addWidget(foot);

    // The delegate's buttons and the list's Alt+arrow keys share one step handler.
    connect(delegate, &AccountSortDelegate::stepRequested, this, &AccountSortSheet::step);
    connect(m_list, &AccountSortList::stepRequested, this, &AccountSortSheet::step);
    // After a drop, the current row follows the account to where it landed, so keyboard moves
    // carry on from there.
    connect(m_list, &AccountSortList::rowDropped, this, [this](int from, int to) {
        m_model->moveRow(from, to);
        m_list->setCurrentIndex(m_rows->index(to));
    });
    connect(m_model, &AccountSortModel::changed, this, &AccountSortSheet::render);
    // accept closes the dialog; when it was opened through present, WA_DeleteOnClose also deletes
    // it.
    connect(m_model, &AccountSortModel::saved, this, [this] { accept(); });
    // The first render happens before any load, so the controls start out matching the model's
    // initial state.
    render();
}

AccountSortSheet *AccountSortSheet::present(QWidget *parent, AccountSortModel::SavedAction onSaved)
{
    auto *sheet = new AccountSortSheet(std::move(onSaved), parent);
    // The sheet deletes itself when closed, so callers must not keep the returned pointer past
    // that.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    SheetFrame::applySheetStyle(sheet);
    sheet->show();
    return sheet;
}

bool AccountSortSheet::showsSpinner() const
{
    return !m_loadSpinner->isHidden();
}

void AccountSortSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The guard means the model loads once per sheet, on the first show, however often the sheet
    // is shown again.
    if (!m_started) {
        m_started = true;
        m_model->load();
    }
}

void AccountSortSheet::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The error and footer colours come from the palette, so a palette change recomputes them.
    if (event->type() == QEvent::PaletteChange)
        render();
}

void AccountSortSheet::step(int row, int by)
{
    // Rows outside the model's items are ignored.
    if (row < 0 || row >= m_model->items().size())
        return;
    m_model->move(m_model->items().at(row).id, by);
    // The target is clamped to the list, so row 0 stepping by −1 stays at 0 and the last row
    // stepping by +1 stays last; it becomes the current row, following the account that was moved
    // by id.
    const int target = qBound(0, row + by, int(m_model->items().size()) - 1);
    m_list->setCurrentIndex(m_rows->index(target));
}

void AccountSortSheet::render()
{
    // The save button and its spinner swap while a save runs. Saving is disabled while the list
    // loads or has no accounts, and the error label is shown only while the model reports an
    // error. The colours are read from the current palette on each call.
    const bool saving = m_model->saving();
    m_save->setVisible(!saving);
    m_saveSpinner->setVisible(saving);
    m_save->setEnabled(!m_model->loading() && !m_model->items().isEmpty());
    m_loadSpinner->setVisible(m_model->loading());
    const std::optional<QString> error = m_model->error();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    QPalette pal = m_error->palette();
    pal.setColor(QPalette::WindowText, FormStyle::red(palette()));
    m_error->setPalette(pal);
    QPalette footPal = m_footer->palette();
    footPal.setColor(QPalette::WindowText, FormStyle::secondary(palette()));
    m_footer->setPalette(footPal);
}
