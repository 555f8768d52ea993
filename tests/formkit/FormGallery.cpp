/*
 * Builds gallery widgets that show each form-kit control in its various states: a dialog page, a
 * selection panel, a checks panel, a header-modes strip and a finishing panel. Each is made by a
 * static factory, so a test or screenshot can build one on its own. The helpers hbox, column and
 * Panel lay controls out in rows and columns on a card painted with the page background. The
 * FormGallery constructor puts the dialog page on the left and a scroll area holding the selection
 * and checks panels on the right; callers must build headerModes and finishPanel separately.
 */
#include "FormGallery.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormButtonFace.h"
#include "UI/Form/FormCards.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Form/FormCheckbox.h"
#include "UI/Form/FormChecks.h"
#include "UI/Form/FormPage.h"
#include "UI/Form/FormInfoRow.h"
#include "UI/Form/FormInput.h"
#include "UI/Form/FormIntInput.h"
#include "UI/Form/FormLinkLabel.h"
#include "UI/Form/FormMenu.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormOptionList.h"
#include "UI/Form/FormPathBox.h"
#include "UI/Form/FormRadios.h"
#include "UI/Form/FormRow.h"
#include "UI/Form/FormSectionTitle.h"
#include "UI/Form/FormSecureInput.h"
#include "UI/Form/FormSelect.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormSwitchRow.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/FormTextArea.h"
#include "UI/Form/FormToggleRow.h"

#include "UI/Look/RowButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Wraps the given widgets in a new unparented widget with a margin-free horizontal layout, each
// centred vertically. A trailing stretch keeps them packed to the left when the row is wider. The
// layout reparents the children to the returned widget, which the caller must then add to a layout
// or parent.
QWidget *hbox(std::initializer_list<QWidget *> widgets, int spacing = 10)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *child : widgets)
        l->addWidget(child, 0, Qt::AlignVCenter);
    l->addStretch(1);
    return w;
}

// A light card to set a group of controls on, like the page card.
class Panel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the whole rect with FormStyle's page background for the current palette, so the card
    // follows palette changes on each repaint; child controls paint over it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), FormStyle::pageBackground(palette()));
    }
};

// Installs a top-left-aligned vertical layout on w with equal margins on all sides (24 by default)
// and 20 px between items. w must not already have a layout, because a QWidget takes only one.
QVBoxLayout *column(QWidget *w, int margin = 24)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(20);
    l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return l;
}

} // namespace

// Returns a FormPage parented to parent, with tab 0 selected, an error message set, and no-op
// cancel and save callbacks, so the tabs, error line and footer are drawn without doing anything.
// The rows show the text controls with and without hints, a disabled input, info rows with an
// empty value and a long path, a notice, link labels with and without an icon, and every button
// look, including a disabled one.
FormPage *FormGallery::dialogPage(QWidget *parent)
{
    auto *page = new FormPage(QStringLiteral("编辑发货卡券"), parent);
    page->setTabs({QStringLiteral("基本"), QStringLiteral("高级")});
    page->setTab(0);
    page->setError(QStringLiteral("保存失败：卡券名称已存在，请换一个名称后再试。"));
    page->setOnCancel([] {});
    page->setOnSave([] {});

    page->addRow(new FormSectionTitle(QStringLiteral("基本信息")));
    page->addRow(new FormRow(QStringLiteral("名称"), true, QStringLiteral("在订单和聊天中显示给买家"),
                           new FormInput(QStringLiteral("请输入名称"), QStringLiteral("会员月卡（自动发货）"), 10)));
    page->addRow(new FormRow(QStringLiteral("短名称"), false, QString(),
                           new FormInput(QStringLiteral("请输入"), QStringLiteral("会员月卡"), 10, QString(), 240)));
    page->addRow(new FormRow(QStringLiteral("描述"), false, QString(),
                           new FormTextArea(QStringLiteral("写给买家的说明"), QString(), 200, 96, 480)));
    page->addRow(new FormRow(QStringLiteral("发货延迟"), false, QStringLiteral("1 到 100 秒"),
                           new FormIntInput(5, 1, 100, QStringLiteral("秒"), 140)));
    page->addRow(new FormRow(QStringLiteral("通信密钥"), false, QString(),
                           new FormSecureInput(QStringLiteral("请输入通信密钥"), QStringLiteral("s3cr3t-key"), 320)));
    // Passes std::nullopt where the other inputs pass 10, and a unit suffix. The field is then
    // disabled to show the read-only look.
    auto *disabled = new FormInput(QStringLiteral("不可编辑"), QStringLiteral("只读内容"), std::nullopt,
                                 QStringLiteral("元"), 200);
    disabled->setEnabled(false);
    page->addRow(new FormRow(QStringLiteral("价格"), disabled));
    // Empty value, to show how an info row renders with nothing to display.
    page->addRow(new FormInfoRow(QStringLiteral("分类"), QString()));
    page->addRow(new FormInfoRow(QStringLiteral("路径"), QStringLiteral("数码 / 手机 / 苹果 / iPhone 15 Pro Max 256G")));
    page->addRow(new FormNotice(QStringLiteral("保存后，新的卡券内容只对之后的订单生效；已经发出的卡券不受影响。"),
                              QStringLiteral("info.circle"), QColor(0x0A, 0x84, 0xFF), 592));
    page->addRow(new FormLinkLabel(QStringLiteral("人脸验证"), QStringLiteral("faceid")));
    page->addRow(new FormLinkLabel(QStringLiteral("没有图标的链接")));
    auto *off = new FormButton(QStringLiteral("已禁用"), FormButton::Look::Primary);
    off->setEnabled(false);
    // A row of buttons: each look, a disabled primary, and a primary whose title concerns primary
    // taking precedence over danger.
    page->addRow(hbox({new FormButton(QStringLiteral("主要"), FormButton::Look::Primary), new FormButton(QStringLiteral("删除"), FormButton::Look::Danger),
                       new FormButton(QStringLiteral("普通")), off,
                       new FormButton(QStringLiteral("主要优先于危险"), FormButton::Look::Primary)}));
    return page;
}

// Builds the selection controls on a Panel card. If select is non-null, it receives the
// three-option drop-down so a caller can open it; that widget belongs to the returned panel's
// tree. FormSelect is given keys of several types here: strings, ints and bools.
QWidget *FormGallery::selectionPanel(FormSelect **select, QWidget *parent)
{
    auto *w = new Panel(parent);
    auto *l = column(w);
    auto *sel = new FormSelect({{QStringLiteral("text"), QStringLiteral("文本卡券")},
                              {QStringLiteral("data"), QStringLiteral("批量数据")},
                              {QStringLiteral("api"), QStringLiteral("接口卡券")}},
                             QStringLiteral("data"), QStringLiteral("请选择"), 220);
    if (select)
        *select = sel;
    // The initial value 9 matches neither key, so this drop-down shows its placeholder, the
    // unselected state that its row is named for.
    auto *empty = new FormSelect({{1, QStringLiteral("一")}, {2, QStringLiteral("二")}}, 9, QStringLiteral("请选择"), 160);
    auto *disabled = new FormSelect({{true, QStringLiteral("开启")}, {false, QStringLiteral("关闭")}}, true,
                                  QStringLiteral("请选择"), 120);
    disabled->setEnabled(false);
    l->addWidget(new FormRow(QStringLiteral("卡券类型"), true, QStringLiteral("打开后列出三个选项"), sel));
    l->addWidget(new FormRow(QStringLiteral("未选择"), hbox({empty, disabled})));
    // The middle option has an empty detail, so rows with and without a second line appear
    // together.
    l->addWidget(new FormRow(
        QStringLiteral("发货方式"),
        new FormOptionList({{QStringLiteral("auto"), QStringLiteral("自动发货"), QStringLiteral("买家付款后立即发送")},
                          {QStringLiteral("manual"), QStringLiteral("手动发货"), QString()},
                          {QStringLiteral("agree"), QStringLiteral("同意后发货"), QStringLiteral("买家确认后再发送")}},
                         QStringLiteral("auto"), 420)));
    l->addWidget(new FormRow(QStringLiteral("外观"),
                           new FormCards({{0, QStringLiteral("跟随系统"), QStringLiteral("自动切换")},
                                        {1, QStringLiteral("浅色"), QStringLiteral("明亮")},
                                        {2, QStringLiteral("深色"), QStringLiteral("护眼")}},
                                       1, 130)));
    // Disabled cards with card 0 selected, to show how a selected card looks when disabled.
    auto *cardsOff = new FormCards({{0, QStringLiteral("按天"), QStringLiteral("每日统计")},
                                  {1, QStringLiteral("按周"), QStringLiteral("每周统计")}},
                                 0, 130);
    cardsOff->setEnabled(false);
    l->addWidget(new FormRow(QStringLiteral("已禁用"), cardsOff));
    l->addWidget(new FormRow(QStringLiteral("间隔"),
                           new FormRadios({{5, QStringLiteral("5 分钟")}, {15, QStringLiteral("15 分钟")},
                                         {60, QStringLiteral("1 小时")}},
                                        15)));
    // Tab 1 is selected from the start, so the selected tab is not the first one.
    auto *tabs = new FormTabs({QStringLiteral("图片"), QStringLiteral("提示词"), QStringLiteral("生成任务")}, 1);
    l->addWidget(tabs);
    // This button face is passed to FormMenu along with the items, a width of 200 and
    // Qt::BottomEdge; the items cover a header, an action with an icon, a divider and a
    // destructive action.
    auto *face = new FormButtonFace(QStringLiteral("筛选"));
    l->addWidget(new FormRow(QStringLiteral("菜单"),
                           new FormMenu({FormMenuItem::header(QStringLiteral("操作")),
                                       FormMenuItem::action(QStringLiteral("编辑"), [] {}, {.icon = QStringLiteral("pencil")}),
                                       FormMenuItem::divider(),
                                       FormMenuItem::action(QStringLiteral("删除"), [] {},
                                                          {.icon = QStringLiteral("trash"), .destructive = true})},
                                      200, Qt::BottomEdge, face)));
    return w;
}

// Builds the check controls on a Panel card: titled and untitled checkboxes in both states, 22 px
// apart; a day group with three keys preselected; a checklist whose rows have a tag, no tag and
// another tag; an empty checklist; and switch and toggle rows with and without their second texts.
QWidget *FormGallery::checksPanel(QWidget *parent)
{
    auto *w = new Panel(parent);
    auto *l = column(w);
    l->addWidget(new FormSectionTitle(QStringLiteral("勾选")));
    l->addWidget(hbox({new FormCheckbox(QStringLiteral("已勾选"), true), new FormCheckbox(QStringLiteral("未勾选"), false),
                       new FormCheckbox(QString(), true), new FormCheckbox(QString(), false)},
                      22));
    auto *checks = new FormChecks({{QStringLiteral("mon"), QStringLiteral("周一")},
                                 {QStringLiteral("tue"), QStringLiteral("周二")},
                                 {QStringLiteral("wed"), QStringLiteral("周三")},
                                 {QStringLiteral("thu"), QStringLiteral("周四")},
                                 {QStringLiteral("fri"), QStringLiteral("周五")},
                                 {QStringLiteral("sat"), QStringLiteral("周六")},
                                 {QStringLiteral("sun"), QStringLiteral("周日")},
                                 {QStringLiteral("hol"), QStringLiteral("法定节假日")}},
                                {QStringLiteral("mon"), QStringLiteral("wed"), QStringLiteral("sun")});
    // Fixes the group's width at 400 px so it does not follow the width of its eight options.
    checks->setFixedWidth(400);
    l->addWidget(new FormRow(QStringLiteral("执行日"), checks));
    l->addWidget(new FormRow(
        QStringLiteral("发布账号"),
        new FormCheckList({{QStringLiteral("a1"), QStringLiteral("数码小店"), QStringLiteral("在线")},
                         {QStringLiteral("a2"), QStringLiteral("二手书屋"), QString()},
                         {QStringLiteral("a3"), QStringLiteral("潮玩仓库"), QStringLiteral("已停用")}},
                        {QStringLiteral("a1"), QStringLiteral("a3")}, 420)));
    // No options and no selection, to show the checklist's empty state.
    l->addWidget(new FormRow(QStringLiteral("空列表"), new FormCheckList({}, {}, 420)));
    l->addWidget(new FormSectionTitle(QStringLiteral("开关")));
    l->addWidget(new FormSwitchRow(QStringLiteral("自动发货"), QStringLiteral("买家付款后立即发送卡券"), true, 480));
    l->addWidget(new FormSwitchRow(QStringLiteral("自动评价"), QString(), false, 480));
    l->addWidget(new FormToggleRow(QStringLiteral("AI 回复"), QString(), QStringLiteral("关闭后只使用关键词回复"), true, 420));
    l->addWidget(new FormToggleRow(QStringLiteral("默认回复"), QStringLiteral("对新会话发送默认回复"), QString(), false, 420));
    return w;
}

// Puts a pushed FormPage and an embedded one side by side with no gap. Both start unparented, and
// the layout reparents them to w. The embedded page is also set to saving, so its header state can
// be compared with the pushed page's.
QWidget *FormGallery::headerModes(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *pushed = new FormPage(QStringLiteral("推入的页面"));
    pushed->setOnSave([] {});
    pushed->addRow(new FormRow(QStringLiteral("名称"), new FormInput(QStringLiteral("请输入"))));
    auto *embedded = new FormPage(QStringLiteral("详情面板"));
    embedded->setEmbedded(true);
    embedded->setSaving(true);
    embedded->setOnSave([] {});
    embedded->addRow(new FormRow(QStringLiteral("名称"), new FormInput(QStringLiteral("请输入"))));
    l->addWidget(pushed);
    l->addWidget(embedded);
    return w;
}

// The object names set here (finishPanel, galleryList, galleryArea, galleryPrimary and so on) let
// screenshot or test code find each control with findChild.
QWidget *FormGallery::finishPanel(QWidget *parent)
{
    auto *w = new Panel(parent);
    w->setObjectName(QStringLiteral("finishPanel"));
    auto *l = column(w);

    l->addWidget(new FormSectionTitle(QStringLiteral("滚动条")));
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("galleryList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setFixedSize(260, 180);
    // Sixty items in a 180 px tall list and thirty lines in a 180 px tall text area make both
    // overflow, so both show scroll bars. Row 2 is made current so a selected row is visible.
    for (int i = 1; i <= 60; ++i)
        list->addItem(QStringLiteral("会话 %1 · 买家留言").arg(i));
    list->setCurrentRow(2);
    auto *area = new FormTextArea(QStringLiteral("写给买家的说明"), QString(), 500, 180, 300);
    area->setObjectName(QStringLiteral("galleryArea"));
    QStringList lines;
    for (int i = 1; i <= 30; ++i)
        lines << QStringLiteral("第 %1 行：发货后请在订单里确认收货。").arg(i);
    area->setText(lines.join(QLatin1Char('\n')));
    l->addWidget(hbox({list, area}, 16));

    l->addWidget(new FormSectionTitle(QStringLiteral("焦点与按钮")));
    auto *primary = new FormButton(QStringLiteral("保存"), FormButton::Look::Primary);
    primary->setObjectName(QStringLiteral("galleryPrimary"));
    auto *plain = new FormButton(QStringLiteral("取消"));
    plain->setObjectName(QStringLiteral("galleryPlain"));
    l->addWidget(hbox({primary, plain, new FormButton(QStringLiteral("删除"), FormButton::Look::Danger)}, 12));

    // Three RowButtons in a 420 px column with 2 px spacing. Only the first is selected, so
    // selected and unselected rows appear together. They are named galleryRow0 to galleryRow2.
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("galleryRows"));
    rows->setFixedWidth(420);
    auto *rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(2);
    const QStringList names = {QStringLiteral("小王的闲置铺"), QStringLiteral("数码回收 · 张先生"),
                               QStringLiteral("Velmora 测试账号")};
    for (int i = 0; i < names.size(); ++i) {
        auto *row = new RowButton(new QLabel(names.at(i)));
        row->setObjectName(QStringLiteral("galleryRow%1").arg(i));
        row->setSelected(i == 0);
        rowColumn->addWidget(row);
    }
    l->addWidget(rows);

    l->addWidget(new FormSectionTitle(QStringLiteral("密码与选择")));
    auto *secret = new FormSecureInput(QStringLiteral("请输入密码"), QStringLiteral("secret-password"), 260);
    secret->setObjectName(QStringLiteral("gallerySecret"));
    auto *select = new FormSelect({{QStringLiteral("text"), QStringLiteral("文本卡券")},
                                 {QStringLiteral("data"), QStringLiteral("批量数据")},
                                 {QStringLiteral("api"), QStringLiteral("接口卡券")}},
                                QStringLiteral("data"), QStringLiteral("请选择"), 200);
    select->setObjectName(QStringLiteral("gallerySelect"));
    l->addWidget(hbox({secret, select}, 16));
    return w;
}

// Shows only dialogPage, selectionPanel and checksPanel. The last two are created without a parent
// and reparented when added to stack. setWidgetResizable lets stack follow the scroll area's size,
// and the scroll bars appear only when stack's minimum size is larger.
FormGallery::FormGallery(QWidget *parent) : QWidget(parent)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(dialogPage(this));
    auto *right = new QScrollArea(this);
    right->setWidgetResizable(true);
    auto *stack = new QWidget;
    auto *col = new QVBoxLayout(stack);
    col->setContentsMargins(0, 0, 0, 0);
    // Called without a select pointer, so the drop-down is not handed out.
    col->addWidget(selectionPanel());
    col->addWidget(checksPanel());
    right->setWidget(stack);
    l->addWidget(right);
}
