#pragma once

#include "Models/ImagePack.h"

#include <QDialog>
#include <QList>

#include <optional>

class FormButton;
class QScrollArea;

// The confirmation before a folder is deleted: "删除文件夹「name」", what it
// holds, one button "图片先移到「other」再删除" per other folder in list
// order (in a scrolling list once there are more than a few), the
// destructive "连图片一起删除" and "取消". A choice closes the dialog and
// reports the folder with the target, if any.
class PackDeleteDialog : public QDialog
{
    Q_OBJECT

public:
    // Up to this many move choices stand as plain buttons; more go in a list.
    static constexpr int kInlineChoices = 4;

    PackDeleteDialog(const ImagePack &pack, const QList<ImagePack> &others, QWidget *parent = nullptr);

    static QString titleText(const ImagePack &pack);
    static QString messageText(const ImagePack &pack);
    static QString moveText(const ImagePack &target);

    QList<FormButton *> moveButtons() const { return m_moves; }
    FormButton *deleteAllButton() const { return m_deleteAll; }
    FormButton *cancelButton() const { return m_cancel; }
    // The list holding the move choices, when they are in one.
    QScrollArea *choiceList() const { return m_list; }

Q_SIGNALS:
    void chosen(const ImagePack &pack, std::optional<qint64> moveTo);

private:
    ImagePack m_pack;
    QList<FormButton *> m_moves;
    FormButton *m_deleteAll = nullptr;
    FormButton *m_cancel = nullptr;
    QScrollArea *m_list = nullptr;
};
