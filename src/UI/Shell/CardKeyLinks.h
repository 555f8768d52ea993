#pragma once

// Hands the card-key screens to the areas that show them without depending
// on the card-key area: the order pane's "卡密管理" tab and the buyer's
// orders sheet in card mode (with the key detail), and the chat's "发新卡密"
// sheet and card-key manager. Called once at start-up (tests call it too).
namespace CardKeyLinks {

void install();

} // namespace CardKeyLinks
