#pragma once

#include "UI/Form/SettingsFormPage.h"

#include <QList>
#include <QString>

#include <functional>

class CardOnlyDelayModel;
class FormCards;
class FormInfoRow;
class FormInput;

// "只发卡券延迟": when the server confirms a card-only order by itself.
// Pushed from the account detail page (only while the account's card-only
// switch is on) with the account's id and its current delay; `onSaved`
// receives the saved hours, after which the page pops itself.
class CardOnlyDelayView : public SettingsFormPage
{
    Q_OBJECT

public:
    CardOnlyDelayView(const QString &accountId, int hours, std::function<void(int)> onSaved,
                      QWidget *parent = nullptr);

    CardOnlyDelayModel *model() const { return m_model; }
    FormInfoRow *summaryRow() const { return m_summary; }
    QList<FormCards *> presetRows() const { return m_cards; }
    FormInput *customField() const { return m_custom; }

    QSize sizeHint() const override { return QSize(740, 520); }

private:
    void render() override;

    CardOnlyDelayModel *m_model;
    std::function<void(int)> m_onSaved;
    FormInfoRow *m_summary;
    QList<FormCards *> m_cards;
    FormInput *m_custom;
};
