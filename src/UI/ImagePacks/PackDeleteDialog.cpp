/*
 * Builds the confirmation shown before a folder is deleted: a title, a message with the folder's
 * counts, one move button per other folder, a destructive delete-all button and a cancel button.
 * Every choice button first accepts the dialog and then emits chosen with the stored copy of the
 * folder and either the target's id or nullopt; cancel only rejects. Move buttons go straight into
 * the main column when there are at most kInlineChoices other folders, and into a scroll area of
 * fixed height otherwise.
 */
#include "UI/ImagePacks/PackDeleteDialog.h"

#include "UI/Form/FormButton.h"
#include "UI/Look/FormStyle.h"
#include "UI/Look/PlainText.h"
#include "UI/Look/WindowCloseKeys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PackDeleteDialog::PackDeleteDialog(const ImagePack &pack, const QList<ImagePack> &others, QWidget *parent)
    : QDialog(parent)
    , m_pack(pack)
{
    setObjectName(u"PackDeleteDialog"_s);
    setWindowTitle(u"删除文件夹"_s);
    WindowCloseKeys::install(this, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(10);
    auto *title = new QLabel(titleText(pack), this);
    title->setObjectName(u"packDeleteTitle"_s);
    title->setFont(FormStyle::font(15, QFont::DemiBold));
    auto *message = new QLabel(messageText(pack), this);
    message->setObjectName(u"packDeleteMessage"_s);
    message->setFont(FormStyle::font(13));
    for (QLabel *l : {title, message}) {
        PlainText::setPlain(l);
        l->setWordWrap(true);
        l->setMaximumWidth(420);
    }
    FormStyle::setTextColor(message, FormStyle::secondary(palette()));
    column->addWidget(title);
    column->addWidget(message);
    column->addSpacing(4);

    // choices starts as the main column, so with few folders the move buttons sit between the
    // message and the delete-all button; it becomes the scroll area's inner layout only when
    // others exceed kInlineChoices, e.g. 5 other folders with the limit of 4.
    QVBoxLayout *choices = column;
    if (others.size() > kInlineChoices) {
        m_list = new QScrollArea(this);
        m_list->setObjectName(u"packMoveChoices"_s);
        m_list->setWidgetResizable(true);
        m_list->setFrameShape(QFrame::StyledPanel);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *inner = new QWidget(m_list);
        choices = new QVBoxLayout(inner);
        choices->setContentsMargins(6, 6, 6, 6);
        choices->setSpacing(6);
        m_list->setWidget(inner);
        // The height counts each visible row as a button height plus 6 of spacing, plus the inner
        // layout's 6 + 6 margins, for kInlineChoices rows; further buttons scroll.
        m_list->setFixedHeight(kInlineChoices * (FormStyle::kButtonHeight + 6) + 12);
        column->addWidget(m_list);
    }
    for (const ImagePack &target : others) {
        // The id is copied into the optional so the lambda holds a value and does not depend on
        // `others` outliving the constructor.
        const std::optional<qint64> moveTo = target.id;
        auto *button = new FormButton(moveText(target), FormButton::Look::Plain, [this, moveTo] {
            // accept() runs before the emit, so the dialog has already finished with Accepted when
            // receivers handle chosen.
            accept();
            Q_EMIT chosen(m_pack, moveTo);
        });
        // In the inline case the layout's widget is the dialog itself; in the scroll case it is
        // the inner widget, so each button becomes a child of the list.
        button->setParent(choices->parentWidget() ? choices->parentWidget() : this);
        m_moves.append(button);
        choices->addWidget(button);
    }
    // The stretch is added only inside the scrolling list, where it takes spare height below the
    // buttons instead of spreading them out.
    if (m_list)
        choices->addStretch(1);
    m_deleteAll = new FormButton(u"连图片一起删除"_s, FormButton::Look::Danger, [this] {
        accept();
        Q_EMIT chosen(m_pack, std::nullopt);
    }, this);
    column->addWidget(m_deleteAll);
    auto *cancelRow = new QHBoxLayout;
    cancelRow->addStretch(1);
    m_cancel = new FormButton(u"取消"_s, FormButton::Look::Plain, [this] { reject(); }, this);
    cancelRow->addWidget(m_cancel);
    column->addLayout(cancelRow);
    // Initial focus goes to 取消 rather than to the destructive button.
    m_cancel->setFocus();
}

QString PackDeleteDialog::titleText(const ImagePack &pack)
{
    return u"删除文件夹「"_s + pack.name + u"」"_s;
}

QString PackDeleteDialog::messageText(const ImagePack &pack)
{
    // Both counts always appear, even when they are 0, e.g. "文件夹里有 0 张图片，关联了 0 个素材…".
    return u"文件夹里有 "_s + QString::number(pack.imageCount) + u" 张图片，关联了 "_s
           + QString::number(pack.materialCount) + u" 个素材（关联会一并取消）。"_s;
}

QString PackDeleteDialog::moveText(const ImagePack &target)
{
    return u"图片先移到「"_s + target.name + u"」再删除"_s;
}
