/*
 * Builds a horizontal strip: a wrapping plain-text label and a retry button, hidden until render
 * is called. render joins the copy text and the error into one line, colours it red when there is
 * an error, and shows the retry button only with an error. The strip shows only when rows are
 * visible and there is some text.
 */
#include "UI/Pages/ListBanner.h"

#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/ListStateOverlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

using namespace Qt::StringLiterals;

ListBanner::ListBanner(const QString &name, std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name + u"Banner"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    m_text = new QLabel(this);
    m_text->setObjectName(name + u"BannerText"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(FormStyle::font(12));
    row->addWidget(m_text, 1);
    m_retry = new FormButton(u"重试"_s, FormButton::Look::Plain, std::move(retry), this);
    m_retry->setObjectName(name + u"BannerRetry"_s);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    // Starts hidden, so nothing shows before the first render.
    hide();
}

void ListBanner::render(bool rowsShown, const QString &copyText, const std::optional<QString> &error,
                        const QPalette &pal)
{
    QStringList parts;
    if (!copyText.isEmpty())
        parts << copyText;
    if (error)
        parts << ListStateOverlay::errorText(error);
    // Example: rows shown with an empty copy text and no error leave parts empty, so the strip
    // hides. A copy text plus an error gives "copy · error" in red with the retry button.
    const bool shown = rowsShown && !parts.isEmpty();
    m_text->setText(parts.join(u" · "_s));
    FormStyle::setTextColor(m_text, error ? FormStyle::red(pal) : FormStyle::secondary(pal));
    m_retry->setVisible(error.has_value());
    setVisible(shown);
}

QString ListBanner::shownText() const
{
    // isVisibleTo the parent does not depend on whether the parent itself is on screen, so the
    // text is reported as long as render left the strip visible.
    return isVisibleTo(parentWidget()) ? m_text->text() : QString();
}

#include "moc_ListBanner.cpp"
