#include "Listagg.h"

#include "../functions/ListaggAggregate.h"
#include "../tree/Query.h"
#include "Emitter.h"

namespace ociemu::sql::emit {

std::string ListaggText(const tree::Call& call) {
    std::string text = std::string(functions::kListaggFunction) + "(" + EmitExpression(*call.arguments[0]) +
                       ", " +
                       (call.arguments.size() > 1 ? EmitExpression(*call.arguments[1]) : std::string("NULL"));
    for (const tree::OrderItem& item : call.withinGroup->orderBy) {
        const int flags = (item.descending ? functions::kListaggDescending : 0) |
                          (item.nullsFirst() ? functions::kListaggNullsFirst : 0);
        text += ", " + EmitExpression(*item.expression) + ", " + std::to_string(flags);
    }
    return text + ")";
}

} // namespace ociemu::sql::emit
