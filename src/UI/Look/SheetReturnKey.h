#pragma once

#include <functional>

class QWidget;

// Return and Enter as a sheet's default button ("完成"): pressed anywhere in
// the sheet that does not take the key itself, they run the sheet's action;
// pressed in a text field (a line, a text box, a number box or an editable
// list) they never do, so finishing a note with Return never closes the
// sheet and loses it. A child that claims Return for itself (a tile that
// opens a preview) keeps it.
namespace SheetReturnKey {

// Whether Return with `focus` holding the keyboard belongs to a text field.
bool inTextField(const QWidget *focus);
// Return and Enter anywhere in `sheet` run `done`, ahead of the control
// with the focus, unless that control is a text field or claims the key
// itself (a shortcut override).
void install(QWidget *sheet, std::function<void()> done);

} // namespace SheetReturnKey
