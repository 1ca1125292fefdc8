// The windowing clause of an analytic call: ROWS | RANGE { BETWEEN bound AND bound | bound }.
// A single bound starts the window and the current row ends it.
#include "../FrontEndError.h"
#include "Internal.h"

namespace ociemu::sql::parse {
namespace {

using namespace tree;
using Kind = FrameBound::Kind;

FrameBound Bound(Cursor& c) {
    FrameBound bound;
    if (c.AcceptWord("UNBOUNDED")) {
        if (c.AcceptWord("PRECEDING"))
            bound.kind = Kind::UnboundedPreceding;
        else if (c.AcceptWord("FOLLOWING"))
            bound.kind = Kind::UnboundedFollowing;
        else
            c.Fail(kOraMissingKeyword);
        return bound;
    }
    if (c.AcceptWord("CURRENT")) {
        c.ExpectWord("ROW", kOraMissingKeyword);
        bound.kind = Kind::CurrentRow;
        return bound;
    }
    bound.offset = ParseExpression(c);
    if (c.AcceptWord("PRECEDING"))
        bound.kind = Kind::Preceding;
    else if (c.AcceptWord("FOLLOWING"))
        bound.kind = Kind::Following;
    else
        c.Fail(kOraMissingKeyword);
    return bound;
}

} // namespace

std::unique_ptr<WindowFrame> ParseWindowFrame(Cursor& c) {
    auto frame = std::make_unique<WindowFrame>();
    frame->range = c.IsWord("RANGE");
    c.Take(); // ROWS | RANGE
    const std::size_t at = c.Position();
    if (c.AcceptWord("BETWEEN")) {
        frame->start = Bound(c);
        c.ExpectWord("AND", kOraMissingKeyword);
        frame->end = Bound(c);
        if (frame->start.kind == Kind::UnboundedFollowing || frame->end.kind == Kind::UnboundedPreceding)
            c.Fail(kOraMissingKeyword);
        return frame;
    }
    frame->start = Bound(c);
    if (frame->start.kind == Kind::Following || frame->start.kind == Kind::UnboundedFollowing) {
        c.Rewind(at);
        c.Fail(kOraMissingKeyword);
    }
    frame->end.kind = Kind::CurrentRow;
    return frame;
}

} // namespace ociemu::sql::parse
