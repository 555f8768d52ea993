#pragma once

// Per-section window chrome of the main window. On Linux the window keeps
// its normal decorations either way; the answer only tells a screen whether
// it is laid out as an immersive one (its own title row, no separate
// toolbar) or not.
namespace SectionChrome {

// By the section's position in Section's order (0 = messages): every
// section is immersive except aiChannels (8) and publish (9); positions
// outside 0...14 are not.
constexpr bool immersive(int sectionPosition)
{
    return sectionPosition >= 0 && sectionPosition <= 14 && ((0x7CFF >> sectionPosition) & 1) != 0;
}

} // namespace SectionChrome
