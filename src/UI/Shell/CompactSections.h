#pragma once

#include "UI/Pages/Section.h"

class ChatStore;
class QWidget;

// The sections with a list and a detail, each in a CompactHost: its two-pane
// screen while the window leaves room for both, its single column (the list,
// a record's page pushed on a stack with its back button) when it does not.
// Both layouts of a section work on one list: the screen's own view model
// (cards, materials, agents) or its very list, lent to the single column
// (orders, card keys, items), so the query, the scroll offset and the chosen
// record are the same in both.
class CompactSections
{
public:
    // The section's host; null for a section without a list and a detail.
    static QWidget *make(Section section, ChatStore *store);
};
