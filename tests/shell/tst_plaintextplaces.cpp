/*
 * Builds, for one sample text, each screen place that shows a record's name or a server text, and
 * returns what the caller must check in a Shown: labels, tooltips and buttons, plus the widgets in
 * keep, which stay alive while the caller reads them. Places that load data first register routes
 * on a FakeServer and wait with QTest::qWaitFor. If a wait runs out, the Shown comes back without
 * the item, and the caller's check that something was shown fails. Tooltips gathered from a widget
 * tree are kept only when they contain the marker, so unrelated tooltips are ignored.
 */
#include "PlainTextShown.h"

#include "FakeServer.h"

#include "Core/Services/AIServices.h"
#include "Models/ImagePack.h"
#include "Models/MaterialCategory.h"
#include "Models/Publish.h"
#include "Models/ShopItem.h"
#include "Features/ImagePacks/ImagePackItemsModel.h"
#include "Features/Items/ItemsViewModel.h"
#include "UI/AI/AIChannelCard.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormLinkLabel.h"
#include "UI/Form/FormMenu.h"
#include "UI/ImagePacks/MaterialCategoryEditor.h"
#include "UI/ImagePacks/PackDeleteDialog.h"
#include "UI/ImagePacks/PackFolderRow.h"
#include "UI/ImagePacks/PackImageDelegate.h"
#include "UI/Items/ItemsColumn.h"
#include "UI/Items/SellerItemEditView.h"
#include "UI/Pages/TitleBar.h"
#include "UI/Publishing/GenerationLogCard.h"
#include "UI/Publishing/RuleCard.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

// Every tooltip in the widget and below it that carries the marker.
void placeToolTips(Shown &shown, QWidget *root, const QString &marker)
{
    // findChildren returns only descendants, so the root is put first to check its own tooltip as
    // well.
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        if (w->toolTip().contains(marker))
            shown.toolTips.append(w->toolTip());
    }
}

// Shows a card at a width and keeps it with the tooltips below it that carry
// the marker.
Shown placeCardToolTips(std::shared_ptr<QWidget> card, int width, const QString &marker)
{
    Shown s;
    // Only the width is chosen; the height comes from sizeHint, and processEvents lets pending
    // show and layout work run before the tooltips are read.
    card->resize(width, card->sizeHint().height());
    card->show();
    QCoreApplication::processEvents();
    placeToolTips(s, card.get(), marker);
    // The card moves into keep after its tooltips are read, so it outlives this function.
    s.keep.push_back(std::move(card));
    return s;
}

} // namespace

namespace PlainTextPlaces {

Shown titleBar(const QString &sample)
{
    Shown s;
    auto bar = std::make_shared<TitleBar>(u"提示词 · "_s + sample);
    bar->resize(600, TitleBar::kHeight);
    bar->show();
    s.keep.push_back(bar);
    // The title label is found by object name; if none matches, this place returns nothing to
    // check.
    if (auto *title = bar->findChild<QLabel *>(u"titleBarTitle"_s))
        s.labels.append(title);
    return s;
}

Shown folderDeleteButton(const QString &sample)
{
    Shown s;
    ImagePack gone;
    gone.id = 1;
    gone.name = u"旧文件夹"_s;
    ImagePack target;
    target.id = 2;
    target.name = sample;
    // The sample is the name of the only folder offered as a destination, so it can appear on the
    // dialog's move buttons.
    auto dialog = std::make_shared<PackDeleteDialog>(gone, QList<ImagePack>{target});
    dialog->show();
    s.keep.push_back(dialog);
    for (FormButton *button : dialog->moveButtons())
        s.buttons.append(button);
    return s;
}

Shown categoryLinkRow(FakeServer &server, const QString &sample)
{
    Shown s;
    // The pack list gives pack 1 the sample name, and the knowledge-base and card lists are empty;
    // the category refers to pack 1, so the Packs link's title can show the sample once the list
    // loads.
    server.route(u"GET"_s, u"/api/v1/image-packs"_s,
                 FakeServer::Response::json(QJsonObject{
                     {"success", true}, {"data", QJsonArray{QJsonObject{{"id", 1}, {"name", sample}, {"image_count", 2}}}}}));
    server.route(u"GET"_s, u"/api/v1/ai-knowledge-bases"_s, FakeServer::Response::json(QJsonObject{{"items", QJsonArray{}}}));
    server.route(u"GET"_s, u"/api/v1/cards"_s,
                 FakeServer::Response::json(QJsonObject{{"list", QJsonArray{}}, {"total_pages", 1}}));
    MaterialCategory category;
    category.id = 7;
    category.name = u"分类"_s;
    category.imagePackIds = {1};
    auto editor = std::make_shared<MaterialCategoryEditor>(category, MaterialCategoryEditModel::OnSaved{});
    editor->show();
    s.keep.push_back(editor);
    FormLinkLabel *link = editor->link(MaterialCategoryEditor::Pick::Packs);
    // The link joins buttons only after its title holds the sample.
    if (!QTest::qWaitFor([&] { return link->title().contains(sample); }))
        return s;
    s.buttons.append(link);
    return s;
}

Shown folderRowToolTip(const QString &sample, const QString &marker)
{
    Shown s;
    ImagePack pack;
    pack.id = 3;
    pack.name = sample;
    // Empty drag and drop handlers: only what the row shows is checked.
    auto row = std::make_shared<PackFolderRow>(pack, PackFolderRow::DragCheck{}, PackFolderRow::DropHandler{});
    row->show();
    s.keep.push_back(row);
    placeToolTips(s, row.get(), marker);
    return s;
}

Shown imageTileToolTip(const QString &sample)
{
    Shown s;
    auto view = std::make_shared<QListView>();
    // The model and delegate are parented to the view, so they go with it when keep releases the
    // view.
    auto *model = new QStandardItemModel(view.get());
    ImagePackItem item;
    item.id = 1;
    item.packId = 1;
    item.name = sample;
    auto *row = new QStandardItem;
    row->setData(QVariant::fromValue(item), ImagePackItemsModel::ItemRole);
    model->appendRow(row);
    view->setModel(model);
    auto *delegate = new PackImageDelegate(view.get());
    view->setItemDelegate(delegate);
    view->resize(300, 300);
    view->show();
    s.keep.push_back(view);
    const QModelIndex index = model->index(0, 0);
    QStyleOptionViewItem option;
    option.rect = view->visualRect(index);
    // A tooltip help event at the item's centre is sent straight to the delegate; the text it
    // shows is read back from QToolTip and then hidden, so it does not carry into another row.
    QHelpEvent help(QEvent::ToolTip, option.rect.center(), view->viewport()->mapToGlobal(option.rect.center()));
    delegate->helpEvent(&help, view.get(), option, index);
    if (QTest::qWaitFor([] { return !QToolTip::text().isEmpty(); }))
        s.toolTips.append(QToolTip::text());
    QToolTip::hideText();
    return s;
}

Shown channelCardToolTip(const QString &sample, const QString &marker)
{
    auto card = std::make_shared<AIChannelCard>();
    API::AIChannel channel;
    channel.id = 1;
    channel.name = u"通道"_s;
    // The sample goes into the base URL; the other fields are fixed.
    channel.baseUrl = u"https://ai.example/"_s + sample;
    card->setChannel(channel, false);
    return placeCardToolTips(card, 420, marker);
}

Shown itemsFilterToolTip(const QString &sample)
{
    Shown s;
    auto column = std::make_shared<ItemsColumn>(u"商品"_s);
    column->resize(420, 600);
    column->show();
    s.keep.push_back(column);
    // The account id is set to the sample after the column is shown, and the filter menu's tooltip
    // is taken once it holds the filter word.
    column->viewModel()->setAccountId(sample);
    if (QTest::qWaitFor([&] { return column->filterMenu()->toolTip().startsWith(u"筛选"_s)
                                      || column->filterMenu()->toolTip().contains(u"筛选"_s); }))
        s.toolTips.append(column->filterMenu()->toolTip());
    return s;
}

Shown listingFormToolTip(FakeServer &server, const QString &sample, const QString &marker)
{
    Shown s;
    // One SKU row whose colour spec value is the sample; the route answers the seller detail for
    // account acc1 and item 555, which match cookie_id and item_id in raw.
    const QJsonObject sku{{u"specs"_s, QJsonObject{{u"颜色"_s, sample}}}, {u"price"_s, 19.9}, {u"stock"_s, 2}};
    server.route(u"GET"_s, u"/api/v1/items/acc1/555/seller-detail"_s,
                 FakeServer::Response::json(QJsonObject{
                     {"success", true},
                     {"data", QJsonObject{{"form", QJsonObject{{"title", "商品"}, {"price", 19.9}, {"quantity", 2},
                                                              {"sku_rows", QJsonArray{sku}}}}}}}));
    const QJsonObject raw{{u"cookie_id"_s, u"acc1"_s}, {u"item_id"_s, u"555"_s}, {u"is_seller_item"_s, true},
                          {u"title"_s, u"商品"_s}};
    auto form = std::make_shared<SellerItemEditView>(ShopItem::fromJson(raw), nullptr,
                                                     SellerItemEditModel::SavedAction{});
    form->resize(780, 900);
    form->show();
    s.keep.push_back(form);
    // Tooltips are read only once the form reports ready and has SKU price fields, that is, after
    // the detail has loaded.
    if (!QTest::qWaitFor([&] { return form->state() == u"ready"_s && !form->skuPriceFields().isEmpty(); }))
        return s;
    placeToolTips(s, form.get(), marker);
    return s;
}

Shown ruleCardToolTip(const QString &sample, const QString &marker)
{
    auto card = std::make_shared<RuleCard>();
    ScheduledRule rule;
    rule.id = 1;
    rule.name = sample;
    card->setRule(rule, false, {});
    return placeCardToolTips(card, 420, marker);
}

Shown generationLogToolTip(const QString &sample, const QString &marker)
{
    GenerationLogItem item;
    item.id = 1;
    item.type = u"title"_s;
    item.status = u"success"_s;
    item.channel = sample;
    item.model = u"m"_s;
    return placeCardToolTips(std::make_shared<GenerationLogCard>(item), 520, marker);
}

} // namespace PlainTextPlaces
