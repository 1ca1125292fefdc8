#include "Window.h"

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

std::string FrameText(const tree::WindowFrame& frame) {
    return std::string(frame.range ? "RANGE" : "ROWS") + " BETWEEN " + BoundText(frame.start) + " AND " +
           BoundText(frame.end);
}

} // namespace ociemu::sql::emit
