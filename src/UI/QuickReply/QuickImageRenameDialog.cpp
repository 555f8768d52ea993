/*
 * Fills the shared text dialog with the quick-image rename title, placeholder, current title and
 * save label.
 */
#include "UI/QuickReply/QuickImageRenameDialog.h"

using namespace Qt::StringLiterals;

QuickImageRenameDialog::QuickImageRenameDialog(const QString &title, QWidget *parent)
    : FormTextDialog({.title = u"修改图片名称"_s, .placeholder = u"名称"_s, .text = title, .confirmText = u"保存"_s},
                   parent)
{
}
