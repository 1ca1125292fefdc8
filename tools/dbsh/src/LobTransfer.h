// LobTransfer: the \blob and \clob commands, which copy between a file and the LOB column of
// exactly one row:
//
//   \blob put FILE TABLE COLUMN [WHERE] CONDITION     file -> column
//   \blob get FILE TABLE COLUMN [WHERE] CONDITION     column -> file
//   (\clob alike; its files are UTF-8 text)
//
// A put writes through the locator that "UPDATE ... SET COLUMN = EMPTY_BLOB() ... RETURNING
// COLUMN INTO :1" hands back. With auto-commit on it runs in a transaction of its own that it
// commits; with auto-commit off it becomes part of the user's open transaction.
#pragma once

#include <string>

namespace dbsh {

class Session;

enum class LobKind { Blob, Clob };

// arguments: the words after "\blob" or "\clob". Failures are reported through the session.
void RunLobCommand(Session& session, LobKind kind, const std::string& arguments);

} // namespace dbsh
