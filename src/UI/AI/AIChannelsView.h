#pragma once

#include "Core/Services/AIServices.h"
#include "UI/Pages/SheetFrame.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

class AIChannelCard;
class AIChannelsViewModel;
class FormButton;
class Spinner;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "AI 通道": the server's AI provider channels as cards under three totals,
// with "新建通道". A card opens the channel editor in a sheet; its switch
// saves the channel enabled or disabled and the list reloads. Loads each
// time it is shown; F5 reloads.
class AIChannelsView : public QWidget
{
    Q_OBJECT

public:
    explicit AIChannelsView(QWidget *parent = nullptr);

    // The label of a provider type; an unknown type is shown as it is.
    static QString providerLabel(const QString &type);

    AIChannelsViewModel *viewModel() const { return m_vm; }
    QPushButton *newButton() const { return m_new; }
    FormButton *retryButton() const { return m_retry; }
    QList<AIChannelCard *> cards() const { return m_cards; }
    // The three totals as shown: 全部通道, 启用中, 关联账号.
    QStringList totals() const;
    // "" when the content shows cards, else the empty, error or loading state's text.
    QString stateText() const;
    bool showsSpinner() const;
    SheetFrame *shownSheet() const { return m_sheet; }
    QMessageBox *alertBox() const { return m_alertBox; }

    // Opens the editor for a copy of this record (the new-channel template for "新建通道").
    SheetFrame *openEditor(const API::AIChannel &channel);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void render();
    void presentAlert();
    void applyColors();

    AIChannelsViewModel *m_vm;
    QWidget *m_body;
    QLabel *m_statValues[3];
    QList<QWidget *> m_stats;
    QPushButton *m_new;
    QWidget *m_errorBox;
    QLabel *m_errorText;
    FormButton *m_retry;
    QWidget *m_spinBox;
    Spinner *m_spinner;
    QWidget *m_emptyBox;
    QLabel *m_emptyIcon;
    QWidget *m_cardsBox;
    QVBoxLayout *m_cardsLayout;
    QList<AIChannelCard *> m_cards;
    QPointer<SheetFrame> m_sheet;
    QPointer<QMessageBox> m_alertBox;
};
