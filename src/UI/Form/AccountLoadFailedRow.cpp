#include "UI/Form/AccountLoadFailedRow.h"

#include "Core/AccountSettingsPageModel.h"
#include "UI/Form/FormButton.h"
#include "UI/Form/FormNotice.h"
#include "UI/Form/FormRow.h"

#include <QColor>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

AccountLoadFailedRow::AccountLoadFailedRow(QWidget *parent)
    : QWidget(parent)
    , m_notice(new FormNotice(u"加载失败"_s, u"exclamationmark.triangle"_s, QColor(0xFF, 0x3B, 0x30), 392, this))
    , m_retry(new FormButton(u"重试"_s, FormButton::Look::Plain, [this] { Q_EMIT retryRequested(); }, this))
{
    auto *row = new QHBoxLayout(this);
    // Lined up with the fields, past the label column; the notice and the
    // button together are as wide as the widest field (480).
    row->setContentsMargins(FormRow::kLabelWidth + 16, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_notice, 0, Qt::AlignTop);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void AccountLoadFailedRow::setMessage(const QString &message)
{
    // With an empty message the notice shows only the heading; otherwise the heading and a
    // full-width colon come before the message.
    m_notice->setText(message.isEmpty() ? u"加载失败"_s : u"加载失败："_s + message);
    // The new text can change the notice's size, so the layout asks again.
    updateGeometry();
}

QString AccountLoadFailedRow::text() const { return m_notice->text(); }

// Shows or hides the row from a settings model: while its load state is Failed, the model's error
// goes into the notice.
void AccountLoadFailedRow::follow(const AccountSettingsPageModel *model)
{
    const bool failed = model->loadState() == AccountSettingsPageModel::LoadState::Failed;
    if (failed)
        setMessage(model->loadError());
    // The message is set before the row is shown, so it never appears with an earlier load's text.
    setVisible(failed);
}
