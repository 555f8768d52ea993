#pragma once

#include "UI/Form/FormConfirmBox.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class BuyerCardModel;
class BuyerPanelModel;
class BuyerCardSection;
class CachedImage;
class ChatRoomController;
class QAbstractButton;
class QGridLayout;
class QLabel;

// The buyer panel beside a chat room, 300 pt wide: the item the buyer asked
// about, seven buyer facts with a button that refreshes the buyer summary,
// the buyer's newest card key ("卡密状态"), and the actions on the buyer
// ("发新卡密" when the card-key sheets are registered) (adding to or removing from the
// marketplace's official blacklist of the seller account, after a
// confirmation). A new panel loads afresh; hiding it discards it.
class BuyerPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 300;

    explicit BuyerPanel(ChatRoomController *room, QWidget *parent = nullptr);
    ~BuyerPanel() override;

    BuyerPanelModel *model() const { return m_model; }
    QWidget *itemCard() const { return m_itemCard; }
    QLabel *itemTitle() const { return m_itemTitle; }
    // The value shown for a fact ("首次咨询", "设备", …).
    QString factValue(const QString &label) const;
    QAbstractButton *refreshButton() const { return m_refresh; }
    QAbstractButton *blacklistButton() const { return m_blacklist; }
    // "买家订单"; null while no orders sheet is registered.
    QAbstractButton *ordersButton() const { return m_orders; }
    // "发新卡密"; null while no issuing sheet is registered.
    QAbstractButton *issueCardButton() const { return m_issueCard; }
    BuyerCardModel *cardModel() const { return m_cardModel; }
    BuyerCardSection *cardSection() const { return m_cardSection; }
    void issueCard();
    // The confirmation while it is open.
    FormConfirmBox *confirmation() const { return m_confirm; }
    QMessageBox *alertBox() const { return m_alertBox; }

    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncFacts();
    void applyColours();
    void syncActions();
    void askBlacklist();
    void showAlert();
    void loadCards();

    QPointer<ChatRoomController> m_room;
    BuyerPanelModel *m_model = nullptr;
    QWidget *m_itemCard = nullptr;
    CachedImage *m_itemImage = nullptr;
    QLabel *m_asked = nullptr;
    QLabel *m_itemTitle = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<QLabel *> m_labels;
    QList<QLabel *> m_values;
    QAbstractButton *m_refresh = nullptr;
    QAbstractButton *m_blacklist = nullptr;
    QAbstractButton *m_orders = nullptr;
    QAbstractButton *m_issueCard = nullptr;
    BuyerCardModel *m_cardModel = nullptr;
    BuyerCardSection *m_cardSection = nullptr;
    QString m_cardCid;
    QWidget *m_actions = nullptr;
    QPointer<FormConfirmBox> m_confirm;
    QPointer<QMessageBox> m_alertBox;
};
