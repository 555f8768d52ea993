/*
 * Paints each card-key row as an item delegate. The row is two lines tall, or three when the key
 * has a note. Painting draws a rounded plate, then either a leading check circle or the trailing
 * chevron and copy icon, then the code line, the details and expiry line, and the optional note.
 * On every line the trailing items are placed first, and whatever width remains bounds the code
 * and detail texts. The rect helpers are static, so the same geometry can be computed for any row
 * rect without a delegate.
 */
#include "UI/CardKeys/CardKeyRow.h"

#include "Features/CardKeys/CardKeyListModel.h"
#include "Features/CardKeys/CardKeyRowText.h"
#include "Models/CardKey.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/RowChevron.h"

#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardKeyRowTop = 9;
constexpr int kCardKeyLine1 = 20;
constexpr int kCardKeyLine2 = 16;
constexpr int kCardKeyLineGap = 5;

// Each font is built once, on first use, and then shared through a function-local static. The
// lambda lets the weight be set before the const font is stored.
const QFont &cardKeyCodeFont()
{
    static const QFont font = [] {
        QFont f = FormStyle::monoFont(13);
        f.setWeight(QFont::Medium);
        return f;
    }();
    return font;
}

const QFont &cardKeySmallFont()
{
    static const QFont font = FormStyle::font(11.5);
    return font;
}

const QFont &cardKeyTagFont()
{
    static const QFont font = FormStyle::font(11, QFont::DemiBold);
    return font;
}

} // namespace

QRect CardKeyRow::copyRect(const QRect &rowRect, bool chevrons)
{
    const int end = rowRect.right() - kPadH - (chevrons ? kChevronRoom : 0);
    return QRect(end - kCopySize + 1, rowRect.top() + kCardKeyRowTop - 1, kCopySize, kCopySize);
}

QRect CardKeyRow::chevronRect(const QRect &rowRect)
{
    const int left = rowRect.right() - kPadH - RowChevron::kWidth + 1;
    return QRect(left, rowRect.center().y() - RowChevron::kHeight / 2, RowChevron::kWidth, RowChevron::kHeight);
}

QRect CardKeyRow::checkRect(const QRect &rowRect)
{
    return QRect(rowRect.left() + kPadH, rowRect.top() + kCardKeyRowTop + (kCardKeyLine1 - kCheckSize) / 2, kCheckSize,
                 kCheckSize);
}

// Parts are taken greedily from the left. Each part is added whole while it fits, and the first
// part that does not fit ends the list, either shortened or left out.
QStringList CardKeyRow::shownDetails(const QStringList &parts, const QFontMetrics &metrics, int room)
{
    // The parts stand one space apart, as in a sentence: a space on each side
    // of every "·".
    const int gap = metrics.horizontalAdvance(u' ');
    const QString ellipsis = u"…"_s;
    QStringList shown;
    int x = 0;
    for (const QString &part : parts) {
        // The gap is added after every part, so x can reach or pass room even though the last text
        // fit.
        if (x >= room)
            break;
        // elidedText returns the part unchanged when it fits in the remaining width, so a
        // difference means it was cut.
        QString text = metrics.elidedText(part, Qt::ElideRight, room - x);
        if (text != part) {
            // Cut short: what is left before the ellipsis, with no separator
            // at its end; the ellipsis alone when nothing else is left.
            QString kept = text.endsWith(ellipsis) ? text.chopped(ellipsis.size()) : text;
            kept = kept.trimmed();
            // Example: "· 渠道" cut to "· …" keeps "·", which is then stripped, so only "…" shows. A
            // cut "· 渠" would instead become "· 渠…".
            while (kept.endsWith(u'·'))
                kept = kept.chopped(1).trimmed();
            text = kept.isEmpty() ? ellipsis : kept + ellipsis;
            // The rebuilt text differs from what elidedText measured, so it is checked again. When
            // even this does not fit, the cut part is left out.
            if (metrics.horizontalAdvance(text) > room - x)
                break;
            shown.append(text);
            // No part follows one that was cut short.
            break;
        }
        shown.append(text);
        x += metrics.horizontalAdvance(text) + gap;
    }
    return shown;
}

// A model that is not a CardKeyListModel always gets the two-line height.
QSize CardKeyRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const CardKeyListModel *>(index.model());
    const bool note = model && !model->card(index.row()).note.isEmpty();
    return QSize(option.rect.width(), note ? kThreeLineHeight : kTwoLineHeight);
}

void CardKeyRow::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // With any other model the row stays blank.
    const auto *model = qobject_cast<const CardKeyListModel *>(index.model());
    if (!model)
        return;
    const CardKey &card = model->card(index.row());
    const QPalette &pal = option.palette;
    const QRect r = option.rect;
    const bool selecting = model->isSelecting();

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    // The plate is inset 6 pixels on each side and 1 pixel at the top and bottom, so the plates of
    // neighbouring rows never touch.
    const QRectF plate = QRectF(r).adjusted(6, 1, -6, -1);
    // In multi-select mode the checks show the choice instead, so there is no highlight. An empty
    // highlighted code never matches a row.
    const bool highlighted = !selecting && !model->highlighted().isEmpty() && card.code == model->highlighted();
    if (highlighted)
        FormStyle::fillRounded(*p, plate, 9, FormStyle::accent(pal, 0.16));
    else if (option.state & QStyle::State_MouseOver)
        FormStyle::fillRounded(*p, plate, 9, FormStyle::primary(pal, 0.055));
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected))
        FormStyle::focusRing(*p, plate, 9, pal);

    // left and right start at the padding and are narrowed by the leading check or the trailing
    // controls. Every text below is bounded by them.
    int left = r.left() + kPadH;
    int right = r.right() - kPadH;
    if (selecting) {
        const QRect check = checkRect(r);
        const bool on = model->isChecked(card.code);
        FormStyle::symbol(*p, on ? u"checkmark.circle.fill"_s : u"circle"_s, check,
                        on ? FormStyle::accent(pal) : FormStyle::secondary(pal));
        // The texts begin 9 pixels past the check circle.
        left = check.right() + 9;
    } else if (m_chevrons) {
        RowChevron::draw(*p, chevronRect(r), FormStyle::tertiary(pal));
        // The copy button shows under the pointer and on the keyboard's row;
        // its room stays reserved, so the texts never move.
        const QRect copy = copyRect(r, true);
        const bool reachable = (option.state & QStyle::State_MouseOver) || (option.state & QStyle::State_HasFocus);
        if (reachable)
            FormStyle::symbol(*p, u"doc.on.doc"_s, copy.adjusted(4, 4, -4, -4), FormStyle::secondary(pal));
        right = copy.left() - 8;
    } else {
        // Without chevrons the copy icon is always drawn, in the tertiary colour.
        const QRect copy = copyRect(r);
        FormStyle::symbol(*p, u"doc.on.doc"_s, copy.adjusted(4, 4, -4, -4), FormStyle::tertiary(pal));
        right = copy.left() - 8;
    }

    // Line 1: code … VPN tag, status capsule.
    const int line1Top = r.top() + kCardKeyRowTop;
    const QString label = card.displayLabel();
    const QFontMetrics tagMetrics(cardKeyTagFont());
    // The capsule is the label's advance plus 8 on each side, and the tag font's height plus 4. A
    // radius of half its height makes it a pill.
    const int capsuleWidth = tagMetrics.horizontalAdvance(label) + 16;
    const int capsuleHeight = tagMetrics.height() + 4;
    const QRectF capsule(right - capsuleWidth, line1Top + (kCardKeyLine1 - capsuleHeight) / 2.0, capsuleWidth,
                         capsuleHeight);
    const QColor statusColor = CardKeyRowText::statusColor(card.status);
    FormStyle::fillRounded(*p, capsule, capsuleHeight / 2.0, FormStyle::withAlpha(statusColor, 0.14));
    p->setFont(cardKeyTagFont());
    p->setPen(statusColor);
    p->drawText(capsule, Qt::AlignCenter, label);
    // codeRight moves left past each trailing item, leaving 8 pixels before the next one.
    int codeRight = int(capsule.left()) - 8;

    if (const std::optional<CardKeyRowText::VPNTag> tag = CardKeyRowText::vpnTag(card)) {
        const QColor color = tag->color.isValid() ? tag->color : FormStyle::secondary(pal);
        const int textWidth = tagMetrics.horizontalAdvance(tag->text);
        // The tag is a 6-pixel dot, a 4-pixel gap, then the text, which is why the text is drawn
        // at x + 10.
        const int tagWidth = 6 + 4 + textWidth;
        const int x = codeRight - tagWidth;
        // The stale opacity applies to both the dot and the text, and is reset to 1 before the
        // code is drawn.
        p->setOpacity(tag->opacity);
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        p->drawEllipse(QRectF(x, line1Top + kCardKeyLine1 / 2.0 - 3, 6, 6));
        p->setPen(color);
        p->drawText(QRect(x + 10, line1Top, textWidth + 1, kCardKeyLine1), Qt::AlignLeft | Qt::AlignVCenter, tag->text);
        p->setOpacity(1.0);
        codeRight = x - 8;
    }

    const QFontMetrics codeMetrics(cardKeyCodeFont());
    p->setFont(cardKeyCodeFont());
    p->setPen(FormStyle::primary(pal));
    // When the trailing items crowd the line, the width is clamped to 0 rather than going
    // negative.
    p->drawText(QRect(left, line1Top, std::max(0, codeRight - left), kCardKeyLine1), Qt::AlignLeft | Qt::AlignVCenter,
                codeMetrics.elidedText(card.code, Qt::ElideRight, std::max(0, codeRight - left)));

    // Line 2: details … expiry.
    const int line2Top = line1Top + kCardKeyLine1 + kCardKeyLineGap;
    const QFontMetrics smallMetrics(cardKeySmallFont());
    p->setFont(cardKeySmallFont());
    const CardKeyRowText::Expiry expiry = CardKeyRowText::expiry(card);
    // The expiry is placed first, at its full width. The details get what is left, less a 10-pixel
    // gap.
    const int expiryWidth = smallMetrics.horizontalAdvance(expiry.text);
    p->setPen(expiry.color.isValid() ? expiry.color : FormStyle::secondary(pal));
    p->drawText(QRect(right - expiryWidth, line2Top, expiryWidth + 1, kCardKeyLine2), Qt::AlignRight | Qt::AlignVCenter,
                expiry.text);
    p->setPen(FormStyle::secondary(pal));
    int x = left;
    const int detailRight = right - expiryWidth - 10;
    const int detailGap = smallMetrics.horizontalAdvance(u' ');
    // shownDetails measures with the same metrics and the same one-space gap, so x here advances
    // exactly as its own count did.
    for (const QString &shown : shownDetails(CardKeyRowText::detailParts(card), smallMetrics, detailRight - left)) {
        const int w = smallMetrics.horizontalAdvance(shown);
        p->drawText(QRect(x, line2Top, w + 1, kCardKeyLine2), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += w + detailGap;
    }

    // Line 3: the note.
    if (!card.note.isEmpty()) {
        const int line3Top = line2Top + kCardKeyLine2 + kCardKeyLineGap;
        // simplified() turns newlines and runs of spaces into single spaces, so a multi-line note
        // fits on one line.
        p->drawText(QRect(left, line3Top, std::max(0, right - left), kCardKeyLine2), Qt::AlignLeft | Qt::AlignVCenter,
                    smallMetrics.elidedText(card.note.simplified(), Qt::ElideRight, std::max(0, right - left)));
    }
    p->restore();
}
