/*
 * Registers card-key builders and openers with the order and chat areas through their static
 * setters, so those areas get card-key screens as callbacks without including them. Calling
 * install only stores lambdas; nothing is built until a tab, a key detail, a config sheet, an
 * issue sheet or the manager is asked for.
 */
#include "UI/Shell/CardKeyLinks.h"

#include "Core/AppEvents.h"
#include "Features/CardKeys/CardKeyGenerateModel.h"
#include "UI/CardKeys/CardKeyConfigSheet.h"
#include "UI/CardKeys/CardKeyDetailView.h"
#include "UI/CardKeys/CardKeyGenerateView.h"
#include "UI/Chat/ChatCardIssue.h"
#include "UI/Orders/CustomerOrdersSheet.h"
#include "UI/Orders/OrderDetailPane.h"
#include "UI/Orders/OrderCardKeysTab.h"
#include "UI/Orders/OrderCardKeysProvider.h"
#include "UI/Pages/SheetFrame.h"

#include <QObject>

namespace CardKeyLinks {

void install()
{
    OrderCardKeysProvider::setFactory([](const OrderCardKeysProvider::Args &args, QWidget *parent) -> QWidget * {
        return new OrderCardKeysTab(args, parent);
    });
    OrderCardKeysTab::setDetailFactory(
        [](const CardKey &card, QWidget *parent) -> QWidget * { return new CardKeyDetailView(card, parent); });
    OrderCardKeysTab::setConfigOpener([](QWidget *parent, std::function<void()> onClosed) {
        // When the config sheet calls back, cardKeysNeedReload is emitted on the shared AppEvents
        // for whoever listens to it.
        auto *page = new CardKeyConfigSheet([] { Q_EMIT AppEvents::shared().cardKeysNeedReload(); });
        SheetFrame *sheet = SheetFrame::present(parent, page, SheetFrame::SizeClass::Plain);
        // onClosed is tied to the sheet's destruction; an empty callback connects nothing.
        if (onClosed)
            QObject::connect(sheet, &QObject::destroyed, [onClosed] { onClosed(); });
    });
    ChatCardIssue::setIssueOpener([](QWidget *parent, const ChatCardTarget &target, ChatCardIssue::OnSent onSent,
                                     ChatCardIssue::OnClosed onClosed) {
        // The target and the moved onSent callback go into the model, and the view is built on
        // that model.
        auto *page = new CardKeyGenerateView(new CardKeyGenerateModel(target, std::move(onSent)));
        // Issuing uses the Form size class, where the config sheet above uses Plain.
        SheetFrame *sheet = SheetFrame::present(parent, page, SheetFrame::SizeClass::Form);
        if (onClosed)
            QObject::connect(sheet, &QObject::destroyed, [onClosed] { onClosed(); });
    });
    ChatCardIssue::setManagerOpener([](QWidget *parent, const QString &accountId, const QString &buyerId,
                                       const QString &chatId, const std::optional<QString> &code) {
        // Forwards every argument unchanged, with a fixed true as the last one.
        CustomerOrdersSheet::present(parent, accountId, buyerId, chatId, code, true);
    });
}

} // namespace CardKeyLinks
