#pragma once

#include <QWidget>

class ItemDetailModel;
class ItemLinkLabel;
class PageLink;
class QLabel;

// The item detail's "自动回复" tab: the links to the item's own default reply
// and AI prompt editors, each with its state ("已启用", "已配置，未启用",
// "未配置"; "已配置", "未配置"). A save in an editor comes back through the
// detail model, which updates the item and announces it.
class ItemReplySection : public QWidget
{
    Q_OBJECT

public:
    explicit ItemReplySection(ItemDetailModel *model, QWidget *parent = nullptr);

    PageLink *replyLink() const { return m_replyLink; }
    PageLink *promptLink() const { return m_promptLink; }
    QString replyLinkText() const;
    QString promptLinkText() const;
    QString replyStatus() const;
    QString promptStatus() const;

    void render();

private:
    ItemDetailModel *m_model;
    PageLink *m_replyLink;
    ItemLinkLabel *m_replyLabel;
    QLabel *m_replyStatus;
    PageLink *m_promptLink;
    ItemLinkLabel *m_promptLabel;
    QLabel *m_promptStatus;
};
