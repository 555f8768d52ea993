/*
 * Builds the item detail's two reply links, each a PageLink showing an ItemLinkLabel and creating
 * its editor page from the model's current item on demand, next to a plain-text status label.
 * render() rereads the model's item and resets both link titles, their accessible names and both
 * status texts from ItemRowText.
 */
#include "UI/Items/ItemReplySection.h"

#include "Features/Items/ItemDetailModel.h"
#include "Features/Items/ItemRowText.h"
#include "UI/Form/FormRow.h"
#include "UI/Items/ItemAIPromptView.h"
#include "UI/Items/ItemDefaultReplyView.h"
#include "UI/Items/ItemLinkLabel.h"
#include "UI/Look/FormStyle.h"
#include "UI/Pages/PageLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Puts a link and its status side by side, 12 px apart and vertically centred, with a stretch
// after them so both keep their natural widths at the left.
QWidget *itemReplyLine(PageLink *link, QLabel *status, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 2, 0, 0);
    row->setSpacing(12);
    row->addWidget(link, 0, Qt::AlignVCenter);
    row->addWidget(status, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

// Plain text keeps status strings from being read as markup; parent must be non-null, as its
// palette gives the secondary colour.
QLabel *itemReplyStatusLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(FormStyle::font(13));
    FormStyle::setTextColor(label, FormStyle::secondary(parent->palette()));
    return label;
}

} // namespace

ItemReplySection::ItemReplySection(ItemDetailModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(u"itemReplySection"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    m_replyLabel = new ItemLinkLabel;
    // The factory runs each time the link opens a page, so the editor starts from the item as it
    // is then, with the model's replyAction.
    m_replyLink = new PageLink(
        [model]() -> QWidget * { return new ItemDefaultReplyView(model->item(), model->replyAction()); },
        m_replyLabel, this);
    m_replyLink->setObjectName(u"itemReplyLink"_s);
    m_replyStatus = itemReplyStatusLabel(this);
    column->addWidget(new FormRow(u"商品默认回复"_s, false, u"买家咨询这个商品时自动回复的内容"_s,
                                itemReplyLine(m_replyLink, m_replyStatus, this)),
                      0, Qt::AlignLeft);

    m_promptLabel = new ItemLinkLabel;
    // Same as the reply link, with the model's promptAction.
    m_promptLink = new PageLink(
        [model]() -> QWidget * { return new ItemAIPromptView(model->item(), model->promptAction()); },
        m_promptLabel, this);
    m_promptLink->setObjectName(u"itemPromptLink"_s);
    m_promptStatus = itemReplyStatusLabel(this);
    column->addWidget(new FormRow(u"AI 提示词"_s, false, u"为这个商品单独设置 AI 客服的提示词"_s,
                                itemReplyLine(m_promptLink, m_promptStatus, this)),
                      0, Qt::AlignLeft);
    // Fills the labels once at construction.
    render();
}

QString ItemReplySection::replyLinkText() const { return m_replyLabel->text(); }
QString ItemReplySection::promptLinkText() const { return m_promptLabel->text(); }
QString ItemReplySection::replyStatus() const { return m_replyStatus->text(); }
QString ItemReplySection::promptStatus() const { return m_promptStatus->text(); }

// Must be called again after the item changes, as nothing here listens to the model.
void ItemReplySection::render()
{
    const ShopItem &item = m_model->item();
    m_replyLabel->setText(ItemRowText::linkTitle(item.hasDefaultReply));
    // The accessible name follows the visible title.
    m_replyLink->setAccessibleName(m_replyLabel->text());
    // The link's size depends on its label's text, so its layout is told to query the size hint
    // again.
    m_replyLink->updateGeometry();
    m_replyStatus->setText(ItemRowText::replyStatus(item));
    m_promptLabel->setText(ItemRowText::linkTitle(item.hasAIPrompt));
    m_promptLink->setAccessibleName(m_promptLabel->text());
    m_promptLink->updateGeometry();
    m_promptStatus->setText(ItemRowText::promptStatus(item));
}

#include "moc_ItemReplySection.cpp"
