#include "Queries.h"

#include "TypeSyntax.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ociemu::sql {
namespace {

enum class Role { Top, Subquery };

struct FromItem {
    std::string qualifier; // how the item's rowid is reached
    std::string tableName; // stored name, for plain tables
    bool plainTable = false;
};

struct FromClause {
    std::string text;
    std::vector<FromItem> items;
    bool outerJoin = false;
    bool nested = false;
};

constexpr std::string_view kAggregates[] = {"AVG", "COUNT",  "LISTAGG", "MAX",     "MEDIAN",
                                            "MIN", "STDDEV", "SUM",     "VARIANCE"};

bool IsAggregateName(std::string_view word) {
    return std::find(std::begin(kAggregates), std::end(kAggregates), word) != std::end(kAggregates);
}

bool HasAggregate(const Statement& s, int begin, int end) {
    for (int i = begin; i < end;) {
        if (s.IsOperatorAt(i, "(") && IsQueryGroup(s, i)) {
            i = s.Partner(i) + 1;
            continue;
        }
        if (s.at(i).kind == TokenKind::Word && IsAggregateName(s.at(i).text) && s.IsOperatorAt(i + 1, "(") &&
            !s.IsOperatorAt(i - 1, "."))
            return true;
        ++i;
    }
    return false;
}

// Ranges between the top-level commas of [begin, end).
std::vector<std::pair<int, int>> SplitAtCommas(const Statement& s, int begin, int end) {
    std::vector<std::pair<int, int>> items;
    int start = begin;
    for (int i = begin; i < end; i = s.NextUnit(i)) {
        if (s.IsOperatorAt(i, ",")) {
            items.emplace_back(start, i);
            start = i + 1;
        }
    }
    items.emplace_back(start, end);
    return items;
}

bool IsJoinWord(const Token& t) {
    return IsWord(t, "INNER") || IsWord(t, "LEFT") || IsWord(t, "RIGHT") || IsWord(t, "FULL") ||
           IsWord(t, "OUTER") || IsWord(t, "CROSS") || IsWord(t, "NATURAL") || IsWord(t, "JOIN");
}

// A row count as SQLite's LIMIT takes it; counts beyond 64 bits (ROWNUM <= 1E30) mean no limit.
std::string FormatCount(double value) {
    if (!(value > 0))
        return "0";
    if (value >= 9.0e18)
        return std::to_string(std::numeric_limits<long long>::max());
    return std::to_string(static_cast<long long>(value));
}

// Oracle types an expression from the expression, never from its values. These give the
// declared type of a select-list expression where it can be told without the tables'
// column types: "NUMBER", "DATE", "CHAR(n BYTE)" for a string literal, "" when unknown (a
// column, text of unknown length).
std::string ExpressionType(const Statement& s, int begin, int end);

const std::string kNumber = "NUMBER";
const std::string kDate = "DATE";

bool IsNumberFunction(std::string_view name) {
    static constexpr std::string_view names[] = {
        "ABS",   "AVG",    "BITAND", "CEIL",      "COUNT",  "EXP",      "EXTRACT",      "FLOOR",
        "INSTR", "LENGTH", "LN",     "LOG",       "MEDIAN", "MOD",      "POWER",        "REMAINDER",
        "SIGN",  "SQRT",   "STDDEV", "TO_NUMBER", "SUM",    "VARIANCE", "OCIEMU$DIVIDE"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Only NUMBER and DATE carry over to a function's result: text results have other lengths.
std::string CarriedType(const std::string& type) {
    return type == kNumber || type == kDate ? type : std::string();
}

std::string CallType(const Statement& s, int nameAt, int close) {
    const std::string& name = s.at(nameAt).text;
    const std::vector<std::pair<int, int>> args = SplitAtCommas(s, nameAt + 2, close);
    auto argType = [&](size_t k) {
        return k < args.size() ? CarriedType(ExpressionType(s, args[k].first, args[k].second))
                               : std::string();
    };
    if (IsNumberFunction(name))
        return kNumber;
    if (name == "TO_DATE" || name == "ADD_MONTHS" || name == "LAST_DAY")
        return kDate;
    if (name == "MIN" || name == "MAX" || name == "NVL" || name == "COALESCE" || name == "GREATEST" ||
        name == "LEAST")
        return argType(0);
    if (name == "NVL2")
        return argType(1);
    if (name == "DECODE")
        return argType(2);
    if (name == "ROUND" || name == "TRUNC") {
        // ROUND(d, 'MM') is a date, ROUND(x, 2) a number.
        std::string type = argType(0);
        if (type.empty() && args.size() == 2 && args[1].second - args[1].first == 1 &&
            s.at(args[1].first).kind == TokenKind::Number)
            type = kNumber;
        return type;
    }
    if (name == "CAST") {
        int as = -1;
        for (int k = nameAt + 2; k < close; k = s.NextUnit(k))
            if (s.IsWordAt(k, "AS"))
                as = k;
        if (as > 0) {
            int k = as + 1;
            try {
                OracleColumnType castType = ReadOracleType(s, k, close);
                if (k == close)
                    return DeclaredTypeText(castType);
            } catch (const TranslationError&) {
            }
        }
    }
    return std::string();
}

// CASE ... THEN r ... END: the type of its first result.
std::string CaseType(const Statement& s, int caseAt, int endAt) {
    for (int k = caseAt + 1; k < endAt; k = s.NextUnit(k)) {
        if (!s.IsWordAt(k, "THEN"))
            continue;
        int stop = k + 1;
        while (stop < endAt && !s.IsWordAt(stop, "WHEN") && !s.IsWordAt(stop, "ELSE"))
            stop = s.NextUnit(stop);
        return CarriedType(ExpressionType(s, k + 1, stop));
    }
    return std::string();
}

// The type of one operand: a literal, a call, a bracketed expression or CASE.
std::string OperandType(const Statement& s, int begin, int end) {
    const Token& t = s.at(begin);
    const int next = s.NextUnit(begin);
    if (t.kind == TokenKind::String && next == end) {
        if (t.text.empty())
            return std::string(); // '' is NULL
        OracleColumnType literal;
        literal.kind = OracleColumnType::Kind::Char;
        literal.length = static_cast<int>(t.text.size());
        return DeclaredTypeText(literal);
    }
    if (t.kind == TokenKind::Number && next == end)
        return kNumber;
    if (IsWord(t, "DATE") && end == begin + 2 && s.at(begin + 1).kind == TokenKind::String)
        return kDate;
    if (t.kind == TokenKind::Word && next == end && !s.IsOperatorAt(begin + 1, "(") &&
        (t.text == "SYSDATE" || t.text == "CURRENT_DATE"))
        return kDate;
    if (t.kind == TokenKind::Word && s.IsOperatorAt(begin + 1, "(") && s.Partner(begin + 1) == end - 1)
        return CallType(s, begin, end - 1);
    if (IsWord(t, "CASE") && next == end)
        return CaseType(s, begin, s.Partner(begin));
    if (IsOperator(t, "(") && next == end && !IsQueryGroup(s, begin))
        return ExpressionType(s, begin + 1, end - 1);
    return std::string();
}

std::string ExpressionType(const Statement& s, int begin, int end) {
    if (begin >= end)
        return std::string();
    // A sign before an operand makes a number of it (Oracle converts text to a number).
    if ((s.IsOperatorAt(begin, "-") || s.IsOperatorAt(begin, "+")) && begin + 1 < end) {
        const std::string operand = ExpressionType(s, begin + 1, end);
        return operand == kDate ? std::string() : kNumber;
    }
    bool arithmetic = false;
    std::vector<std::pair<int, int>> operands;
    int start = begin;
    for (int i = begin; i < end; i = s.NextUnit(i)) {
        if (s.IsOperatorAt(i, "||"))
            return std::string(); // text whose length is not known here
        if (i > start && (s.IsOperatorAt(i, "+") || s.IsOperatorAt(i, "-") || s.IsOperatorAt(i, "*") ||
                          s.IsOperatorAt(i, "/"))) {
            arithmetic = true;
            operands.emplace_back(start, i);
            start = i + 1;
        }
    }
    if (!arithmetic)
        return OperandType(s, begin, end);
    operands.emplace_back(start, end);
    // Date arithmetic gives dates or numbers by Oracle's rules, which the emulator does not follow.
    for (auto [b, e] : operands)
        if (ExpressionType(s, b, e) == kDate)
            return std::string();
    return kNumber;
}

// The end of a select-list item's expression: its alias (with or without AS) left aside.
int ExpressionEnd(const Statement& s, int begin, int end) {
    if (end - begin >= 2 && IsIdentifierToken(s.at(end - 1)) && !s.IsWordAt(end - 1, "END")) {
        const Token& before = s.at(end - 2);
        const bool endsOperand = before.kind != TokenKind::Operator || IsOperator(before, ")");
        if (IsWord(before, "AS"))
            return end - 2;
        if (endsOperand && s.NextUnit(end - 2) == end - 1)
            return end - 1;
    }
    return end;
}

// The declared type that describes a select-list item the SQLite engine cannot type itself.
std::string SelectItemType(const Statement& s, int begin, int end) {
    return ExpressionType(s, begin, ExpressionEnd(s, begin, end));
}

// MIN(c), MAX(c), NVL(c, ...), ROUND(c) ... of a plain column c have its type (as NUMBER or DATE),
// which the OCI layer looks up: a reference "=table<kColumnReferenceSeparator>column" for it;
// empty for anything else.
std::string ColumnReferenceType(const Statement& s, int begin, int end, const FromClause& from) {
    end = ExpressionEnd(s, begin, end);
    static constexpr std::string_view carrying[] = {"MIN",   "MAX",   "NVL",   "COALESCE", "GREATEST",
                                                    "LEAST", "ROUND", "TRUNC", "ABS",      "NVL2"};
    if (end - begin < 3 || s.at(begin).kind != TokenKind::Word || !s.IsOperatorAt(begin + 1, "(") ||
        s.Partner(begin + 1) != end - 1 ||
        std::find(std::begin(carrying), std::end(carrying), s.at(begin).text) == std::end(carrying))
        return std::string();
    const std::vector<std::pair<int, int>> args = SplitAtCommas(s, begin + 2, end - 1);
    const auto [a, b] = args[s.at(begin).text == "NVL2" && args.size() > 1 ? 1 : 0];
    std::string qualifier;
    int columnAt = a;
    if (b - a == 3 && IsIdentifierToken(s.at(a)) && s.IsOperatorAt(a + 1, ".")) {
        qualifier = RenderName(s.at(a));
        columnAt = a + 2;
    } else if (b - a != 1) {
        return std::string();
    }
    const Token& column = s.at(columnAt);
    const bool keyword =
        column.kind == TokenKind::Word &&
        (IsOracleReservedWord(column.text) || column.text == "SYSDATE" || column.text == "USER");
    if (!IsIdentifierToken(column) || keyword)
        return std::string();
    const FromItem* table = nullptr;
    for (const FromItem& item : from.items) {
        if (!item.plainTable || (!qualifier.empty() && item.qualifier != qualifier))
            continue;
        if (table != nullptr)
            return std::string(); // more than one table could hold the column
        table = &item;
    }
    if (table == nullptr)
        return std::string();
    return "=" + table->tableName + '\x1e' + StoredName(column);
}

class QueryTranslator {
public:
    QueryTranslator(const Statement& s, Role role, QueryInfo* info) : s_(s), role_(role), info_(info) {}

    std::string Query(int begin, int end) {
        SqlText out;
        int i = begin;
        if (s_.IsWordAt(i, "WITH"))
            i = With(i, end, out);
        struct Member {
            int begin, end;
            std::string setOperator;
        };
        std::vector<Member> members;
        int start = i;
        std::string pendingOperator;
        for (int k = i; k < end; k = s_.NextUnit(k)) {
            const Token& t = s_.at(k);
            if (IsWord(t, "UNION") || IsWord(t, "INTERSECT") || IsWord(t, "MINUS")) {
                members.push_back({start, k, pendingOperator});
                pendingOperator = t.text == "MINUS" ? "EXCEPT" : t.text;
                start = k + 1;
                if (t.text == "UNION" && s_.IsWordAt(k + 1, "ALL")) {
                    pendingOperator = "UNION ALL";
                    ++start;
                    ++k;
                }
            }
        }
        members.push_back({start, end, pendingOperator});
        if (members.size() == 1) {
            out.Append(SingleMember(start, end), s_.at(start).spaceBefore);
            return out.Take();
        }
        Member& last = members.back();
        int tail = last.end;
        for (int k = last.begin; k < last.end; k = s_.NextUnit(k)) {
            if (s_.IsWordAt(k, "ORDER") || s_.IsWordAt(k, "FOR") || s_.IsWordAt(k, "FETCH") ||
                s_.IsWordAt(k, "OFFSET")) {
                tail = k;
                break;
            }
        }
        last.end = tail;
        for (const Member& m : members) {
            if (m.begin >= m.end)
                Throw(kOraMissingExpression);
            if (!m.setOperator.empty())
                out.Append(m.setOperator);
            out.Append(CompoundMember(m.begin, m.end), !out.empty());
        }
        if (tail < end)
            out.Append(Tail(tail, end, true), true);
        return out.Take();
    }

private:
    int With(int i, int end, SqlText& out) {
        out.Append("WITH", s_.at(i).spaceBefore);
        ++i;
        while (true) {
            if (i >= end || !IsIdentifierToken(s_.at(i)))
                Throw(kOraMissingExpression);
            out.Append(RenderName(s_.at(i)), true);
            ++i;
            if (s_.IsOperatorAt(i, "(")) {
                ExpressionWriter writer(s_);
                out.Append("(" + writer.RangeText(i + 1, s_.Partner(i)) + ")", s_.at(i).spaceBefore);
                i = s_.Partner(i) + 1;
            }
            if (!s_.IsWordAt(i, "AS"))
                Throw(kOraMissingKeyword);
            out.Append("AS", true);
            ++i;
            if (!s_.IsOperatorAt(i, "(") || !IsQueryGroup(s_, i))
                Throw(kOraMissingLeftParen);
            out.Append("(" + TranslateSubquery(s_, i + 1, s_.Partner(i)) + ")", true);
            i = s_.Partner(i) + 1;
            if (!s_.IsOperatorAt(i, ","))
                break;
            out.Append(",", s_.at(i).spaceBefore);
            ++i;
        }
        if (i >= end)
            Throw(kOraMissingSelect);
        return i;
    }

    bool IsParenthesized(int begin, int end) const {
        return s_.IsOperatorAt(begin, "(") && s_.Partner(begin) == end - 1;
    }

    std::string SingleMember(int begin, int end) {
        if (s_.IsOperatorAt(begin, "(")) {
            const int close = s_.Partner(begin);
            if (close == end - 1)
                return QueryTranslator(s_, role_, info_).Query(begin + 1, close);
            return "SELECT * FROM (" + TranslateSubquery(s_, begin + 1, close) + ") " +
                   Tail(close + 1, end, true);
        }
        bool hasLimit = false;
        return Block(begin, end, false, info_, hasLimit);
    }

    std::string CompoundMember(int begin, int end) {
        if (IsParenthesized(begin, end))
            return "SELECT * FROM (" + TranslateSubquery(s_, begin + 1, end - 1) + ")";
        bool hasLimit = false;
        QueryInfo* info = info_ && info_->selectListTypes.empty() && !firstMemberDone_ ? info_ : nullptr;
        firstMemberDone_ = true;
        std::string text = Block(begin, end, true, info, hasLimit);
        return hasLimit ? "SELECT * FROM (" + text + ")" : text;
    }

    // ORDER BY, FETCH/OFFSET and FOR UPDATE after a set operation or a bracketed query.
    std::string Tail(int begin, int end, bool compound) {
        SqlText out;
        int i = begin;
        std::string limit, offset;
        while (i < end) {
            if (s_.IsWordAt(i, "ORDER") && s_.IsWordAt(i + 1, "BY")) {
                int next = NextTailClause(i + 2, end);
                out.Append("ORDER BY " + OrderByText(i + 2, next), !out.empty());
                i = next;
            } else if (s_.IsWordAt(i, "FOR") && s_.IsWordAt(i + 1, "UPDATE")) {
                if (compound)
                    Throw(kOraForUpdateNotAllowed);
                i = end;
            } else if (s_.IsWordAt(i, "OFFSET") || s_.IsWordAt(i, "FETCH")) {
                int next = NextTailClause(i + 1, end);
                RowLimit(i, next, limit, offset);
                i = next;
            } else {
                Throw(kOraNotProperlyEnded);
            }
        }
        AppendRowLimit(out, limit, offset);
        return out.Take();
    }

    int NextTailClause(int begin, int end) const {
        for (int k = begin; k < end; k = s_.NextUnit(k))
            if ((s_.IsWordAt(k, "ORDER") && s_.IsWordAt(k + 1, "BY")) ||
                (s_.IsWordAt(k, "FOR") && s_.IsWordAt(k + 1, "UPDATE")) || s_.IsWordAt(k, "OFFSET") ||
                s_.IsWordAt(k, "FETCH"))
                return k;
        return end;
    }

    // OFFSET n ROWS / FETCH FIRST n ROWS ONLY, taken after sorting as in Oracle.
    void RowLimit(int begin, int end, std::string& limit, std::string& offset) {
        ExpressionWriter writer(s_);
        int i = begin + 1;
        const bool isFetch = s_.IsWordAt(begin, "FETCH");
        if (isFetch) {
            if (!s_.IsWordAt(i, "FIRST") && !s_.IsWordAt(i, "NEXT"))
                Throw(kOraMissingKeyword);
            ++i;
        }
        int count = i;
        while (count < end && !s_.IsWordAt(count, "ROW") && !s_.IsWordAt(count, "ROWS") &&
               !s_.IsWordAt(count, "PERCENT"))
            count = s_.NextUnit(count);
        if (count >= end || s_.IsWordAt(count, "PERCENT"))
            Throw(count >= end ? kOraMissingKeyword : kOraUnimplemented);
        std::string value = count > i ? writer.RangeText(i, count) : std::string("1");
        int after = count + 1;
        if (isFetch) {
            if (!s_.IsWordAt(after, "ONLY"))
                Throw(s_.IsWordAt(after, "WITH") ? kOraUnimplemented : kOraMissingKeyword);
            ++after;
            limit = value;
        } else {
            offset = value;
        }
        if (after != end)
            Throw(kOraNotProperlyEnded);
    }

    static void AppendRowLimit(SqlText& out, const std::string& limit, const std::string& offset) {
        if (!limit.empty())
            out.Append("LIMIT " + limit, !out.empty());
        else if (!offset.empty())
            out.Append("LIMIT -1", !out.empty());
        if (!offset.empty())
            out.Append("OFFSET " + offset, true);
    }

    // Oracle groups by a number as by any constant; SQLite would take it as a column position.
    std::string GroupByText(int begin, int end) {
        ExpressionWriter writer(s_);
        std::string text;
        for (auto [b, e] : SplitAtCommas(s_, begin, end)) {
            if (b >= e)
                Throw(kOraMissingExpression);
            if (!text.empty())
                text += ", ";
            text += e == b + 1 && s_.at(b).kind == TokenKind::Number ? QuoteLiteral(s_.at(b).raw)
                                                                     : writer.RangeText(b, e);
        }
        return text;
    }

    std::string OrderByText(int begin, int end) {
        ExpressionWriter writer(s_);
        std::string text;
        for (auto [b, e] : SplitAtCommas(s_, begin, end)) {
            if (b >= e)
                Throw(kOraMissingExpression);
            if (!text.empty())
                text += ", ";
            text += writer.RangeText(b, e);
            // Oracle sorts NULLs as the largest values.
            const bool explicitNulls = e - b >= 2 && s_.IsWordAt(e - 2, "NULLS") &&
                                       (s_.IsWordAt(e - 1, "FIRST") || s_.IsWordAt(e - 1, "LAST"));
            if (!explicitNulls)
                text += s_.IsWordAt(e - 1, "DESC") ? " NULLS FIRST" : " NULLS LAST";
        }
        return text;
    }

    enum class ClauseKind { From, Where, GroupBy, Having, OrderBy, ForUpdate, Fetch, Offset };
    struct Clause {
        ClauseKind kind;
        int keyword;
        int begin;
        int end = 0;
    };

    std::vector<Clause> FindClauses(int begin, int end) const {
        std::vector<Clause> clauses;
        for (int i = begin; i < end; i = s_.NextUnit(i)) {
            const Token& t = s_.at(i);
            if (t.kind != TokenKind::Word)
                continue;
            if (t.text == "FROM")
                clauses.push_back({ClauseKind::From, i, i + 1});
            else if (t.text == "WHERE")
                clauses.push_back({ClauseKind::Where, i, i + 1});
            else if (t.text == "GROUP" && s_.IsWordAt(i + 1, "BY"))
                clauses.push_back({ClauseKind::GroupBy, i, i + 2});
            else if (t.text == "HAVING")
                clauses.push_back({ClauseKind::Having, i, i + 1});
            else if (t.text == "ORDER" && s_.IsWordAt(i + 1, "BY"))
                clauses.push_back({ClauseKind::OrderBy, i, i + 2});
            else if (t.text == "FOR" && s_.IsWordAt(i + 1, "UPDATE"))
                clauses.push_back({ClauseKind::ForUpdate, i, i + 2});
            else if (t.text == "FETCH")
                clauses.push_back({ClauseKind::Fetch, i, i + 1});
            else if (t.text == "OFFSET")
                clauses.push_back({ClauseKind::Offset, i, i + 1});
            else if ((t.text == "CONNECT" && s_.IsWordAt(i + 1, "BY")) ||
                     (t.text == "START" && s_.IsWordAt(i + 1, "WITH")) || t.text == "MODEL" ||
                     (t.text == "ORDER" && s_.IsWordAt(i + 1, "SIBLINGS")))
                Throw(kOraUnimplemented);
        }
        for (size_t k = 0; k < clauses.size(); ++k) {
            clauses[k].end = k + 1 < clauses.size() ? clauses[k + 1].keyword : end;
            for (size_t j = 0; j < k; ++j)
                if (clauses[j].kind == clauses[k].kind)
                    Throw(kOraNotProperlyEnded);
        }
        return clauses;
    }

    std::string Block(int begin, int end, bool compoundMember, QueryInfo* info, bool& hasLimit) {
        if (!s_.IsWordAt(begin, "SELECT"))
            Throw(kOraMissingSelect);
        int listBegin = begin + 1;
        bool distinct = false;
        if (s_.IsWordAt(listBegin, "DISTINCT") || s_.IsWordAt(listBegin, "UNIQUE")) {
            distinct = true;
            ++listBegin;
        } else if (s_.IsWordAt(listBegin, "ALL")) {
            ++listBegin;
        }
        const std::vector<Clause> clauses = FindClauses(listBegin, end);
        const int listEnd = clauses.empty() ? end : clauses.front().keyword;
        auto find = [&](ClauseKind kind) -> const Clause* {
            for (const Clause& c : clauses)
                if (c.kind == kind)
                    return &c;
            return nullptr;
        };
        const Clause* from = find(ClauseKind::From);
        const Clause* where = find(ClauseKind::Where);
        const Clause* groupBy = find(ClauseKind::GroupBy);
        const Clause* having = find(ClauseKind::Having);
        const Clause* orderBy = find(ClauseKind::OrderBy);
        const Clause* forUpdate = find(ClauseKind::ForUpdate);
        const Clause* fetch = find(ClauseKind::Fetch);
        const Clause* offset = find(ClauseKind::Offset);
        if (listBegin >= listEnd)
            Throw(kOraMissingExpression);
        if (!from || from != &clauses.front())
            Throw(kOraFromNotFound);
        if (compoundMember && (orderBy || forUpdate || fetch || offset))
            Throw(kOraNotProperlyEnded);
        for (const Clause& c : clauses)
            if (c.begin >= c.end && c.kind != ClauseKind::ForUpdate)
                Throw(c.kind == ClauseKind::From ? kOraInvalidTableName : kOraMissingExpression);

        const bool aggregates = HasAggregate(s_, listBegin, listEnd) ||
                                (having && HasAggregate(s_, having->begin, having->end)) ||
                                (orderBy && HasAggregate(s_, orderBy->begin, orderBy->end));
        const bool grouped = groupBy || having || aggregates;

        FromClause fromClause = From(from->begin, from->end);
        RownumCondition condition;
        if (where)
            condition = SplitRownumCondition(s_, where->begin, where->end);

        if (forUpdate) {
            if (role_ != Role::Top)
                Throw(kOraMissingRightParen);
            if (distinct || grouped)
                Throw(kOraForUpdateNotAllowed);
            const bool noWait = ForUpdateOptions(forUpdate->begin, forUpdate->end);
            if (info)
                info->noWait = noWait;
        }

        ExpressionWriter listWriter(s_);
        if (!distinct && !grouped)
            listWriter.rownumReplacement = "row_number() OVER ()";
        std::string list = listWriter.RangeText(listBegin, listEnd);
        if (info)
            info->selectListTypes = SelectListTypes(listBegin, listEnd, fromClause);
        if (forUpdate && info) {
            info->forUpdate = true;
            for (const FromItem& item : fromClause.items) {
                if (item.plainTable) {
                    info->targetTable = item.tableName;
                    break;
                }
            }
            if (fromClause.items.size() == 1 && fromClause.items[0].plainTable) {
                list += ", " + fromClause.items[0].qualifier + ".rowid";
                info->hiddenColumns = 1;
            }
        }

        ExpressionWriter writer(s_);
        std::string whereText = ConjunctsText(writer, condition);
        std::string rownumLimit;
        if (condition.hasLimit) {
            const bool simple = !distinct && !grouped && !orderBy && !fetch && !offset;
            const bool single = fromClause.items.size() == 1 && !fromClause.nested && !fromClause.outerJoin;
            if (simple) {
                rownumLimit = condition.limit;
            } else if (single && !forUpdate) {
                // Views and subqueries have no rowid: the limited rows form a derived table
                // that keeps the item's name, so that qualified references still resolve.
                // OFFSET 0 keeps SQLite from merging it into the sorted query, which would
                // take the limit after sorting.
                fromClause.text =
                    "(SELECT * FROM " + fromClause.text + (whereText.empty() ? "" : " WHERE " + whereText) +
                    " LIMIT " + condition.limit + " OFFSET 0)" +
                    (fromClause.items[0].qualifier.empty() ? "" : " " + fromClause.items[0].qualifier);
                whereText.clear();
            } else {
                whereText = RowidLimitCondition(fromClause, whereText, condition.limit);
            }
        }

        SqlText out;
        out.Append("SELECT", s_.at(begin).spaceBefore);
        if (distinct)
            out.Append("DISTINCT");
        out.Append(list, true);
        out.Append("FROM", true);
        out.Append(fromClause.text, true);
        if (!whereText.empty())
            out.Append("WHERE " + whereText, true);
        if (groupBy)
            out.Append("GROUP BY " + GroupByText(groupBy->begin, groupBy->end), true);
        if (having)
            out.Append("HAVING " + writer.RangeText(having->begin, having->end), true);
        if (orderBy)
            out.Append("ORDER BY " + OrderByText(orderBy->begin, orderBy->end), true);
        std::string limit, rowOffset;
        if (offset)
            RowLimit(offset->keyword, offset->end, limit, rowOffset);
        if (fetch)
            RowLimit(fetch->keyword, fetch->end, limit, rowOffset);
        if (!rownumLimit.empty()) {
            limit = rownumLimit;
            hasLimit = true;
        }
        AppendRowLimit(out, limit, rowOffset);
        hasLimit = hasLimit || !limit.empty() || !rowOffset.empty();
        return out.Take();
    }

    // The rows that the limit lets through are chosen before grouping and sorting: the first
    // `limit` rows that pass the condition, named by the rowids of the joined tables.
    std::string RowidLimitCondition(const FromClause& from, const std::string& condition,
                                    const std::string& limit) {
        const bool allPlain = std::all_of(from.items.begin(), from.items.end(),
                                          [](const FromItem& item) { return item.plainTable; });
        if (!allPlain || from.outerJoin || from.nested || from.items.empty())
            Throw(kOraUnimplemented);
        std::string rowids;
        for (const FromItem& item : from.items) {
            if (!rowids.empty())
                rowids += ", ";
            rowids += item.qualifier + ".rowid";
        }
        std::string tuple = from.items.size() == 1 ? rowids : "(" + rowids + ")";
        std::string text = tuple + " IN (SELECT " + rowids + " FROM " + from.text;
        if (!condition.empty())
            text += " WHERE " + condition;
        return text + " LIMIT " + limit + ")";
    }

    // Checks the options after FOR UPDATE [OF ...]; true for NOWAIT.
    bool ForUpdateOptions(int begin, int end) {
        int i = begin;
        if (s_.IsWordAt(i, "OF")) {
            ++i;
            while (i < end && !s_.IsWordAt(i, "NOWAIT") && !s_.IsWordAt(i, "WAIT") && !s_.IsWordAt(i, "SKIP"))
                ++i;
        }
        const bool noWait = s_.IsWordAt(i, "NOWAIT");
        if (noWait) {
            ++i;
        } else if (s_.IsWordAt(i, "WAIT") && i + 1 < end && s_.at(i + 1).kind == TokenKind::Number) {
            i += 2;
        } else if (s_.IsWordAt(i, "SKIP") && s_.IsWordAt(i + 1, "LOCKED")) {
            i += 2;
        }
        if (i != end)
            Throw(kOraNotProperlyEnded);
        return noWait;
    }

    std::vector<std::string> SelectListTypes(int begin, int end, const FromClause& from) const {
        std::vector<std::string> types;
        for (auto [b, e] : SplitAtCommas(s_, begin, end)) {
            if (s_.IsOperatorAt(e - 1, "*"))
                return {};
            std::string type = SelectItemType(s_, b, e);
            types.push_back(type.empty() ? ColumnReferenceType(s_, b, e, from) : std::move(type));
        }
        return types;
    }

    FromClause From(int begin, int end) {
        FromClause from;
        SqlText out;
        ExpressionWriter writer(s_);
        bool expectTable = true;
        int i = begin;
        while (i < end) {
            const Token& t = s_.at(i);
            if (expectTable) {
                FromItem item;
                bool nestedJoin = false;
                if (IsOperator(t, "(")) {
                    const int close = s_.Partner(i);
                    if (IsQueryGroup(s_, i)) {
                        out.Append("(" + TranslateSubquery(s_, i + 1, close) + ")", t.spaceBefore);
                    } else {
                        FromClause inner = From(i + 1, close);
                        out.Append("(" + inner.text + ")", t.spaceBefore);
                        from.items.insert(from.items.end(), inner.items.begin(), inner.items.end());
                        from.outerJoin = from.outerJoin || inner.outerJoin;
                        from.nested = true;
                        nestedJoin = true;
                    }
                    i = close + 1;
                } else if (IsIdentifierToken(t)) {
                    int last = i;
                    while (s_.IsOperatorAt(last + 1, ".") && last + 2 < end &&
                           IsIdentifierToken(s_.at(last + 2)))
                        last += 2;
                    if (last - i > 2)
                        Throw(kOraNotProperlyEnded);
                    if (s_.IsOperatorAt(last + 1, "@"))
                        Throw(kOraUnimplemented);
                    if (s_.IsOperatorAt(last + 1, "("))
                        Throw(kOraUnimplemented); // table functions
                    const Token& table = s_.at(last);
                    if (IsReservedObjectName(table.text))
                        Throw(kOraTableNotExist);
                    if (IsWord(table, "DUAL") && last == i) {
                        out.Append("(SELECT 'X' AS DUMMY)", t.spaceBefore);
                        item.qualifier = "DUAL";
                    } else {
                        if (table.kind == TokenKind::Word && IsOracleReservedWord(table.text))
                            Throw(kOraInvalidTableName);
                        out.Append(RenderName(table), t.spaceBefore);
                        item.qualifier = RenderName(table);
                        item.tableName = StoredName(table);
                        item.plainTable = true;
                    }
                    i = last + 1;
                } else {
                    Throw(kOraInvalidTableName);
                }
                if (s_.IsWordAt(i, "AS"))
                    Throw(kOraNotProperlyEnded);
                if (i < end && IsIdentifierToken(s_.at(i)) &&
                    !(s_.at(i).kind == TokenKind::Word && IsClauseKeyword(s_.at(i).text))) {
                    item.qualifier = RenderName(s_.at(i));
                    out.Append(item.qualifier, s_.at(i).spaceBefore);
                    ++i;
                } else if (item.qualifier == "DUAL") {
                    out.Append("DUAL", true);
                }
                if (!nestedJoin)
                    from.items.push_back(item);
                expectTable = false;
                continue;
            }
            if (IsOperator(t, ",")) {
                out.Append(",", t.spaceBefore);
                expectTable = true;
                ++i;
            } else if (IsJoinWord(t)) {
                out.Append(t.text, t.spaceBefore);
                if (t.text == "LEFT" || t.text == "RIGHT" || t.text == "FULL")
                    from.outerJoin = true;
                if (t.text == "JOIN")
                    expectTable = true;
                ++i;
            } else if (IsWord(t, "ON")) {
                int stop = i + 1;
                while (stop < end && !IsOperator(s_.at(stop), ",") && !IsJoinWord(s_.at(stop)))
                    stop = s_.NextUnit(stop);
                if (stop == i + 1)
                    Throw(kOraMissingExpression);
                out.Append("ON", t.spaceBefore);
                out.Append(writer.RangeText(i + 1, stop), s_.at(i + 1).spaceBefore);
                i = stop;
            } else if (IsWord(t, "USING") && s_.IsOperatorAt(i + 1, "(")) {
                out.Append("USING", t.spaceBefore);
                i = writer.Unit(i + 1, out);
            } else {
                Throw(kOraNotProperlyEnded);
            }
        }
        if (expectTable)
            Throw(kOraInvalidTableName);
        from.text = out.Take();
        return from;
    }

    const Statement& s_;
    Role role_;
    QueryInfo* info_;
    bool firstMemberDone_ = false;
};

struct RownumTerm {
    enum class Kind { NotRownum, Limit, AlwaysTrue } kind = Kind::NotRownum;
    std::string limit;
};

// ROWNUM <= n, ROWNUM < n, ROWNUM = n, ROWNUM >= n, ROWNUM > n (or the mirrored form) with a
// number or a placeholder.
RownumTerm ReadRownumTerm(const Statement& s, int begin, int end) {
    while (s.IsOperatorAt(begin, "(") && s.Partner(begin) == end - 1) {
        ++begin;
        --end;
    }
    RownumTerm term;
    if (end - begin != 3)
        return term;
    const Token *rownum = &s.at(begin), *op = &s.at(begin + 1), *value = &s.at(begin + 2);
    std::string relation = op->text;
    if (!IsWord(*rownum, "ROWNUM")) {
        std::swap(rownum, value);
        if (relation == "<")
            relation = ">";
        else if (relation == ">")
            relation = "<";
        else if (relation == "<=")
            relation = ">=";
        else if (relation == ">=")
            relation = "<=";
    }
    if (!IsWord(*rownum, "ROWNUM") || op->kind != TokenKind::Operator ||
        (value->kind != TokenKind::Number && value->kind != TokenKind::Placeholder))
        return term;
    if (relation != "<=" && relation != "<" && relation != "=" && relation != ">=" && relation != ">")
        return term;
    term.kind = RownumTerm::Kind::Limit;
    if (value->kind == TokenKind::Placeholder) {
        const std::string bound = "?" + std::to_string(s.PlaceholderNumber(value->text));
        if (relation == "<=")
            term.limit = "MAX(CAST(" + bound + " AS INTEGER), 0)";
        else if (relation == "<")
            term.limit = "MAX(CAST(" + bound + " AS INTEGER) - 1, 0)";
        else if (relation == "=")
            term.limit = "(CASE WHEN " + bound + " = 1 THEN 1 ELSE 0 END)";
        else
            Throw(kOraUnimplemented);
        return term;
    }
    const double n = std::strtod(value->text.c_str(), nullptr);
    if (relation == "<=") {
        term.limit = FormatCount(std::floor(n));
    } else if (relation == "<") {
        term.limit = FormatCount(std::ceil(n) - 1);
    } else if (relation == "=") {
        term.limit = n == 1 ? "1" : "0";
    } else if ((relation == ">=" && n <= 1) || (relation == ">" && n < 1)) {
        term.kind = RownumTerm::Kind::AlwaysTrue;
    } else {
        term.limit = "0";
    }
    return term;
}

} // namespace

RownumCondition SplitRownumCondition(const Statement& s, int begin, int end) {
    if (begin >= end)
        Throw(kOraMissingExpression);
    RownumCondition condition;
    bool hasOr = false;
    for (int i = begin; i < end; i = s.NextUnit(i))
        hasOr = hasOr || s.IsWordAt(i, "OR");
    std::vector<std::pair<int, int>> terms;
    if (hasOr) {
        terms.emplace_back(begin, end);
    } else {
        int start = begin, openBetween = 0;
        for (int i = begin; i < end; i = s.NextUnit(i)) {
            if (s.IsWordAt(i, "BETWEEN")) {
                ++openBetween;
            } else if (s.IsWordAt(i, "AND")) {
                if (openBetween > 0) {
                    --openBetween;
                } else {
                    terms.emplace_back(start, i);
                    start = i + 1;
                }
            }
        }
        terms.emplace_back(start, end);
    }
    std::vector<std::string> limits;
    for (auto [b, e] : terms) {
        if (b >= e)
            Throw(kOraMissingExpression);
        RownumTerm term = ReadRownumTerm(s, b, e);
        if (term.kind == RownumTerm::Kind::NotRownum)
            condition.conjuncts.emplace_back(b, e);
        else if (term.kind == RownumTerm::Kind::Limit)
            limits.push_back(term.limit);
    }
    if (!limits.empty()) {
        condition.hasLimit = true;
        if (limits.size() == 1) {
            condition.limit = limits[0];
        } else {
            condition.limit = "MIN(";
            for (size_t k = 0; k < limits.size(); ++k)
                condition.limit += (k ? ", " : "") + limits[k];
            condition.limit += ")";
        }
    }
    return condition;
}

std::string ConjunctsText(ExpressionWriter& writer, const RownumCondition& condition) {
    std::string text;
    for (auto [b, e] : condition.conjuncts) {
        if (!text.empty())
            text += " AND ";
        text += writer.RangeText(b, e);
    }
    return text;
}

std::string TranslateTopQuery(const Statement& s, int begin, int end, QueryInfo& info) {
    return QueryTranslator(s, Role::Top, &info).Query(begin, end);
}

std::string TranslateSubquery(const Statement& s, int begin, int end) {
    return QueryTranslator(s, Role::Subquery, nullptr).Query(begin, end);
}

} // namespace ociemu::sql
