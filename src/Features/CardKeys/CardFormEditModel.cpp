/*
 * Holds one card key's form answers being edited, seeded from the stored answers, and saves only
 * the changed ones through CardKeyAPI::update as "variables". A save checks the required fields,
 * sets m_saving, sends, then reports through changed, saved and finished. release() marks the
 * model for deletion; while m_saving is set the deletion waits until the save ends, so a save that
 * is still running can deliver its key.
 */
#include "Features/CardKeys/CardFormEditModel.h"

#include "Core/APIError.h"
#include "Core/CardKeys/CardKeyAPI.h"
#include "Models/Blanks.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

} // namespace

CardFormEditModel::CardFormEditModel(const CardKey &card, QObject *parent)
    : QObject(parent)
    , m_code(card.code)
    , m_fields(card.form)
{
    // Each field starts at its stored value, so an untouched field compares equal in changes().
    for (const CardFormField &field : m_fields)
        m_values.insert(field.key, field.value);
}

CardFormEditModel::~CardFormEditModel() = default;

void CardFormEditModel::setValue(const QString &key, const QString &value)
{
    // The contains check lets a first write of an empty string to a key not yet in the map still
    // store it and emit.
    if (m_values.value(key) == value && m_values.contains(key))
        return;
    m_values.insert(key, value);
    Q_EMIT changed();
}

bool CardFormEditModel::isSelect(const CardFormField &field)
{
    return field.type == u"select" && !field.options.isEmpty();
}

QList<CardFormEditModel::Choice> CardFormEditModel::choices(const CardFormField &field)
{
    QList<Choice> out;
    // An optional field gets an empty-string choice first, so its answer can be cleared.
    if (!field.required)
        out.append({QVariant(QString()), u"未选择"_s});
    for (const CardFormField::Option &option : field.options)
        out.append({QVariant(option.value), option.label});
    return out;
}

QString CardFormEditModel::placeholder(const CardFormField &field)
{
    return field.placeholder.isEmpty() ? u"请输入"_s : field.placeholder;
}

QList<std::pair<QString, QString>> CardFormEditModel::changes() const
{
    QList<std::pair<QString, QString>> out;
    for (const CardFormField &field : m_fields) {
        const QString now = m_values.value(field.key);
        // Compared untrimmed: an answer that differs only by spaces still counts as a change and
        // is sent trimmed.
        if (now == field.value)
            continue;
        out.append({field.key, now.trimmed()});
    }
    return out;
}

QCoro::Task<void> CardFormEditModel::save()
{
    // A second save while one is running is ignored.
    if (m_saving)
        co_return;
    for (const CardFormField &field : m_fields) {
        if (field.required && Blanks::trimmed(m_values.value(field.key)).isEmpty()) {
            m_error = u"请填写「"_s + field.label + u"」"_s;
            Q_EMIT changed();
            co_return;
        }
    }
    m_saving = true;
    m_error.reset();
    Q_EMIT changed();
    const QList<std::pair<QString, QString>> sent = changes();
    if (sent.isEmpty()) {
        m_saving = false;
        Q_EMIT changed();
        Q_EMIT finished();
        co_return;
    }
    QJsonObject values;
    for (const auto &[key, value] : sent)
        values.insert(key, value);
    // The sheet may release the model while the request runs; self becomes null if the model is
    // deleted in the meantime.
    QPointer<CardFormEditModel> self(this);
    std::optional<CardKeyAPI::UpdateResult> result;
    QString failure;
    try {
        QCoro::Task<CardKeyAPI::UpdateResult> request =
            CardKeyAPI::update(m_code, u"variables"_s, QJsonObject{{u"values"_s, values}});
        result = co_await std::move(request);
    } catch (const APIError &e) {
        failure = e.message;
    }
    if (!self)
        co_return;
    m_saving = false;
    // No result means update threw, and its message becomes the error. A released model now
    // deletes itself, since m_saving is false again.
    if (!result) {
        m_error = failure;
        Q_EMIT changed();
        if (m_released)
            deleteLater();
        co_return;
    }
    if (result->item)
        Q_EMIT saved(*result->item);
    // A handler of saved may delete the model, hence the second check.
    if (!self)
        co_return;
    Q_EMIT changed();
    Q_EMIT finished();
    if (m_released)
        deleteLater();
}

void CardFormEditModel::release()
{
    m_released = true;
    if (!m_saving)
        deleteLater();
}
