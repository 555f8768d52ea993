/*
 * Chooses one of two metric sets by `large` and supplies the colours: a 6 % primary tint for the
 * box, the secondary colour for the glass and the tertiary colour for the clear disc.
 */
#include "UI/Look/SearchBox.h"

#include "Platform/Appearance.h"

namespace {
SearchBoxBase::Metrics metricsFor(bool large)
{
    if (large)
        return {14, 12, 14.5, 6, 12, 11, 11, QMargins()};
    return {12, 12, 13, 6, 9, 6, 8, QMargins()};
}
} // namespace

SearchBox::SearchBox(const QString &prompt, bool large, QWidget *parent)
    : SearchBoxBase(metricsFor(large), parent)
    , m_large(large)
{
    setPrompt(prompt);
}

QColor SearchBox::backgroundColor() const { return Appearance::primary(this, 0.06); }

QColor SearchBox::glassColor() const { return Appearance::secondary(this); }

QColor SearchBox::clearColor() const { return Appearance::tertiary(this); }

#include "moc_SearchBox.cpp"
