// WITHIN GROUP (ORDER BY ..) of an ordered aggregate (LISTAGG).
#include "../FrontEndError.h"
#include "Internal.h"

namespace ociemu::sql::parse {

std::unique_ptr<tree::Window> ParseWithinGroup(Cursor& c) {
    c.Take(); // WITHIN
    c.Take(); // GROUP
    c.ExpectOperator("(", kOraMissingLeftParen);
    c.ExpectWord("ORDER", kOraMissingKeyword);
    c.ExpectWord("BY", kOraMissingKeyword);
    auto order = std::make_unique<tree::Window>();
    order->orderBy = ParseOrderByList(c);
    c.ExpectOperator(")", kOraMissingRightParen);
    return order;
}

} // namespace ociemu::sql::parse
