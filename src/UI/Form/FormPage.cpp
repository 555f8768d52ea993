#include "UI/Form/FormPage.h"

#include "UI/Form/FormButton.h"
#include "UI/Form/FormSectionTitle.h"
#include "UI/Look/FormStyle.h"
#include "UI/Form/FormTabs.h"
#include "UI/Form/FormText.h"
#include "UI/Look/PageContext.h"
#include "UI/Look/PageBackButton.h"
#include "UI/Look/PlainText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

// A bar of the page's chrome: text background with a divider on one edge.
class Bar : public QWidget
{
public:
    Bar(bool dividerAtBottom, int height, QWidget *parent) : QWidget(parent), m_bottom(dividerAtBottom)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), FormStyle::textBackground(palette()));
        const qreal y = m_bottom ? height() - 1 : 0;
        p.fillRect(QRectF(0, y, width(), 1), FormStyle::primary(palette(), 0.1));
    }

private:
    bool m_bottom;
};

// The rounded card that holds tabs, error line and rows.
class FormPageCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FormStyle::fillRounded(p, rect(), 10, FormStyle::textBackground(palette()));
    }
};

// The small indeterminate spinner shown in place of the save button, in a
// frame 64 wide. It only animates while shown.
class SaveButtonSpinner : public QWidget
{
public:
    explicit SaveButtonSpinner(QWidget *parent) : QWidget(parent)
    {
        setFixedWidth(64);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        m_timer.setInterval(80);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_step = (m_step + 1) % 12;
            update();
        });
    }

    QSize sizeHint() const override { return QSize(64, 16); }

protected:
    void showEvent(QShowEvent *) override { m_timer.start(); }
    void hideEvent(QHideEvent *) override { m_timer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(width() / 2.0, height() / 2.0);
        const QColor base = FormStyle::primary(palette());
        for (int i = 0; i < 12; ++i) {
            const int age = (m_step - i + 12) % 12;
            p.setPen(QPen(FormStyle::withAlpha(base, 0.15 + 0.7 * (1.0 - age / 12.0)), 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -4), QPointF(0, -7.5));
            p.rotate(30);
        }
    }

private:
    QTimer m_timer;
    int m_step = 0;
};

// The error line's tinted box.
class ErrorLine : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FormStyle::fillRounded(p, rect(), 8, FormStyle::red(palette(), 0.08));
    }
};

class ErrorIcon : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FormStyle::exclamationCircle(p, rect(), FormStyle::red(palette()), FormStyle::textBackground(palette()));
    }
};

} // namespace

void FormPage::markPage(QWidget *page)
{
    PageContext::markSelfChrome(page, true);
}

FormPage::FormPage(const QString &title, QWidget *parent)
    : QWidget(parent), m_title(title), m_saveTitle(QStringLiteral("保存")), m_cancelTitle(QStringLiteral("取消"))
{
    markPage(this);
    PageContext::setPageTitle(this, title);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Header.
    m_header = new Bar(true, 58, this);
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setContentsMargins(24, 0, 24, 0);
    m_headerRow->setSpacing(10);
    m_back = new PageBackButton(m_header);
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        // The presenter's dismiss pops a pushed page or closes its sheet.
        if (m_dismiss) {
            auto dismiss = m_dismiss;
            dismiss();
        } else if (auto close = pageClose()) {
            close();
        }
        Q_EMIT dismissRequested();
    });
    m_titleText = new FormText(title, 17, [](const QPalette &pal) { return FormStyle::primary(pal); }, m_header);
    m_titleText->setWeight(QFont::DemiBold);
    m_titleText->setWrap(false); // a long title ends in "…" before the buttons
    m_titleText->setObjectName(QStringLiteral("pageTitle"));
    m_titleText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_headerRow->addWidget(m_back);
    m_headerRow->addWidget(m_titleText, 1);
    page->addWidget(m_header);

    // Card.
    m_cardHolder = new QWidget(this);
    m_cardHolderLayout = new QVBoxLayout(m_cardHolder);
    m_cardHolderLayout->setContentsMargins(16, 16, 16, 16);
    auto *card = new FormPageCard(m_cardHolder);
    auto *cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    m_tabStrip = new FormTabs({}, 0, card);
    connect(m_tabStrip, &FormTabs::selectionChanged, this, [this](qint64 i) {
        m_tab = int(i);
        Q_EMIT tabChanged(int(i));
    });
    cardColumn->addWidget(m_tabStrip);

    m_errorHolder = new QWidget(card);
    auto *errorOuter = new QVBoxLayout(m_errorHolder);
    errorOuter->setContentsMargins(28, 14, 28, 0);
    m_errorLine = new ErrorLine(m_errorHolder);
    m_errorLine->setObjectName(QStringLiteral("errorLine"));
    auto *errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(14, 9, 14, 9);
    errorRow->setSpacing(8);
    auto *icon = new ErrorIcon(m_errorLine);
    const int iconSize = qCeil(FormStyle::symbolBox(13));
    icon->setFixedSize(iconSize, qCeil(QFontMetricsF(FormStyle::font(13)).height()));
    m_errorText = new FormText(QString(), 13, [](const QPalette &pal) { return FormStyle::red(pal); }, m_errorLine);
    errorRow->addWidget(icon, 0, Qt::AlignTop);
    errorRow->addWidget(m_errorText, 1);
    errorOuter->addWidget(m_errorLine);
    cardColumn->addWidget(m_errorHolder);

    m_scroll = new QScrollArea(card);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // A window narrower than the rows scrolls sideways rather than cutting
    // the fields off.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *corner = new QWidget; // the card shows through where the two bars meet
    corner->setAutoFillBackground(false);
    m_scroll->setCornerWidget(corner);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from field to field, never to the scroller
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *body = new QWidget;
    body->setAutoFillBackground(false);
    m_content = new QVBoxLayout(body);
    m_content->setContentsMargins(28, 24, 28, 24);
    m_content->setSpacing(20);
    // Rows stack from the top and the space left over stays below them. The
    // column itself is not aligned: an aligned layout only gets its one-line
    // preferred height, which squeezed rows that wrap (hints, check groups).
    m_content->addStretch(1);
    m_scroll->setWidget(body);
    body->installEventFilter(this); // the rows' narrowest width is the page's
    body->setAutoFillBackground(false); // setWidget turned it on; the card shows through
    cardColumn->addWidget(m_scroll, 1);
    m_cardHolderLayout->addWidget(card);
    page->addWidget(m_cardHolder, 1);

    // Footer.
    m_footer = new Bar(false, 60, this);
    m_footerRow = new QHBoxLayout(m_footer);
    m_footerRow->setContentsMargins(24, 0, 24, 0);
    m_footerRow->setSpacing(10);
    m_footerRow->addStretch(1);
    page->addWidget(m_footer);

    // Button group, placed in the header or the footer by refresh().
    m_buttons = new QWidget(this);
    auto *group = new QHBoxLayout(m_buttons);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(10);
    m_cancel = new FormButton(m_cancelTitle, FormButton::Look::Plain, [this] { pressCancel(); }, m_buttons);
    m_spinner = new SaveButtonSpinner(m_buttons);
    m_save = new FormButton(m_saveTitle, FormButton::Look::Primary, [this] { pressSave(); }, m_buttons);
    group->addWidget(m_cancel);
    group->addWidget(m_spinner);
    group->addWidget(m_save);

    // The shortcuts belong to the buttons, so they only act while their
    // button is shown and enabled.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), m_cancel);
    auto *save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), m_save);
    const auto press = [this](QAbstractButton *button, bool ambiguous) {
        if (!button->isVisible() || !button->isEnabled())
            return;
        // With several pages in one window, the one holding focus answers.
        if (ambiguous && !isAncestorOf(QApplication::focusWidget()))
            return;
        button->click();
    };
    // Pushed with its back button, the page goes back on Esc, as every
    // pushed page does; its cancel button (say "还原") stays a click away.
    const auto escTarget = [this]() -> QAbstractButton * {
        return isPushed() && m_back->isVisible() ? m_back : static_cast<QAbstractButton *>(m_cancel);
    };
    connect(esc, &QShortcut::activated, this, [=, this] { press(escTarget(), false); });
    connect(esc, &QShortcut::activatedAmbiguously, this, [=, this] { press(escTarget(), true); });
    connect(save, &QShortcut::activated, this, [=, this] { press(m_save, false); });
    connect(save, &QShortcut::activatedAmbiguously, this, [=, this] { press(m_save, true); });

    refresh();
}

void FormPage::addAccessoryButton(QWidget *button)
{
    auto *group = static_cast<QHBoxLayout *>(m_buttons->layout());
    button->setParent(m_buttons);
    group->insertWidget(0, button);
}

void FormPage::setTitle(const QString &title)
{
    m_title = title;
    m_titleText->setText(title);
    PageContext::setPageTitle(this, title);
}

void FormPage::setTabs(const QStringList &tabs)
{
    m_tabs = tabs;
    refresh();
}

void FormPage::setTab(int tab)
{
    m_tab = tab;
    m_tabStrip->setSelection(tab);
}

void FormPage::setSaving(bool saving)
{
    m_saving = saving;
    refresh();
}

void FormPage::setError(const QString &error)
{
    m_error = error;
    refresh();
}

void FormPage::setSaveTitle(const QString &title)
{
    m_saveTitle = title;
    refresh();
}

void FormPage::setShowSave(bool show)
{
    m_showSave = show;
    refresh();
}

void FormPage::setSaveDisabled(bool disabled)
{
    m_saveDisabled = disabled;
    refresh();
}

void FormPage::setCancelTitle(const QString &title)
{
    m_cancelTitle = title;
    refresh();
}

void FormPage::setOnCancel(Action onCancel)
{
    m_onCancel = std::move(onCancel);
    refresh();
}

void FormPage::setForceBack(bool forceBack)
{
    m_forceBack = forceBack;
    refresh();
}

void FormPage::setOnSave(Action onSave)
{
    m_onSave = std::move(onSave);
}

void FormPage::setPageClose(Action pageClose)
{
    PageContext::setPageClose(this, std::move(pageClose));
    refresh();
}

void FormPage::setEmbedded(bool embedded)
{
    PageContext::setEmbeddedDetail(this, embedded);
    refresh();
}

FormPage::Action FormPage::pageClose() const
{
    return PageContext::pageClose(this);
}

bool FormPage::isEmbedded() const
{
    return PageContext::embeddedDetail(this);
}

bool FormPage::event(QEvent *e)
{
    // The presenter's values are read again whenever the page may have moved.
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        refresh();
    return QWidget::event(e);
}

bool FormPage::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::LayoutRequest && watched == m_scroll->widget() && isPushed())
        updateGeometry();
    return QWidget::eventFilter(watched, e);
}

QSize FormPage::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    if (!isPushed() || !m_scroll->widget())
        return least;
    const QMargins card = m_cardHolderLayout->contentsMargins();
    const int rows = m_scroll->widget()->minimumSizeHint().width() + m_scroll->verticalScrollBar()->sizeHint().width()
                     + 2 * m_scroll->frameWidth() + card.left() + card.right();
    least.setWidth(std::max(least.width(), rows));
    return least;
}

void FormPage::setDismiss(Action dismiss)
{
    m_dismiss = std::move(dismiss);
}

void FormPage::addRow(QWidget *row)
{
    // Before the closing stretch; leading-aligned at its preferred width. A
    // section heading spans the width, so its rule runs to the edge instead
    // of stopping short after the title.
    const Qt::Alignment align = qobject_cast<FormSectionTitle *>(row) ? Qt::Alignment() : Qt::AlignLeft;
    m_content->insertWidget(m_content->count() - 1, row, 0, align);
    // Tab visits the fields in reading order, then 取消, then 保存.
    QWidget::setTabOrder(row, m_cancel);
    QWidget::setTabOrder(m_cancel, m_save);
}

bool FormPage::isDialog() const
{
    return bool(m_onCancel) || bool(pageClose());
}

bool FormPage::isPushed() const
{
    return m_forceBack || (!isDialog() && !isEmbedded());
}

void FormPage::pressCancel()
{
    // Read the action first: it may close and delete this page.
    if (m_onCancel) {
        auto action = m_onCancel;
        action();
    } else if (auto close = pageClose()) {
        close();
    }
}

void FormPage::pressSave()
{
    if (m_onSave) {
        auto action = m_onSave;
        action();
    }
}

void FormPage::refresh()
{
    const bool dialog = isDialog();
    m_back->setVisible(isPushed());
    // With its back button the header starts where a page's TitleBar starts
    // its own, so the way back sits in one place on every pushed page.
    m_headerRow->setContentsMargins(isPushed() ? 10 : 24, 0, 24, 0);

    // The button group moves between the header's right end and the footer.
    QHBoxLayout *target = dialog ? m_footerRow : m_headerRow;
    if (m_buttons->parentWidget() != target->parentWidget() || target->indexOf(m_buttons) < 0) {
        m_headerRow->removeWidget(m_buttons);
        m_footerRow->removeWidget(m_buttons);
        m_buttons->setParent(target->parentWidget());
        target->addWidget(m_buttons);
    }
    m_footer->setVisible(dialog);
    m_cardHolderLayout->setContentsMargins(16, 16, 16, cardBottomPadding());

    const bool hasCancel = dialog;
    m_cancel->setVisible(hasCancel);
    m_cancel->setText(PlainText::buttonText(m_onCancel ? m_cancelTitle : QStringLiteral("关闭")));
    m_cancel->updateGeometry();
    m_spinner->setVisible(m_showSave && m_saving);
    m_save->setVisible(m_showSave && !m_saving);
    m_save->setText(m_saveTitle);
    m_save->updateGeometry();
    m_save->setEnabled(!m_saveDisabled);
    m_buttons->setVisible(hasCancel || m_showSave);

    m_tabStrip->setTitles(m_tabs);
    m_tabStrip->setSelection(m_tab);
    m_tabStrip->setVisible(!m_tabs.isEmpty());
    m_errorText->setText(m_error);
    m_errorHolder->setVisible(!m_error.isEmpty());
    updateGeometry(); // pushed or not, the least width may differ
    update();
}

void FormPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FormStyle::pageBackground(palette()));
}

#include "moc_FormPage.cpp"
#include "UI/Look/PlainText.h"
