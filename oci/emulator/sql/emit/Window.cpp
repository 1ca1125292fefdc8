#include "Window.h"

#include "../functions/FunctionCatalog.h"
#include "../tree/Query.h"
#include "Emitter.h"

namespace ociemu::sql::emit {
namespace {

using Kind = tree::FrameBound::Kind;

std::string BoundText(const tree::FrameBound& bound) {
    switch (bound.kind) {
    case Kind::UnboundedPreceding:
        return "UNBOUNDED PRECEDING";
    case Kind::Preceding:
        return EmitExpression(*bound.offset) + " PRECEDING";
    case Kind::CurrentRow:
        return "CURRENT ROW";
    case Kind::Following:
        return EmitExpression(*bound.offset) + " FOLLOWING";
    case Kind::UnboundedFollowing:
        return "UNBOUNDED FOLLOWING";
    }
    return "CURRENT ROW";
}

} // namespace

bool RangeOverDays(const tree::Window& window) {
    return window.frame && window.frame->range && (window.frame->start.offset || window.frame->end.offset) &&
           window.orderBy.size() == 1 && window.orderBy[0].expression->type.is(OracleColumnType::Kind::Date);
}

std::string DayOrder(const tree::OrderItem& item) {
    return std::string(functions::helpers::kDateDifference) + "(" + EmitExpression(*item.expression) +
           ", '2000-01-01 00:00:00')" + (item.descending ? " DESC" : "") +
           (item.nullsFirst() ? " NULLS FIRST" : " NULLS LAST");
}

std::string FrameText(const tree::WindowFrame& frame) {
    return std::string(frame.range ? "RANGE" : "ROWS") + " BETWEEN " + BoundText(frame.start) + " AND " +
           BoundText(frame.end);
}

} // namespace ociemu::sql::emit
