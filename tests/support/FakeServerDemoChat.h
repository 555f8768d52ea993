#pragma once

class FakeServer;

// The chat side of the demo data set: three seller accounts with their
// conversations and messages, quick phrases and quick images, the buyer's
// blacklist and reply-block states, orders and card-key states per buyer.
// The routes keep their state for the life of the server, so sending,
// recalling, reading and blacklisting show up in the next answers.
void installChatDemoData(FakeServer &server);

// The shop side: the order list and order actions, order trend and
// statistics, marketplace items, agents, tool servers and AI channels.
void installShopDemoData(FakeServer &server);
