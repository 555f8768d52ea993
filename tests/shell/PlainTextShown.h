#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextDocumentFragment>

#include <memory>
#include <vector>

// What a place shows of an outside text: labels, tooltips, menu items and
// button titles.
struct Shown
{
    std::vector<std::shared_ptr<QObject>> keep; // the screens, alive until checked
    QList<QPointer<QLabel>> labels;
    QStringList toolTips;
    QStringList menuTexts;
    QList<QPointer<QAbstractButton>> buttons;
};

// The characters a tooltip shows: Qt reads it as rich text when it looks
// like markup, else as it is.
inline QString shownToolTip(const QString &tip)
{
    return Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
}

// The characters a menu item or a button title shows: "&&" is one "&", a
// single "&" marks the mnemonic and is not shown.
inline QString shownMenuText(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        out.append(text.at(i));
    }
    return out;
}

// The places of the screens below the shell that show a record's text in a
// title bar, on a button or a link row, or in a tooltip. `sample` is the
// outside text; `marker` a part of it that survives hand escaping, to find
// the tooltips that carry it.
class FakeServer;

namespace PlainTextPlaces {
Shown titleBar(const QString &sample);
Shown folderDeleteButton(const QString &sample);
Shown categoryLinkRow(FakeServer &server, const QString &sample);
Shown folderRowToolTip(const QString &sample, const QString &marker);
Shown imageTileToolTip(const QString &sample);
Shown channelCardToolTip(const QString &sample, const QString &marker);
Shown itemsFilterToolTip(const QString &sample);
Shown listingFormToolTip(FakeServer &server, const QString &sample, const QString &marker);
Shown ruleCardToolTip(const QString &sample, const QString &marker);
Shown generationLogToolTip(const QString &sample, const QString &marker);
} // namespace PlainTextPlaces
