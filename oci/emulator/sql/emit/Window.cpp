#include "Window.h"

#include "../functions/FunctionCatalog.h"
#include "../tree/Query.h"
#include "Emitter.h"

namespace ociemu::sql::emit {

bool RangeOverDays(const tree::Window& window) {
    if (!window.frame || !window.frame->range || window.orderBy.size() != 1)
        return false;
    const bool offsets = window.frame->start.offset || (window.frame->end && window.frame->end->offset);
    return offsets && window.orderBy[0].expression->type.is(OracleColumnType::Kind::Date);
}

std::string DayOrder(const tree::OrderItem& item) {
    return std::string(functions::helpers::kDateDifference) + "(" + EmitExpression(*item.expression) +
           ", '2000-01-01 00:00:00')" + (item.descending ? " DESC" : "") +
           (item.nullsFirst() ? " NULLS FIRST" : " NULLS LAST");
}

} // namespace ociemu::sql::emit
