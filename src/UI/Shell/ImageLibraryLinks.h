#pragma once

// Hands the image library's sheets to the screens that offer them without
// depending on the image library: every product-image editor's "图片库" tile
// (unless its page set a picker of its own) opens the image picker, and the
// material list's "分类" opens the material categories manager. Called once
// at start-up (tests call it too).
namespace ImageLibraryLinks {

inline constexpr char kPickerTitle[] = "从图片库选择图片";

void install();

} // namespace ImageLibraryLinks
