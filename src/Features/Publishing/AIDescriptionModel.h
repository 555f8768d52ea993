#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// Has the server write (or rewrite) a product description from what a form
// holds. The instruction comes from AIDescriptionInstruction; the answer,
// cut to 1,500 user-perceived characters, goes back through `generated`.
// Failures show as `error` under the button; the description stays.
class AIDescriptionModel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxLength = 1500;

    // What the form holds when the button is pressed.
    struct Inputs
    {
        QString title;
        QString description;
        QString category;
        QString brand;
        QString condition;
        QString price;
    };

    explicit AIDescriptionModel(QObject *parent = nullptr);

    bool isGenerating() const { return m_generating; }
    std::optional<QString> error() const { return m_error; }

    // "AI 优化描述" when the description holds more than white space, else
    // "AI 生成描述"; "AI 生成中…" while a request runs.
    QString buttonTitle(const QString &description) const;

    // One request (none while one runs). A blank title gives "请先填写商品标题"
    // and sends nothing.
    QCoro::Task<void> generate(Inputs inputs);

Q_SIGNALS:
    void changed();
    // The new description.
    void generated(const QString &description);

private:
    bool m_generating = false;
    std::optional<QString> m_error;
};
