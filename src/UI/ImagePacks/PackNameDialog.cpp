/*
 * Builds the folder name dialog on the shared one-field text dialog, passing a fixed placeholder.
 */
#include "UI/ImagePacks/PackNameDialog.h"

using namespace Qt::StringLiterals;

PackNameDialog::PackNameDialog(const QString &title, const QString &text, QWidget *parent)
    : FormTextDialog({.title = title, .placeholder = u"名称，例如：教育优惠"_s, .text = text}, parent)
{
    setObjectName(u"PackNameDialog"_s);
}
