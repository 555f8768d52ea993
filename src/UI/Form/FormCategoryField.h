#pragma once

#include "Models/Publish.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class FormCandidateRow;
class FormPathBox;
class FormRow;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The marketplace category of a listing: the current category in a path box
// with "智能推荐", which asks the server for suggestions from the title and
// description; the suggestions listed with their match, and a click writes
// that category's fields into the page's dictionary.
class FormCategoryField : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 480;

    FormCategoryField(const QString &title, const QString &description, std::optional<QString> accountId,
                    QJsonObject fields, const QString &currentText, QWidget *parent = nullptr);

    // The page's inputs as they change.
    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void setAccountId(std::optional<QString> accountId) { m_accountId = std::move(accountId); }

    QJsonObject fields() const { return m_fields; }
    // The title or the description holds something besides spaces and tabs.
    bool canRecommend() const;
    // "a > b > c", or the name when there is no path.
    static QString displayText(const CategoryCandidate &candidate);

    QCoro::Task<void> recommend();
    void choose(const CategoryCandidate &candidate);

    // What the control shows (tests).
    bool isLoading() const { return m_loading; }
    QList<CategoryCandidate> candidates() const { return m_candidates; }
    QList<FormCandidateRow *> rows() const { return m_rows; }
    std::optional<QString> error() const { return m_error; }
    QString boxText() const;
    bool boxShowsPlaceholder() const;
    QAbstractButton *recommendButton() const { return m_button; }
    bool showsCandidates() const;

Q_SIGNALS:
    void fieldsChanged(const QJsonObject &fields);

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void rebuildRows();

    QString m_title;
    QString m_description;
    std::optional<QString> m_accountId;
    QJsonObject m_fields;
    QString m_current;
    bool m_loading = false;
    QList<CategoryCandidate> m_candidates;
    std::optional<QString> m_error;
    std::optional<QString> m_chosen;
    quint64 m_generation = 0;

    FormPathBox *m_box;
    QAbstractButton *m_button;
    QLabel *m_errorLabel;
    FormRow *m_resultsRow;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<FormCandidateRow *> m_rows;
};
