#pragma once

#include <QString>

class QLabel;
class QMessageBox;

// Texts from outside (the server, a file, the user) shown as they are
// written. Qt reads a text that looks like markup as rich text wherever it
// may (labels, message boxes, tooltips), and a rich-text label can open the
// links it holds; these helpers keep such texts plain.
namespace PlainText {

// The text as a tooltip: unchanged while Qt would show it as written, else
// escaped into rich text that shows exactly these characters.
QString toolTip(const QString &text);

// The text as a menu item: "&" doubled (no mnemonic), line breaks and tabs
// as spaces.
QString menuText(const QString &text);

// The text as the title of a button or a link row (QAbstractButton reads
// "&x" as a mnemonic: "A&B" would show "AB" and Alt+B press it): "&"
// doubled, line breaks and tabs as spaces. A title made of our own text and
// a record's text goes through here whole.
QString buttonText(const QString &text);

// A label that shows its text as written.
void setPlain(QLabel *label);

// Both texts of a message box (the title line and the message under it) as
// written.
void setPlain(QMessageBox *box);

} // namespace PlainText
