#pragma once

#include <QSizePolicy>
#include <QWidget>

#include <algorithm>

// How wide a field of the kit is: the width its page asks for wherever there
// is room, shrinking with a narrow window down to kNarrowest (a field that
// narrow still shows a few words), so a form fits its page instead of
// scrolling sideways. A field asked to be narrower than that keeps its width.
namespace FormFieldWidth {

inline constexpr int kNarrowest = 160;

// The least width of a field that would be `preferred` wide.
inline int minimum(int preferred)
{
    return std::min(preferred, kNarrowest);
}

// Lets `field` shrink from its size hint down to its minimum size hint.
inline void shrinkable(QWidget *field, QSizePolicy::Policy vertical = QSizePolicy::Fixed)
{
    field->setSizePolicy(QSizePolicy::Maximum, vertical);
}

} // namespace FormFieldWidth
