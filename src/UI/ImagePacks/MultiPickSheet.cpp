/*
 * A fixed-size picker sheet: a painted header with title, count and 完成, over a scrolling
 * FormCheckList. The options and the ordered list of selected ids are members. The check list
 * works with id strings, and each set it reports is merged back into the id list by
 * MultiPickSelection::written, after which the count label and `onChange` are updated at once.
 * `setOptions` rebuilds only the check list and keeps the selection. Colors are applied on
 * construction, after a rebuild and on every palette change.
 */
#include "UI/ImagePacks/MultiPickSheet.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormCheckList.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/PlainText.h"
#include "UI/Pages/SheetFrame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMultiPickHeaderHeight = 56;

QColor multiPickBackground(const QPalette &pal)
{
    return FormStyle::isDark(pal) ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xFF, 0xFF, 0xFF);
}

// The header: text background, a hairline along the bottom.
class MultiPickHeader : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Text background over the whole header, then a 1-pixel border-colored line as its bottom
        // row.
        p.fillRect(rect(), FormStyle::textBackground(palette()));
        p.fillRect(QRect(0, height() - 1, width(), 1), FormStyle::border(palette()));
    }
};

} // namespace

MultiPickSheet::MultiPickSheet(const QString &title, const QList<Option> &options, const QList<qint64> &selected,
                               OnChange onChange, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_options(options)
    , m_selected(selected)
    , m_onChange(std::move(onChange))
{
    setObjectName(u"MultiPickSheet"_s);
    setWindowTitle(title);
    setFixedSize(kSize);
    PageContext::markSelfChrome(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new MultiPickHeader(this);
    m_header->setFixedHeight(kMultiPickHeaderHeight);
    auto *row = new QHBoxLayout(m_header);
    // The bottom margin of 1 keeps the row's widgets clear of the hairline painted on the header's
    // last pixel row.
    row->setContentsMargins(24, 0, 24, 1);
    row->setSpacing(10);
    m_titleLabel = new QLabel(title, m_header);
    m_titleLabel->setObjectName(u"multiPickTitle"_s);
    m_titleLabel->setFont(FormStyle::font(17, QFont::DemiBold));
    m_count = new QLabel(MultiPickSelection::countText(m_selected), m_header);
    PlainText::setPlain(m_count);
    m_count->setObjectName(u"multiPickCount"_s);
    m_count->setFont(FormStyle::font(13));
    for (QLabel *l : {m_titleLabel, m_count})
        PlainText::setPlain(l);
    // The page context's close action is preferred; otherwise the sheet closes itself.
    // `QWidget::close` is qualified because the local named `close` hides the member.
    m_done = new FormButton(u"完成"_s, FormButton::Look::Primary, [this] {
        if (const PageContext::Action close = PageContext::pageClose(this))
            close();
        else
            QWidget::close();
    }, m_header);
    m_done->setObjectName(u"multiPickDone"_s);
    row->addWidget(m_titleLabel);
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(m_done);
    column->addWidget(m_header);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *inner = new QWidget(m_scroll);
    auto *list = new QVBoxLayout(inner);
    list->setContentsMargins(24, 24, 24, 24);
    list->setSpacing(10);
    list->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The column is kept so that `buildList` can insert at index 0 and 1, ahead of the stretch
    // added next; on a rebuild that stretch stays last.
    m_listColumn = list;
    buildList();
    list->addStretch(1);
    m_scroll->setWidget(inner);
    column->addWidget(m_scroll, 1);
    applyColors();
}

void MultiPickSheet::buildList()
{
    QList<FormCheckList::Option> rows;
    // Ids become decimal strings to serve as the check list's row keys, and the current selection
    // is handed over in the same string form.
    for (const Option &option : m_options)
        rows.append({QString::number(option.id), MultiPickSelection::rowTitle(option), QString()});
    QWidget *inner = m_listColumn->parentWidget();
    m_list = new FormCheckList(rows, MultiPickSelection::idTexts(m_selected), kListWidth, inner);
    m_list->setObjectName(u"multiPickList"_s);
    m_listColumn->insertWidget(0, m_list);
    // With no options, the note sits at index 1, directly under the empty check list.
    if (m_options.isEmpty()) {
        m_empty = new QLabel(u"暂无可选项"_s, inner);
        m_empty->setObjectName(u"multiPickEmpty"_s);
        PlainText::setPlain(m_empty);
        m_empty->setFont(FormStyle::font(13));
        m_listColumn->insertWidget(1, m_empty);
    }
    // Each rebuild connects its new list; the connection of a deleted list ends with that list.
    connect(m_list, &FormCheckList::selectedChanged, this, &MultiPickSheet::written);
}

void MultiPickSheet::setOptions(const QList<Option> &options)
{
    // Equal options leave the existing rows and their widgets untouched.
    if (options == m_options)
        return;
    m_options = options;
    // The list is built again with the choice as it stands; ids that are no
    // option's stay chosen as they were.
    delete m_list;
    // Both pointers are nulled because `buildList` recreates the empty note only for an empty
    // option list; when options arrive after an empty list, the note stays gone.
    m_list = nullptr;
    delete m_empty;
    m_empty = nullptr;
    buildList();
    // Widgets added to a parent that is already visible stay hidden until they are shown, so the
    // new list and note are shown explicitly.
    if (isVisible()) {
        m_list->show();
        if (m_empty)
            m_empty->show();
    }
    applyColors();
}

SheetFrame *MultiPickSheet::present(QWidget *parent, const QString &title, const QList<Option> &options,
                                    const QList<qint64> &selected, OnChange onChange)
{
    auto *page = new MultiPickSheet(title, options, selected, std::move(onChange));
    return SheetFrame::present(parent, page, SheetFrame::SizeClass::Plain);
}

void MultiPickSheet::written(const QSet<QString> &set)
{
    // `m_selected` becomes the merged id list, and the count label and callback both read from it,
    // so they never disagree with it.
    m_selected = MultiPickSelection::written(m_selected, set);
    m_count->setText(MultiPickSelection::countText(m_selected));
    // The callback is optional; an empty one is skipped.
    if (m_onChange)
        m_onChange(m_selected);
}

void MultiPickSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Plain fill in the sheet background: dark gray in a dark palette, white otherwise.
    p.fillRect(rect(), multiPickBackground(palette()));
}

void MultiPickSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void MultiPickSheet::applyColors()
{
    const QPalette &pal = palette();
    QPalette back = pal;
    back.setColor(QPalette::Window, multiPickBackground(pal));
    back.setColor(QPalette::Base, multiPickBackground(pal));
    // The scroll area, its viewport and its inner widget each fill their background with Window
    // and Base set to the sheet color; without this they would show the palette's default colors
    // around the list.
    for (QWidget *w : {static_cast<QWidget *>(m_scroll), m_scroll->viewport(), m_scroll->widget()}) {
        w->setAutoFillBackground(true);
        w->setPalette(back);
    }
    FormStyle::setTextColor(m_titleLabel, FormStyle::primary(pal));
    FormStyle::setTextColor(m_count, FormStyle::secondary(pal));
    // The note exists only while the option list is empty.
    if (m_empty)
        FormStyle::setTextColor(m_empty, FormStyle::secondary(pal));
}
