/*
 * Runs one description request at a time. generate checks the title, marks the model as generating
 * and calls the server with the trimmed fields and the shared instruction. It then either emits
 * generated with the answer cut to kMaxLength graphemes or stores the error message. changed
 * follows every state change, so buttonTitle and error can be read again.
 */
#include "Features/Publishing/AIDescriptionModel.h"

#include "Core/APIError.h"
#include "Core/Services/OrderServices.h"
#include "Features/Publishing/AIDescriptionInstruction.h"
#include "Features/Publishing/PublishText.h"

#include <QPointer>

AIDescriptionModel::AIDescriptionModel(QObject *parent)
    : QObject(parent)
{
}

QString AIDescriptionModel::buttonTitle(const QString &description) const
{
    if (m_generating)
        return QStringLiteral("AI 生成中…");
    return PublishText::trimmed(description).isEmpty() ? QStringLiteral("AI 生成描述") : QStringLiteral("AI 优化描述");
}

QCoro::Task<void> AIDescriptionModel::generate(Inputs inputs)
{
    if (m_generating)
        co_return;
    const QString title = PublishText::trimmed(inputs.title);
    if (title.isEmpty()) {
        m_error = QStringLiteral("请先填写商品标题");
        Q_EMIT changed();
        co_return;
    }
    // The model may be destroyed while the request is suspended; after resuming, nothing is
    // touched if it is gone.
    QPointer<AIDescriptionModel> self(this);
    m_generating = true;
    m_error.reset();
    Q_EMIT changed();
    const QString instruction = PublishText::trimmed(AIDescriptionInstruction::shared().text());
    std::optional<QString> answer;
    QString failure;
    try {
        QCoro::Task<QString> request = API::generateProductDescription(
            title, PublishText::trimmed(inputs.description), inputs.category, inputs.brand, inputs.condition,
            inputs.price, instruction);
        // Only APIError is caught. In that case failure holds the message and answer stays empty.
        answer = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    m_generating = false;
    // The error was reset before the request, so a success leaves no old error showing.
    if (answer)
        Q_EMIT generated(PublishText::graphemePrefix(*answer, kMaxLength));
    else
        m_error = failure;
    Q_EMIT changed();
}
