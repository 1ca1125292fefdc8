// Emission of a window's windowing clause (SQLite has Oracle's ROWS and RANGE frames).
#pragma once

#include "../tree/Window.h"

#include <string>

namespace ociemu::sql::emit {

std::string FrameText(const tree::WindowFrame& frame);

} // namespace ociemu::sql::emit
