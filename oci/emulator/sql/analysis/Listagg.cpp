#include "Listagg.h"

#include "../FrontEndError.h"
#include "TypeRules.h"

namespace ociemu::sql::analysis {

constexpr int kListaggBytes = 4000;

void TypeListagg(tree::Call& call) {
    if (call.name.stored != "LISTAGG" || call.name.quoted || call.over || call.distinct)
        Raise(kOraUnimplemented);
    if (!call.withinGroup)
        throw FrontEndError(OracleError(kOraMissingKeywordNamed, {"WITHIN"}));
    if (call.star || call.arguments.empty() || call.arguments.size() > 2)
        Raise(kOraInvalidArgumentCount);
    call.type = Varchar2Type(kListaggBytes);
    for (tree::ExpressionPtr& argument : call.arguments) {
        RefuseLob(argument->type);
        argument->conversion =
            argument->type.IsNumeric() ? Conversion::NumberToText : ToColumnType(call.type, argument->type);
    }
}

} // namespace ociemu::sql::analysis
