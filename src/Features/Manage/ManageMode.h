#pragma once

#include <QString>
#include <QtGlobal>

// What the detail pane of a management page shows: nothing chosen, the
// editor of a new record, or one record's editor (edit, copy or prompt).
// The identity names the editor instance: two modes with the same identity
// share one editor, any other change builds a fresh one.
struct ManageMode
{
    enum class Kind { None, New, Edit, Copy, Prompt };

    Kind kind = Kind::None;
    qint64 id = 0;

    static ManageMode none() { return {}; }
    static ManageMode fresh() { return {Kind::New, 0}; }
    static ManageMode edit(qint64 id) { return {Kind::Edit, id}; }
    static ManageMode copy(qint64 id) { return {Kind::Copy, id}; }
    static ManageMode prompt(qint64 id) { return {Kind::Prompt, id}; }

    bool isNone() const { return kind == Kind::None; }
    bool is(Kind k, qint64 recordId) const { return kind == k && id == recordId; }
    // "e42", "c42", "p42", "new"; empty for none.
    QString identity() const;

    bool operator==(const ManageMode &other) const
    {
        return kind == other.kind && (kind == Kind::None || kind == Kind::New || id == other.id);
    }
    bool operator!=(const ManageMode &other) const { return !(*this == other); }
};
