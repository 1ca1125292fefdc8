// Sequence options in any order, as Oracle takes them, and the savepoint statements.
#include "Sequence.h"

#include "../FrontEndError.h"
#include "Internal.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace ociemu::sql::parse {
namespace {

constexpr int kOraInvalidSequenceName = 2277;
constexpr int kOraSequenceParameterNotInteger = 4001;
constexpr int kOraCacheTooSmall = 4010;

// [+|-] integer. A fraction is ORA-04001; a value beyond 64 bits is not kept by the emulator.
std::int64_t TakeInteger(Cursor& cursor, const char* parameter) {
    bool negative = false;
    if (cursor.IsOperator("-") || cursor.IsOperator("+")) {
        negative = cursor.IsOperator("-");
        cursor.Take();
    }
    if (!cursor.Is(sqllexer::TokenKind::Number))
        cursor.Fail(kOraMissingExpression);
    const std::string text(cursor.Raw());
    cursor.Take();
    if (text.find_first_not_of("0123456789") != std::string::npos)
        Raise(kOraSequenceParameterNotInteger,
              std::string("sequence parameter ") + parameter + " must be an integer");
    errno = 0;
    const unsigned long long magnitude = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || magnitude > static_cast<unsigned long long>(INT64_MAX))
        Raise(kOraUnimplemented);
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

// One option at the cursor into `options`; false when the cursor is at none.
bool ParseOption(Cursor& cursor, tree::SequenceOptions& options) {
    if (cursor.IsWord("INCREMENT") && cursor.IsWord("BY", 1)) {
        cursor.Take();
        cursor.Take();
        options.increment = TakeInteger(cursor, "INCREMENT");
    } else if (cursor.IsWord("START") && cursor.IsWord("WITH", 1)) {
        cursor.Take();
        cursor.Take();
        options.startWith = TakeInteger(cursor, "START WITH");
    } else if (cursor.AcceptWord("MAXVALUE")) {
        options.maxValue = TakeInteger(cursor, "MAXVALUE");
        options.noMaxValue = false;
    } else if (cursor.AcceptWord("NOMAXVALUE")) {
        options.maxValue.reset();
        options.noMaxValue = true;
    } else if (cursor.AcceptWord("MINVALUE")) {
        options.minValue = TakeInteger(cursor, "MINVALUE");
        options.noMinValue = false;
    } else if (cursor.AcceptWord("NOMINVALUE")) {
        options.minValue.reset();
        options.noMinValue = true;
    } else if (cursor.AcceptWord("CYCLE")) {
        options.cycle = true;
    } else if (cursor.AcceptWord("NOCYCLE")) {
        options.cycle = false;
    } else if (cursor.AcceptWord("CACHE")) {
        options.cache = TakeInteger(cursor, "CACHE");
        if (*options.cache <= 1)
            Raise(kOraCacheTooSmall); // NOCACHE is the way to keep none
    } else if (cursor.AcceptWord("NOCACHE")) {
        options.cache = 0;
    } else if (cursor.AcceptWord("ORDER")) {
        options.order = true;
    } else if (cursor.AcceptWord("NOORDER")) {
        options.order = false;
    } else if (cursor.IsWord("KEEP") || cursor.IsWord("NOKEEP") || cursor.IsWord("SCALE") ||
               cursor.IsWord("NOSCALE") || cursor.IsWord("SESSION") || cursor.IsWord("GLOBAL") ||
               cursor.IsWord("SHARD") || cursor.IsWord("NOSHARD") || cursor.IsWord("RESTART")) {
        Raise(kOraUnimplemented);
    } else {
        return false;
    }
    options.any = true;
    return true;
}

tree::SequenceOptions ParseOptionList(Cursor& cursor) {
    tree::SequenceOptions options;
    while (ParseOption(cursor, options)) {
    }
    return options;
}

tree::SequenceOptions ParseOptions(Cursor& cursor) {
    tree::SequenceOptions options;
    while (ParseOption(cursor, options)) {
    }
    cursor.ExpectEnd(kOraNotProperlyEnded);
    return options;
}

tree::ObjectName ParseSequenceName(Cursor& cursor) {
    return ParseObjectName(cursor, kOraInvalidSequenceName);
}

} // namespace

std::unique_ptr<tree::DdlStatement> ParseCreateSequence(Cursor& cursor) {
    auto create = std::make_unique<tree::CreateSequence>();
    create->sequence = ParseSequenceName(cursor);
    create->options = ParseOptions(cursor);
    return create;
}

std::unique_ptr<tree::DdlStatement> ParseAlterSequence(Cursor& cursor) {
    auto alter = std::make_unique<tree::AlterSequence>();
    alter->sequence = ParseSequenceName(cursor);
    alter->options = ParseOptions(cursor);
    return alter;
}

std::unique_ptr<tree::DdlStatement> ParseDropSequence(Cursor& cursor) {
    auto drop = std::make_unique<tree::DropObject>(tree::DdlKind::DropSequence);
    drop->name = ParseSequenceName(cursor);
    cursor.ExpectEnd(kOraNotProperlyEnded);
    return drop;
}

std::shared_ptr<tree::IdentityClause> ParseIdentityClause(Cursor& cursor) {
    cursor.ExpectWord("GENERATED", kOraMissingKeyword);
    auto identity = std::make_shared<tree::IdentityClause>();
    if (cursor.IsWord("BY") && cursor.IsWord("DEFAULT", 1)) {
        cursor.Take();
        cursor.Take();
        identity->always = false;
        if (cursor.IsWord("ON") && cursor.IsWord("NULL", 1)) {
            cursor.Take();
            cursor.Take();
            identity->onNull = true;
        }
    } else {
        cursor.AcceptWord("ALWAYS");
    }
    cursor.ExpectWord("AS", kOraMissingKeyword);
    cursor.ExpectWord("IDENTITY", kOraMissingKeyword);
    if (cursor.AcceptOperator("(")) {
        identity->options = ParseOptionList(cursor);
        cursor.ExpectOperator(")", kOraMissingRightParen);
    }
    return identity;
}

std::unique_ptr<tree::DdlStatement> ParseSavepoint(Cursor& cursor) {
    auto savepoint = std::make_unique<tree::SavepointStatement>(false);
    savepoint->name = cursor.TakeIdentifier(kOraMissingExpression);
    cursor.ExpectEnd(kOraNotProperlyEnded);
    return savepoint;
}

std::unique_ptr<tree::DdlStatement> ParseRollbackTo(Cursor& cursor) {
    auto rollback = std::make_unique<tree::SavepointStatement>(true);
    cursor.AcceptWord("SAVEPOINT");
    rollback->name = cursor.TakeIdentifier(kOraMissingExpression);
    cursor.ExpectEnd(kOraNotProperlyEnded);
    return rollback;
}

} // namespace ociemu::sql::parse
