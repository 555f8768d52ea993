/*
 * Manages a freedesktop autostart entry for one executable. forApplication derives the file name
 * and display name from the application name. filePath puts the file in an autostart folder under
 * the generic config location, and entryText builds its text, quoting the program through
 * execQuoted. setEnabled either deletes the file, or checks the program and writes the entry
 * atomically; it returns an empty string on success and a message otherwise.
 */
#include "Platform/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

Autostart::Autostart(QString fileName, QString name, QString program)
    : m_fileName(std::move(fileName))
    , m_name(std::move(name))
    , m_program(std::move(program))
{
}

Autostart Autostart::forApplication()
{
    QString name = QCoreApplication::applicationName();
    // An empty application name falls back to a fixed name. The file name is that name lowercased
    // plus ".desktop".
    if (name.isEmpty())
        name = QStringLiteral("Velmora");
    return Autostart(name.toLower() + QStringLiteral(".desktop"), name, QCoreApplication::applicationFilePath());
}

QString Autostart::filePath() const
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/autostart/") + m_fileName;
}

bool Autostart::isEnabled() const
{
    QFile file(filePath());
    // A missing or unreadable file counts as disabled.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Only an exact trimmed line matches; a variant such as "Hidden = true" leaves the entry
        // counted as enabled.
        if (line == "Hidden=true")
            return false;
    }
    return true;
}

QString Autostart::execQuoted(const QString &program)
{
    QString inner;
    inner.reserve(program.size() + 8);
    // Example: the program /opt/a$b becomes /opt/a\$b inside quotes. The whole value then has its
    // backslashes doubled, giving "/opt/a\\$b". A % in the path becomes %%, so it is not read as a
    // field code.
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            inner += u'\\';
        inner += c;
    }
    QString value = u'"' + inner + u'"';
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'%', QStringLiteral("%%"));
    return value;
}

QByteArray Autostart::entryText() const
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + m_name + u'\n';
    text += QStringLiteral("Exec=") + execQuoted(m_program) + u'\n';
    text += QStringLiteral("Icon=") + m_name.toLower() + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

QString Autostart::setEnabled(bool on)
{
    const QString path = filePath();
    // Disabling an entry that does not exist counts as success.
    if (!on) {
        QFile file(path);
        if (!file.exists())
            return {};
        if (!file.remove())
            return QStringLiteral("无法删除 %1（%2）").arg(QDir::toNativeSeparators(path), file.errorString());
        return {};
    }
    // A line break or other control character in the program's path would
    // end the Exec line and start a line of its own.
    for (QChar c : m_program)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("程序路径无效：%1").arg(m_program.simplified());
    if (m_program.isEmpty() || m_name.isEmpty())
        return QStringLiteral("程序路径无效");
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists. The isDir check rejects a non-folder
    // already sitting at that path.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), file.errorString());
    const QByteArray text = entryText();
    // QSaveFile replaces the target only on commit, so after a short write or a failed commit the
    // previous entry is left as it was.
    if (file.write(text) != text.size() || !file.commit())
        return QStringLiteral("无法写入 %1（%2）").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}
