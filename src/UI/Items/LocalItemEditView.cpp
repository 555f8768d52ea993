/*
 * Builds the local-only edit form and ties it to LocalItemEditModel. The price and detail fields
 * write straight into the model's public strings, while the model's changed and fieldsLoaded
 * signals drive render and fill back into the widgets. Whether the body is embedded (with a
 * handle) or wrapped in its own FormPage decides what render touches, because only the page shows
 * saving state and errors. The model's show is triggered from showEvent, not from the constructor.
 */
#include "UI/Items/LocalItemEditView.h"

#include "Features/Items/ItemEditHandle.h"
#include "Models/NamedColor.h"
#include "UI/Pages/PageHold.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Look/PageContext.h"

#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LocalItemEditView::LocalItemEditView(const ShopItem &item, ItemEditHandle *handle,
                                     LocalItemEditModel::SavedAction onSaved, QWidget *parent)
    : QWidget(parent)
    , m_model(new LocalItemEditModel(item, handle, std::move(onSaved), this))
{
    setObjectName(u"LocalItemEditView"_s);
    // PageHold takes the hold kind from the model's saving and edited flags, so a save in progress
    // or unsaved changes count as a hold on this view.
    new PageHold(this, [model = m_model] { return PageHold::from(model->saving(), model->edited()); });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *body = new QWidget;
    auto *fields = new QVBoxLayout(body);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(20);
    const auto add = [fields](QWidget *row) { fields->addWidget(row, 0, Qt::AlignLeft); };
    m_id = new FormPathBox(item.itemId, u"未选择"_s, 480);
    add(new FormRow(u"商品ID"_s, m_id));
    // An item with an empty title shows its id in the title box instead.
    m_title = new FormPathBox(item.title.isEmpty() ? item.itemId : item.title, u"未选择"_s, 480);
    add(new FormRow(u"标题"_s, m_title));
    m_price = new FormInput(u"0.00"_s, {}, std::nullopt, u"元"_s, 200);
    add(new FormRow(u"价格"_s, m_price));
    m_detail = new FormTextArea(u"请输入商品详情"_s, {}, std::nullopt, 170, 480);
    add(new FormRow(u"商品详情"_s, m_detail));
    m_notice = new FormNotice(
        u"该商品不是鱼小铺商品，这里只修改本系统里的记录（用于自动回复等），不会同步到闲鱼平台。"_s, u"info.circle"_s,
        NamedColor::orange(), 480);
    add(new FormRow(u"说明"_s, m_notice));

    if (handle) {
        outer->addWidget(body);
    } else {
        m_page = new FormPage(u"编辑商品"_s, this);
        m_page->setSaveTitle(u"保存"_s);
        m_page->setCancelTitle(u"取消"_s);
        m_page->setOnSave([this] { m_model->save(); });
        m_page->setOnCancel([this] {
            // Cancel closes only when the page context supplies a close action; otherwise it does
            // nothing.
            if (const PageContext::Action close = PageContext::pageClose(this))
                close();
        });
        m_page->addRow(body);
        outer->addWidget(m_page);
        setMinimumSize(740, 480);
    }

    connect(m_price, &FormInput::textChanged, this, [this](const QString &t) { m_model->price = t; });
    connect(m_detail, &FormTextArea::textChanged, this, [this](const QString &t) { m_model->detail = t; });
    connect(m_model, &LocalItemEditModel::changed, this, &LocalItemEditView::render);
    connect(m_model, &LocalItemEditModel::fieldsLoaded, this, &LocalItemEditView::fill);
    connect(m_model, &LocalItemEditModel::closeRequested, this, [this] {
        if (const PageContext::Action close = PageContext::pageClose(this))
            close();
    });
    render();
}

QSize LocalItemEditView::sizeHint() const
{
    return m_page ? QSize(780, 600) : QWidget::sizeHint();
}

void LocalItemEditView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only non-spontaneous shows, the ones caused by a show from code, call the model; spontaneous
    // ones from the window system, such as restoring a window, do not.
    if (!event->spontaneous())
        m_model->show();
}

void LocalItemEditView::fill()
{
    // A field is written only when its text differs from the model's value, so a field already in
    // step is left untouched.
    if (m_price->text() != m_model->price)
        m_price->setText(m_model->price);
    if (m_detail->text() != m_model->detail)
        m_detail->setText(m_model->detail);
    m_model->takeFilled();
}

void LocalItemEditView::render()
{
    // Without a page there is nothing to show the saving state or error in, so the embedded form
    // ignores them here.
    if (m_page) {
        m_page->setSaving(m_model->saving());
        m_page->setError(m_model->error().value_or(QString()));
    }
}

#include "moc_LocalItemEditView.cpp"
