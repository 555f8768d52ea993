#pragma once

#include <QString>

// Starting the application when the user logs in, the freedesktop way: a
// desktop entry in "$XDG_CONFIG_HOME/autostart" (~/.config/autostart). The
// file is written whole or not at all (QSaveFile).
class Autostart
{
public:
    // `fileName`: the entry's file name ("velmora.desktop"); `name`: the
    // application's name; `program`: the executable to start.
    Autostart(QString fileName, QString name, QString program);

    // The entry of this application (its file name, name and executable).
    static Autostart forApplication();

    // Where the entry lives for the current XDG_CONFIG_HOME.
    QString filePath() const;

    // Whether an entry exists and is not switched off ("Hidden=true").
    bool isEnabled() const;

    // Writes (on) or removes (off) the entry. Returns an empty text on
    // success, else what went wrong, for "设置失败：" and the text.
    QString setEnabled(bool on);

    // The file's content.
    QByteArray entryText() const;

    // `program` quoted for an Exec line, as the desktop entry format wants:
    // double quotes, backslash before `"`, `` ` ``, `$` and `\`, then every
    // `\` doubled again for the string value and `%` written as `%%`.
    static QString execQuoted(const QString &program);

private:
    QString m_fileName;
    QString m_name;
    QString m_program;
};
