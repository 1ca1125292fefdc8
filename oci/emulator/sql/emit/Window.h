// RANGE with offsets over a DATE sort key counts days: SQLite's RANGE needs a number, so the key
// is sorted as its distance in days from a fixed day.
#pragma once

#include "../tree/Expression.h"

#include <string>

namespace ociemu::sql::emit {

bool RangeOverDays(const tree::Window& window);
// The window's ORDER BY text for that key.
std::string DayOrder(const tree::OrderItem& item);

} // namespace ociemu::sql::emit
