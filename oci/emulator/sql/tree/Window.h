// The windowing clause of an analytic call: ROWS | RANGE, then one bound (up to the current row)
// or BETWEEN two.
#pragma once

#include "Expression.h"

namespace ociemu::sql::tree {

struct FrameBound {
    enum class Kind { UnboundedPreceding, Preceding, CurrentRow, Following, UnboundedFollowing };
    Kind kind = Kind::CurrentRow;
    ExpressionPtr offset; // Preceding, Following: n PRECEDING
};

struct WindowFrame {
    bool range = false; // RANGE: bounds by value; ROWS: by rows
    FrameBound start, end;
};

} // namespace ociemu::sql::tree
