/*
 * Builds the settings window's sessions list: a title, a count header, a rounded card holding
 * either a placeholder (spinner or empty text) or the session rows split by hairlines, a footer
 * note, a card with "退出其他所有设备", and an error text. render() updates the header, the visibility of
 * each part, the error and the colours on every call. It rebuilds the rows only when the base
 * reports the built state stale. Each row's revokeRequested goes to the base's confirmRevoke, and
 * the others button goes to confirmRevokeOthers.
 */
#include "UI/Settings/DeviceSessionsView.h"

#include "Models/NamedColor.h"
#include "UI/Settings/DeviceSessionRow.h"
#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/Spinner.h"
#include "UI/Pages/PageCanvas.h"
#include "Platform/Appearance.h"
#include "UI/Look/Hairline.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A section's rounded card.
class SessionsCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        FormStyle::fillRounded(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, FormStyle::textBackground(palette()),
                             FormStyle::border(palette()), 1);
    }
};

QLabel *sessionText(const QString &value, qreal size, QWidget *parent, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Appearance::font(size, weight));
    return label;
}

} // namespace

DeviceSessionsView::DeviceSessionsView(QWidget *parent)
    : DeviceSessionsBase(QString(), parent)
{
    setObjectName(u"deviceSessionsView"_s);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // The scroll area resizes the canvas to its width and never scrolls sideways. The content is
    // capped at kMaxContentWidth.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *canvas = new PageCanvas;
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(canvas);
    content->setMaximumWidth(kMaxContentWidth);
    centre->addWidget(content, 1);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(0);

    m_title = sessionText(u"设备管理"_s, 20, content, QFont::DemiBold);
    column->addWidget(m_title);
    column->addSpacing(18);

    // The sessions.
    m_header = sessionText(QString(), 12.5, content, QFont::Medium);
    m_header->setContentsMargins(14, 0, 14, 0);
    column->addWidget(m_header);
    column->addSpacing(6);
    m_listCard = new SessionsCard(content);
    m_listLayout = new QVBoxLayout(m_listCard);
    m_listLayout->setContentsMargins(0, 4, 0, 4);
    m_listLayout->setSpacing(0);
    // The placeholder is the first item in the list layout. Rows and hairlines are appended after
    // it and hidden with it only by its own visibility.
    m_placeholder = new QWidget(m_listCard);
    auto *placeholderLine = new QHBoxLayout(m_placeholder);
    placeholderLine->setContentsMargins(14, 14, 14, 14);
    placeholderLine->addStretch(1);
    m_spinner = new Spinner(Spinner::Size::Small, m_placeholder);
    placeholderLine->addWidget(m_spinner);
    m_placeholderText = sessionText(u"暂无登录设备"_s, 13, m_placeholder);
    placeholderLine->addWidget(m_placeholderText);
    placeholderLine->addStretch(1);
    m_listLayout->addWidget(m_placeholder);
    column->addWidget(m_listCard);
    column->addSpacing(6);
    m_footer = sessionText(u"退出某台设备后，它会在几秒内回到登录页，并且不再收到推送。较早登录的设备会在下次刷新登录状态时出现在这里。"_s,
                    11.5, content);
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(14, 0, 14, 0);
    column->addWidget(m_footer);

    // Signing out everything else.
    column->addSpacing(20);
    m_othersCard = new SessionsCard(content);
    auto *othersLine = new QHBoxLayout(m_othersCard);
    othersLine->setContentsMargins(10, 8, 10, 8);
    // The callback calls the base's confirmRevokeOthers, which ignores a second press while its
    // dialog is open.
    m_revokeOthers = new FormButton(u"退出其他所有设备"_s, FormButton::Look::Danger, [this] { confirmRevokeOthers(); }, m_othersCard);
    othersLine->addWidget(m_revokeOthers);
    othersLine->addStretch(1);
    column->addWidget(m_othersCard);

    // The error.
    m_error = sessionText(QString(), 11.5, content);
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_error->setContentsMargins(14, 16, 14, 0);
    column->addWidget(m_error);
    column->addStretch(1);

    m_scroll->setWidget(canvas);
    root->addWidget(m_scroll, 1);

    // The first render shows whatever the model holds before any load, and marks the rows as
    // built.
    render();
}

void DeviceSessionsView::render()
{
    const DeviceSessionsModel *sessionsModel = model();
    const QList<DeviceSession> sessions = sessionsModel->sessions();
    const QPalette pal = palette();

    // Example: three sessions give "正在登录的设备（3）".
    m_header->setText(u"正在登录的设备（"_s + QString::number(sessions.size()) + u"）"_s);
    FormStyle::setTextColor(m_title, FormStyle::primary(pal));
    FormStyle::setTextColor(m_header, FormStyle::secondary(pal));
    FormStyle::setTextColor(m_footer, FormStyle::secondary(pal));

    // With no session: the spinner while loading, else the empty text.
    m_placeholder->setVisible(sessions.isEmpty());
    // The spinner and the empty text are toggled even while the placeholder is hidden, which is
    // why showsSpinner and placeholderText check both widgets.
    m_spinner->setVisible(sessionsModel->loading());
    m_placeholderText->setVisible(!sessionsModel->loading());
    FormStyle::setTextColor(m_placeholderText, FormStyle::secondary(pal));

    // Needs at least two sessions, counting this device.
    m_othersCard->setVisible(sessions.size() >= 2);

    const std::optional<QString> error = sessionsModel->error();
    m_error->setVisible(error.has_value());
    // The text is cleared when there is no error, so an old message doesn't linger in the hidden
    // label.
    m_error->setText(error.value_or(QString()));
    FormStyle::setTextColor(m_error, NamedColor::red());

    // The rows come last. A palette change alone leaves them in place, and they recolour through
    // their own changeEvent.
    if (builtIsStale())
        rebuildRows();
}

void DeviceSessionsView::rebuildRows()
{
    // The snapshot is taken first, and its returned list is what gets built.
    const QList<DeviceSession> &sessions = markBuilt();
    // All rows and separators are deleted and made afresh, so any row widget pointer held from
    // before is gone after a rebuild.
    qDeleteAll(m_rows);
    m_rows.clear();
    qDeleteAll(m_separators);
    m_separators.clear();
    const QDateTime at = now();
    QWidget *previous = nullptr;
    for (const DeviceSession &session : sessions) {
        if (!m_rows.isEmpty()) {
            // A hairline goes before every row except the first. The 56 equals the row's 14 px
            // margin, 30 px icon and 12 px spacing.
            auto *line = new Hairline({.color = Hairline::primary(0.08), .leading = 56}, m_listCard);
            m_listLayout->addWidget(line);
            m_separators.append(line);
        }
        // The busy mark is read per session here. A change to it makes builtIsStale true and leads
        // to a new rebuild.
        auto *row = new DeviceSessionRow(session, model()->isBusy(session.sid), at, m_listCard);
        connect(row, &DeviceSessionRow::revokeRequested, this, &DeviceSessionsView::confirmRevoke);
        m_listLayout->addWidget(row);
        m_rows.append(row);
        // Chains the tab order through the rows' sign-out buttons in list order and then to the
        // others button. Rows without a button (this device, or busy) are skipped.
        if (QWidget *button = row->revokeButton()) {
            if (previous)
                setTabOrder(previous, button);
            previous = button;
        }
    }
    if (previous)
        setTabOrder(previous, m_revokeOthers);
}

QString DeviceSessionsView::headerText() const { return m_header->text(); }

QString DeviceSessionsView::footerText() const { return m_footer->text(); }

// True only while there are no sessions and the model is loading.
bool DeviceSessionsView::showsSpinner() const
{
    return !m_placeholder->isHidden() && !m_spinner->isHidden();
}

// Empty when sessions exist or while loading; otherwise the empty-list text.
std::optional<QString> DeviceSessionsView::placeholderText() const
{
    if (m_placeholder->isHidden() || m_placeholderText->isHidden())
        return std::nullopt;
    return m_placeholderText->text();
}

bool DeviceSessionsView::showsRevokeOthers() const { return !m_othersCard->isHidden(); }

// isHidden() is used so the answer doesn't depend on the view being on screen.
std::optional<QString> DeviceSessionsView::shownError() const
{
    if (m_error->isHidden())
        return std::nullopt;
    return m_error->text();
}

#include "moc_DeviceSessionsView.cpp"
