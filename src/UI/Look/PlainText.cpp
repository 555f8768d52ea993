#include "UI/Look/PlainText.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

QString PlainText::toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString PlainText::buttonText(const QString &text)
{
    // A menu item and a button read "&" the same way.
    return menuText(text);
}

QString PlainText::menuText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    out.replace(u'&', QStringLiteral("&&"));
    return out;
}

void PlainText::setPlain(QLabel *label)
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
}

void PlainText::setPlain(QMessageBox *box)
{
    if (!box)
        return;
    box->setTextFormat(Qt::PlainText);
    // The message's label exists once a message was set; Qt 6.4 leaves its
    // format to automatic.
    setPlain(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")));
    setPlain(box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")));
}
