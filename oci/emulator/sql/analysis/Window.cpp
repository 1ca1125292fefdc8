#include "Window.h"

#include "../FrontEndError.h"
#include "../tree/Query.h"
#include "../tree/Window.h"
#include "TypeRules.h"

#include <string_view>

namespace ociemu::sql::analysis {
namespace {

using namespace tree;
using Kind = OracleColumnType::Kind;

struct AnalyticFunction {
    std::string_view name;
    std::string_view sqliteName;
    std::size_t minArguments, maxArguments;
    bool numberResult; // NUMBER; otherwise the type of the first argument
    bool needsOrder;   // the window must have an ORDER BY
    bool takesFrame;   // a windowing clause is allowed
};

constexpr AnalyticFunction kFunctions[] = {
    {"ROW_NUMBER", "row_number", 0, 0, true, true, false},
    {"RANK", "rank", 0, 0, true, true, false},
    {"DENSE_RANK", "dense_rank", 0, 0, true, true, false},
    {"CUME_DIST", "cume_dist", 0, 0, true, true, false},
    {"PERCENT_RANK", "percent_rank", 0, 0, true, true, false},
    {"NTILE", "ntile", 1, 1, true, true, false},
    {"LAG", "lag", 1, 3, false, true, false},
    {"LEAD", "lead", 1, 3, false, true, false},
    {"FIRST_VALUE", "first_value", 1, 1, false, false, true},
    {"LAST_VALUE", "last_value", 1, 1, false, false, true},
};

const AnalyticFunction* Find(const std::string& name) {
    for (const AnalyticFunction& f : kFunctions)
        if (f.name == name)
            return &f;
    return nullptr;
}

bool IsAnalyticCall(const Expression& e) {
    return e.kind == ExpressionKind::Call && As<Call>(e).over != nullptr;
}

} // namespace

bool IsAnalyticFunction(const std::string& name) {
    return Find(name) != nullptr;
}

void TypeAnalyticCall(Call& call) {
    const AnalyticFunction& f = *Find(call.name.stored);
    if (!call.over)
        Raise(kOraMissingWindow);
    if (call.star || call.distinct || call.arguments.size() < f.minArguments ||
        call.arguments.size() > f.maxArguments)
        Raise(kOraInvalidArgumentCount);
    if (f.needsOrder && call.over->orderBy.empty())
        Raise(kOraMissingWindowOrder);
    if (call.over->frame && !f.takesFrame)
        Raise(kOraMissingRightParen);
    call.sqliteName = std::string(f.sqliteName);
    if (f.numberResult) {
        call.type = ExpressionType::Of(Kind::Number);
        for (ExpressionPtr& argument : call.arguments) // NTILE(n)
            argument->conversion = ToNumber(argument->type);
        return;
    }
    call.type = call.arguments[0]->type;
    if (call.type.cls == ExpressionType::Class::Null)
        call.type = Varchar2Type(1);
    if (call.arguments.size() >= 2) // LAG/LEAD's offset
        call.arguments[1]->conversion = ToNumber(call.arguments[1]->type);
    if (call.arguments.size() == 3) // and default, of the value's type
        call.arguments[2]->conversion = ToColumnType(call.type, call.arguments[2]->type);
}

void CheckWindow(const Call& call) {
    const Window& window = *call.over;
    if (call.distinct && !window.orderBy.empty())
        Raise(kOraOrderByNotAllowed);
    if (call.distinct) // SQLite's window functions take no DISTINCT
        Raise(kOraUnimplemented);
    for (const ExpressionPtr& e : window.partitionBy)
        if (IsAnalyticCall(*e))
            Raise(kOraWindowFunctionNotAllowed);
    for (const OrderItem& item : window.orderBy)
        if (IsAnalyticCall(*item.expression))
            Raise(kOraWindowFunctionNotAllowed);
    if (!window.frame || !window.frame->range)
        return;
    const bool offsets = window.frame->start.offset || window.frame->end.offset;
    // RANGE with offsets counts by the value of one sort key: a number, or a DATE in days.
    if (offsets && window.orderBy.size() != 1)
        Raise(kOraInvalidWindowGroup);
    const ExpressionType& key = window.orderBy[0].expression->type;
    if (offsets && !key.IsNumeric() && !key.is(Kind::Date))
        Raise(kOraUnimplemented);
}

} // namespace ociemu::sql::analysis
