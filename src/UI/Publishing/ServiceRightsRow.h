#pragma once

#include "UI/Form/FormRow.h"

#include <QSet>
#include <QString>

class FormChecks;

// The form row "服务承诺": one check box per service promise, in table order
// (ServiceRight::all). Ticking inserts the code, unticking removes it; codes
// that no box stands for stay in the selection. Shared by the single-publish
// form and the material editor.
class ServiceRightsRow : public FormRow
{
    Q_OBJECT

public:
    static inline const QString kHint = QStringLiteral("默认全部关闭，仅鱼小铺账号发布时生效，可多选");

    explicit ServiceRightsRow(const QSet<QString> &selected = {}, QWidget *parent = nullptr);

    QSet<QString> selected() const;
    void setSelected(const QSet<QString> &selected);
    FormChecks *checks() const { return m_checks; }

Q_SIGNALS:
    void selectedChanged(const QSet<QString> &selected);

private:
    struct Built { FormChecks *checks; };
    ServiceRightsRow(Built built, QWidget *parent);

    FormChecks *m_checks;
};
