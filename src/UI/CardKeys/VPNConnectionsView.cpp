/*
 * Builds the connections sheet and keeps it in step with its view model. Search and sort are
 * passed to the view model, and each `changed` it emits runs render(). render picks the
 * placeholder or the content, fills the totals, error line and footer, starts or stops the spinner
 * timer, and then reapplies colours. Row menu actions look the session up by row index at the
 * moment they run. Kick and freeze capture the code and a guarded pointer to the view model before
 * asking. Polling starts only when the configuration existed at construction, and the destructor
 * releases the view model.
 */
#include "UI/CardKeys/VPNConnectionsView.h"

#include "Core/CardKeys/CardKeyConfig.h"
#include "Core/ToastCenter.h"
#include "Features/CardKeys/VPNConnectionListModel.h"
#include "Features/CardKeys/VPNConnectionsViewModel.h"
#include "Features/CardKeys/VPNFormat.h"
#include "Models/NamedColor.h"
#include "Platform/Icons.h"
#include "Platform/Pasteboard.h"
#include "UI/CardKeys/VPNConnectionDelegate.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/SegmentedControl.h"
#include "UI/Form/ConfirmDialog.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/ResultAlertBox.h"
#include "UI/Look/SearchField.h"
#include "UI/Form/FormConfirmBox.h"
#include "UI/Look/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Formats a colour as a CSS rgba() value with the alpha to three decimals; an opaque colour ends
// in "1.000".
QString vpnSheetCss(const QColor &c)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

} // namespace

// m_configured is read once here and is not re-read anywhere in this file.
VPNConnectionsView::VPNConnectionsView(QWidget *parent)
    : QWidget(parent)
    , m_vm(new VPNConnectionsViewModel)
    , m_configured(CardKeyConfig::isConfigured())
{
    setObjectName(u"VPNConnectionsView"_s);
    PageContext::markSelfChrome(this);
    setMinimumSize(kMinimum);
    m_model = new VPNConnectionListModel(m_vm, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 14, 20, 14);
    headerRow->setSpacing(12);
    m_title = new QLabel(u"连接管理"_s, header);
    m_title->setFont(FormStyle::font(20, QFont::DemiBold));
    headerRow->addWidget(m_title);
    PageContext::setPageTitle(this, m_title->text());
    m_dot = new QWidget(header);
    m_dot->setObjectName(u"stateDot"_s);
    m_dot->setFixedSize(6, 6);
    m_dot->setAttribute(Qt::WA_StyledBackground);
    headerRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    headerRow->addStretch(1);
    m_search = new SearchField(u"搜索卡密、买家、备注、IP"_s, header);
    m_search->setFixedWidth(260);
    // Every change of the search text goes to the view model. The list follows through `changed`
    // and render().
    connect(m_search, &SearchField::textChanged, m_vm, &VPNConnectionsViewModel::setSearch);
    headerRow->addWidget(m_search);
    // Escape presses the close button as well.
    m_close = new FormButton(u"关闭"_s, FormButton::Look::Plain, [this] { closeSheet(); }, header);
    m_close->setObjectName(u"vpnClose"_s);
    m_close->setShortcut(QKeySequence(Qt::Key_Escape));
    headerRow->addWidget(m_close);
    column->addWidget(header);

    // Stacks the placeholder and the content; render() chooses which one shows.
    m_body = new QStackedWidget(this);
    m_placeholder = new QWidget(m_body);
    auto *placeholder = new QVBoxLayout(m_placeholder);
    placeholder->setSpacing(10);
    placeholder->addStretch(1);
    m_placeholderIcon = new QLabel(m_placeholder);
    m_placeholderIcon->setAlignment(Qt::AlignCenter);
    placeholder->addWidget(m_placeholderIcon);
    m_placeholderTitle = new QLabel(u"还没有连接卡密系统"_s, m_placeholder);
    m_placeholderTitle->setAlignment(Qt::AlignCenter);
    m_placeholderTitle->setFont(FormStyle::font(17, QFont::DemiBold));
    placeholder->addWidget(m_placeholderTitle);
    m_placeholderText = new QLabel(u"请先在卡密页的设置里填写域名和通讯 Key"_s, m_placeholder);
    m_placeholderText->setAlignment(Qt::AlignCenter);
    m_placeholderText->setFont(FormStyle::font(13));
    placeholder->addWidget(m_placeholderText);
    placeholder->addStretch(1);
    m_body->addWidget(m_placeholder);

    m_content = new QWidget(m_body);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(20, 0, 20, 20);
    content->setSpacing(12);
    m_totalsCard = new QWidget(m_content);
    m_totalsCard->setObjectName(u"totalsCard"_s);
    m_totalsCard->setAttribute(Qt::WA_StyledBackground);
    auto *totals = new QHBoxLayout(m_totalsCard);
    totals->setContentsMargins(0, 12, 0, 12);
    totals->setSpacing(0);
    // The order of these three captions is the order render() fills m_totalValues and applyColors
    // colours them. Both lists gain exactly one label per caption, with a divider before each stat
    // after the first.
    const QStringList captions{u"在线"_s, u"总上行"_s, u"总下行"_s};
    for (int i = 0; i < captions.size(); ++i) {
        if (i > 0) {
            auto *divider = new QWidget(m_totalsCard);
            divider->setObjectName(u"totalsDivider"_s);
            divider->setFixedSize(1, 28);
            divider->setAttribute(Qt::WA_StyledBackground);
            totals->addWidget(divider, 0, Qt::AlignVCenter);
        }
        auto *stat = new QWidget(m_totalsCard);
        auto *statColumn = new QVBoxLayout(stat);
        statColumn->setContentsMargins(6, 0, 6, 0);
        statColumn->setSpacing(3);
        auto *value = new QLabel(stat);
        value->setAlignment(Qt::AlignCenter);
        QFont valueFont = FormStyle::monoDigitFont(15);
        valueFont.setWeight(QFont::DemiBold);
        value->setFont(valueFont);
        statColumn->addWidget(value);
        auto *caption = new QLabel(captions.at(i), stat);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFont(FormStyle::font(11.5));
        statColumn->addWidget(caption);
        totals->addWidget(stat, 1);
        m_totalValues.append(value);
        m_totalCaptions.append(caption);
    }
    content->addWidget(m_totalsCard);
    QStringList sortTitles;
    // The index of each segment is cast back to Sort in the handler below. This list must
    // therefore stay in the enum's order, and index 0 is the rate sort.
    for (auto sort : {VPNConnectionsViewModel::Sort::rate, VPNConnectionsViewModel::Sort::traffic,
                      VPNConnectionsViewModel::Sort::time})
        sortTitles.append(VPNConnectionsViewModel::title(sort));
    m_sort = new SegmentedControl(sortTitles, m_content);
    m_sort->setCurrentIndex(0);
    connect(m_sort, &SegmentedControl::currentChanged, this, [this](int index) {
        m_vm->setSort(VPNConnectionsViewModel::Sort(index));
    });
    content->addWidget(m_sort);
    m_error = new QLabel(m_content);
    m_error->setObjectName(u"vpnError"_s);
    // The error text is shown as plain text, so markup in it is not interpreted.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(FormStyle::font(12));
    content->addWidget(m_error);
    m_list = new QListView(m_content);
    m_list->setObjectName(u"vpnRows"_s);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    // The delegate is parented to the list, and the list owns its lifetime.
    m_delegate = new VPNConnectionDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);
    // rowMenu returns null for a row outside the model, so a stale row shows no menu.
    connect(m_delegate, &VPNConnectionDelegate::menuRequested, this, [this](int row, const QPoint &pos) {
        if (QMenu *menu = rowMenu(row))
            menu->popup(pos);
    });
    content->addWidget(m_list, 1);
    m_foot = new QLabel(m_content);
    PlainText::setPlain(m_foot);
    m_foot->setObjectName(u"vpnFoot"_s);
    m_foot->setAlignment(Qt::AlignCenter);
    content->addWidget(m_foot);
    m_body->addWidget(m_content);
    column->addWidget(m_body, 1);

    // Each 80 ms tick moves the spinner on one spoke, so a full turn of 12 takes 0.96 s. Only the
    // viewport is repainted. render() starts and stops the timer.
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_delegate->setSpinStep(++m_spinStep);
        m_list->viewport()->update();
    });
    connect(m_vm, &VPNConnectionsViewModel::changed, this, &VPNConnectionsView::render);
    connect(m_vm, &VPNConnectionsViewModel::actionFinished, this, [this](const ResultAlert &alert) {
        ResultAlertBox::present(alert, this);
    });
    // render() also calls applyColors, but this first call covers the widgets render() does not
    // touch.
    applyColors();
    render();
    if (m_configured)
        m_vm->start();
}

VPNConnectionsView::~VPNConnectionsView()
{
    // Polling stops now; an action under way still finishes in the model.
    m_vm->release();
}

bool VPNConnectionsView::showsPlaceholder() const
{
    return m_body->currentWidget() == m_placeholder;
}

QStringList VPNConnectionsView::totals() const
{
    QStringList out;
    for (QLabel *value : m_totalValues)
        out.append(value->text());
    return out;
}

QString VPNConnectionsView::footText() const
{
    return m_foot->text();
}

bool VPNConnectionsView::stateDotRed() const
{
    return m_vm->error().has_value();
}

// Runs on each `changed` from the view model and once from the constructor.
void VPNConnectionsView::render()
{
    m_body->setCurrentWidget(m_configured ? m_content : m_placeholder);
    // Until an answer came the figures are unknown, never 0.
    const bool known = m_vm->isLoaded();
    // The 在线 count is taken from rows(), while the empty test below uses view().
    m_totalValues.at(0)->setText(known ? QString::number(m_vm->rows().size()) : u"–"_s);
    m_totalValues.at(1)->setText(known ? VPNFormat::bytes(m_vm->totalIn()) + u"/s"_s : u"–"_s);
    m_totalValues.at(2)->setText(known ? VPNFormat::bytes(m_vm->totalOut()) + u"/s"_s : u"–"_s);
    m_error->setVisible(m_vm->error().has_value());
    m_error->setText(m_vm->error().value_or(QString()));
    // The footer is chosen in this order. Any shown row gives the legend. An error before the
    // first answer gives nothing, because the error line already says it. No answer yet gives the
    // loading text. A search with no hits gives the no-match text. Anything else gives the
    // no-connections text.
    const bool empty = m_vm->view().isEmpty();
    QString foot;
    if (!empty)
        foot = u"↑ 客户端上行\u3000↓ 客户端下行\u3000每 3 秒刷新"_s;
    else if (m_vm->error() && !m_vm->isLoaded())
        foot = QString(); // the error above says it all
    else if (!m_vm->isLoaded())
        foot = u"加载中..."_s;
    else if (!m_vm->search().isEmpty())
        foot = u"没有匹配的连接"_s;
    else
        foot = u"当前没有在线连接"_s;
    m_foot->setText(foot);
    m_foot->setFont(empty ? FormStyle::font(13) : FormStyle::font(11));
    m_foot->setContentsMargins(0, empty ? 50 : 2, 0, 0);
    // Empty: the text stands where the rows would be.
    m_list->setVisible(!empty);
    if (auto *layout = qobject_cast<QVBoxLayout *>(m_content->layout()))
        layout->setStretchFactor(m_foot, empty ? 1 : 0);
    m_foot->setAlignment(empty ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter);
    // The guard keeps a running timer from being restarted on every change, which would reset its
    // interval.
    const bool busy = !m_vm->busyCode().isEmpty();
    if (busy && !m_spin.isActive())
        m_spin.start();
    else if (!busy)
        m_spin.stop();
    // Run again because the dot colour depends on the error and the footer colour depends on
    // emptiness.
    applyColors();
}

// The menu deletes itself once closed. Each action captures only the row index, and the handlers
// check it against the model again.
QMenu *VPNConnectionsView::rowMenu(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Kick and freeze ask for confirmation first, while renew and copy act immediately.
    QAction *kick = menu->addAction(u"踢下线"_s, this, [this, row] { confirmKick(row); });
    kick->setObjectName(u"kick"_s);
    menu->addAction(u"续期 1 天"_s, this, [this, row] { renewRow(row); })->setObjectName(u"renew"_s);
    QAction *freeze = menu->addAction(u"冻结"_s, this, [this, row] { confirmFreeze(row); });
    freeze->setObjectName(u"freeze"_s);
    menu->addAction(u"复制卡密"_s, this, [this, row] { copyRow(row); })->setObjectName(u"copy"_s);
    return menu;
}

FormConfirmBox *VPNConnectionsView::confirmKick(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    // The code is taken now: the row may leave the list before the answer.
    const QString code = m_model->session(row).code;
    // If the view model is gone when the answer comes, the confirmation does nothing.
    QPointer<VPNConnectionsViewModel> vm = m_vm;
    // The box is kept in a QPointer and returned, so callers can drive it and the pointer clears
    // when the box is destroyed.
    m_confirm = ConfirmDialog::present(this, u"踢下线？"_s, u"只断开当前连接，对方可以重连。"_s, u"踢下线"_s, [vm, code] {
        if (vm)
            vm->runRowAction(VPNConnectionsViewModel::RowAction::kick, code);
    });
    return m_confirm;
}

FormConfirmBox *VPNConnectionsView::confirmFreeze(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return nullptr;
    const QString code = m_model->session(row).code;
    QPointer<VPNConnectionsViewModel> vm = m_vm;
    m_confirm = ConfirmDialog::present(this, u"冻结卡密？"_s, u"该卡密会立即失效并断线。"_s, u"冻结"_s, [vm, code] {
        if (vm)
            vm->runRowAction(VPNConnectionsViewModel::RowAction::freeze, code);
    });
    return m_confirm;
}

void VPNConnectionsView::renewRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Renew sends the current code at this index straight to the view model, without asking.
    m_vm->runRowAction(VPNConnectionsViewModel::RowAction::renew, m_model->session(row).code);
}

void VPNConnectionsView::copyRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    Pasteboard::copy(m_model->session(row).code);
    ToastCenter::shared().confirmCopy(u"已复制"_s);
}

void VPNConnectionsView::closeSheet()
{
    // Uses the close action of the hosting page when PageContext provides one, and otherwise
    // closes this widget.
    if (const PageContext::Action closeAction = PageContext::pageClose(this))
        closeAction();
    else
        close();
}

void VPNConnectionsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The colours are baked into style sheets and a pixmap, so a palette change has to rebuild
    // them.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void VPNConnectionsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::textBackground(palette()));
}

void VPNConnectionsView::applyColors()
{
    const QPalette &pal = palette();
    FormStyle::setTextColor(m_title, FormStyle::primary(pal));
    m_dot->setStyleSheet(u"QWidget#stateDot { background: %1; border-radius: 3px; }"_s.arg(
        vpnSheetCss(m_vm->error() ? NamedColor::red() : NamedColor::green())));
    // The pixmap is rendered at the widget's device pixel ratio, so it stays sharp on high-density
    // screens.
    m_placeholderIcon->setPixmap(Icons::pixmap(u"key.horizontal"_s, 40, FormStyle::tertiary(pal), devicePixelRatioF()));
    FormStyle::setTextColor(m_placeholderTitle, FormStyle::primary(pal));
    FormStyle::setTextColor(m_placeholderText, FormStyle::secondary(pal));
    m_totalsCard->setStyleSheet(u"QWidget#totalsCard { background: %1; border-radius: 12px; } QWidget#totalsDivider { background: %2; }"_s
                                    .arg(vpnSheetCss(FormStyle::primary(pal, 0.05)), vpnSheetCss(FormStyle::primary(pal, 0.12))));
    // Blue, orange and green go to 在线, 总上行 and 总下行. The three colours match the three labels built
    // in the constructor.
    const QList<QColor> colors{NamedColor::blue(), NamedColor::orange(), NamedColor::green()};
    for (int i = 0; i < m_totalValues.size(); ++i) {
        FormStyle::setTextColor(m_totalValues.at(i), colors.at(i));
        FormStyle::setTextColor(m_totalCaptions.at(i), FormStyle::secondary(pal));
    }
    FormStyle::setTextColor(m_error, NamedColor::red());
    // The empty text uses the stronger secondary colour, and the legend uses tertiary.
    FormStyle::setTextColor(m_foot, m_vm->view().isEmpty() ? FormStyle::secondary(pal) : FormStyle::tertiary(pal));
}
