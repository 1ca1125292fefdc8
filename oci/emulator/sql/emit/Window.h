// Emission of a window's windowing clause (SQLite has Oracle's ROWS and RANGE frames).
#pragma once

#include "../tree/Window.h"

#include <string>

namespace ociemu::sql::emit {

std::string FrameText(const tree::WindowFrame& frame);

// RANGE with offsets over a DATE sort key counts days: SQLite's RANGE needs a number, so the key
// is sorted as its distance in days from a fixed day (DayOrder: the ORDER BY text of that key).
bool RangeOverDays(const tree::Window& window);
std::string DayOrder(const tree::OrderItem& item);

} // namespace ociemu::sql::emit
