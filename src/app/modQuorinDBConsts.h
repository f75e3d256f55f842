// Which staff member this computer belongs to: the computer's MAC address and its row in the
// in-house table user_mac; and the escaping of typed text for the login statement.
#pragma once

#include "platform/ServerWait.h"

#include <QString>
#include <functional>
#include <optional>

namespace db {
class cMySQL;
}

namespace app {

// Connects to the in-house database (host from GetInhouseDbHost, its fixed account, port 3306);
// a failure is reported by the connect call itself.
bool ConnectInhouseDb(db::cMySQL& conn);

// This computer's MAC address as 12 hexadecimal digits (separators removed), or empty text.
// The first network interface, in the system's order, that has an IP address and a hardware
// address; loopback has none.
QString GetMyMacAddress();

// Test hook: the raw hardware address the adapter query reports (as the system writes it, with
// separators), or nothing for "no adapter". An empty function goes back to the real adapters.
void SetMacAddressSource(std::function<std::optional<QString>()> source);

// The user_id registered (and not blocked) for this computer, or empty text; outcome, when given,
// says whether the user gave up waiting for the server (the empty text is then no refusal).
QString GetAllowMyPC(platform::WaitOutcome* outcome = nullptr);

// Makes text safe inside a single-quoted MySQL literal: cut at the first NUL, then every "'"
// doubled, then every "\" doubled.
QString EscapeSqlText(const QString& text);

}  // namespace app
