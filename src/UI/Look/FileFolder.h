#pragma once

#include <QString>
#include <QStringList>

// Where the open and save dialogs start: the folder the user took a file from
// (or saved one to) last, else the pictures folder, else the home folder —
// never the process's working folder. Kept under "file_dialog_folder".
namespace FileFolder {

inline const QString kSettingsKey = QStringLiteral("file_dialog_folder");

QString start();
// Remembers the folder of a chosen file (or a chosen folder).
void remember(const QString &path);
void remember(const QStringList &paths);

} // namespace FileFolder
