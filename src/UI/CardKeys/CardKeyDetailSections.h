#pragma once

#include "Features/CardKeys/CardProductPickMode.h"

#include <QWidget>

#include <functional>

class CardKeyDetailModel;
class CardKeyKVGrid;
class FormButton;
class FormInput;
class FormMenu;
class FormText;
class Spinner;
class Tag;
class QLabel;

// The sections under the card-key detail's tab strip. Tab 0 "卡密信息":
// 使用情况, VPN 连接 (while the key has a VPN state, with 踢下线 while
// online), 产品设置 (channel menu, main and extra product) and 备注. Tab 1
// "表单信息": the buyer's form answers and 编辑表单信息. Everything is
// re-read from the model whenever it changes.
class CardKeyDetailSections : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void()> kick;
        std::function<void(CardProductPickMode)> pickProduct;
        std::function<void()> editForm;
    };

    CardKeyDetailSections(CardKeyDetailModel *model, Hooks hooks, QWidget *parent = nullptr);

    void setTab(int tab);
    int tab() const { return m_tab; }
    void render();

    CardKeyKVGrid *usageGrid() const { return m_usage; }
    QWidget *vpnSection() const { return m_vpnSection; }
    CardKeyKVGrid *vpnGrid() const { return m_vpn; }
    FormButton *kickButton() const { return m_kick; }
    QWidget *channelRow() const { return m_channelRow; }
    CardKeyKVGrid *channelGrid() const { return m_channel; }
    FormMenu *channelMenu() const { return m_channelMenu; }
    CardKeyKVGrid *productGrid() const { return m_product; }
    Tag *pendingTag() const { return m_pendingTag; }
    FormButton *productButton() const { return m_productButton; }
    CardKeyKVGrid *extraGrid() const { return m_extra; }
    FormButton *extraButton() const { return m_extraButton; }
    FormInput *noteInput() const { return m_note; }
    FormButton *noteSaveButton() const { return m_noteSave; }
    // Tab 1.
    QWidget *formLoadingRow() const { return m_formLoading; }
    CardKeyKVGrid *formGrid() const { return m_form; }
    FormButton *editFormButton() const { return m_editForm; }
    FormText *noFormText() const { return m_noForm; }

private:
    QWidget *section(const QString &title, QWidget *content, bool divider, QWidget *parent);

    CardKeyDetailModel *m_model;
    Hooks m_hooks;
    int m_tab = 0;
    QWidget *m_infoTab;
    QWidget *m_formTab;

    CardKeyKVGrid *m_usage;
    QWidget *m_vpnSection;
    CardKeyKVGrid *m_vpn;
    FormButton *m_kick;
    QWidget *m_channelRow;
    CardKeyKVGrid *m_channel;
    FormMenu *m_channelMenu;
    CardKeyKVGrid *m_product;
    Tag *m_pendingTag;
    FormButton *m_productButton;
    CardKeyKVGrid *m_extra;
    FormButton *m_extraButton;
    FormInput *m_note;
    FormButton *m_noteSave;

    QWidget *m_formLoading;
    QWidget *m_formFilled;
    CardKeyKVGrid *m_form;
    FormButton *m_editForm;
    FormText *m_noForm;
};
