// Out-of-line special members of the nodes that hold a query (Query is incomplete where
// the expression nodes are declared) or a definition statement.
#include "Ddl.h"
#include "Statement.h"

namespace ociemu::sql::tree {

Window::Window() = default;
Window::~Window() = default;
Window::Window(Window&&) noexcept = default;

Subquery::Subquery() : Expression(ExpressionKind::Subquery) {}
Subquery::~Subquery() = default;
Exists::Exists() : Expression(ExpressionKind::Exists) {}
Exists::~Exists() = default;
In::In() : Expression(ExpressionKind::In) {}
In::~In() = default;

Merge::Merge() = default;
Merge::~Merge() = default;

FromItem::FromItem() = default;
FromItem::~FromItem() = default;
QueryTerm::QueryTerm() = default;
QueryTerm::~QueryTerm() = default;

Statement::Statement() = default;
Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

} // namespace ociemu::sql::tree
