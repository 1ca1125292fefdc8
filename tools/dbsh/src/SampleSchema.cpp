#include "SampleSchema.h"

#include "Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dbsh {

namespace {

using Column = CSQLGenerator::SQLColumnInfo;

Column column(const char16_t* name, ColumnType type, std::uint32_t size = 0, bool notNull = false) {
    Column c;
    c.m_name = name;
    c.m_type = type;
    c.m_size = size;
    c.m_notNull = notNull;
    return c;
}

// One value of a sample row; nullopt is SQL NULL.
struct SampleValue {
    std::optional<std::int32_t> integer;
    std::optional<double> real;
    std::optional<std::string> text; // UTF-8 (string and CLOB columns)
    std::optional<SDateTime> dateTime;
    std::optional<std::vector<unsigned char>> bytes; // BLOB columns
};

SampleValue integer(std::int32_t v) {
    return {v, {}, {}, {}, {}};
}
SampleValue real(double v) {
    return {{}, v, {}, {}, {}};
}
SampleValue text(const char* v) {
    return {{}, {}, std::string(v), {}, {}};
}
SampleValue when(int y, int mo, int d, int h, int mi, int s) {
    return {{}, {}, {}, SDateTime(y, mo, d, h, mi, s, 0, STimeZone::TZ_UTC()), {}};
}
SampleValue bytes(std::vector<unsigned char> v) {
    return {{}, {}, {}, {}, std::move(v)};
}
SampleValue null() {
    return {};
}

bool isLob(ColumnType type) {
    return type == CT_Blob || type == CT_Clob;
}

void run(CDatabase& database, const SWCharString& sql) {
    CStatementRef statement = database.CreateStatement();
    if (!statement)
        throw CDatabase::Error(u"Out of memory error!", 0);
    statement->ExecuteDirect(sql);
}

// Inserts one row through the generator's parameterised INSERT: scalar values are bound by
// position; LOB columns get empty LOBs whose returned locators are then written.
void insertRow(CDatabase& database, CSQLGenerator& generator, const SWCharString& table,
               const std::vector<Column>& columns, const std::vector<SampleValue>& values) {
    CSQLGenerator::Columns described;
    for (const Column& c : columns)
        described.Append(c);
    CStatementRef statement = database.CreateStatement();
    if (!statement)
        throw CDatabase::Error(u"Out of memory error!", 0);
    statement->Prepare(generator.GetParameterizedInsert(described, table));
    statement->PredefineRow(static_cast<std::uint16_t>(columns.size()));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto position = static_cast<std::uint16_t>(i + 1);
        const Column& c = columns[i];
        const SampleValue& v = values[i];
        statement->BindParameter(position, c.m_type, c.m_size);
        switch (c.m_type) {
        case CT_Integer:
            statement->SetNumber(position, v.integer.value_or(0), !v.integer);
            break;
        case CT_Double:
            statement->SetNumber(position, v.real.value_or(0.0), !v.real);
            break;
        case CT_DateTime:
            statement->SetDateTime(position, v.dateTime.value_or(SDateTime()), !v.dateTime);
            break;
        case CT_Blob:
        case CT_Clob:
            break; // written after the execution, through the locator
        default:
            statement->SetString(position, Wide(v.text.value_or("")), !v.text);
        }
    }
    statement->Execute();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto position = static_cast<std::uint16_t>(i + 1);
        const SampleValue& v = values[i];
        if (columns[i].m_type == CT_Clob && v.text)
            statement->SetClob(position, Wide(*v.text));
        if (columns[i].m_type == CT_Blob && v.bytes)
            statement->SetBlob(position, SSimpleBuffer(v.bytes->data(), v.bytes->size()));
    }
}

// A row whose LOB columns stay NULL: the INSERT leaves them out.
void insertRowWithoutLobs(CDatabase& database, CSQLGenerator& generator, const SWCharString& table,
                          const std::vector<Column>& columns, const std::vector<SampleValue>& values) {
    std::vector<Column> scalarColumns;
    std::vector<SampleValue> scalarValues;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (isLob(columns[i].m_type))
            continue;
        scalarColumns.push_back(columns[i]);
        scalarValues.push_back(values[i]);
    }
    insertRow(database, generator, table, scalarColumns, scalarValues);
}

std::vector<unsigned char> pictureBytes(std::size_t size, unsigned seed) {
    // A PNG signature followed by a deterministic pattern: recognisable, and the same every time.
    std::vector<unsigned char> data = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::uint32_t state = seed;
    while (data.size() < size) {
        state = state * 1103515245u + 12345u;
        data.push_back(static_cast<unsigned char>(state >> 16));
    }
    data.resize(size);
    return data;
}

} // namespace

void BuildSampleSchema(CDatabase& database, CSQLGenerator& generator) {
    const std::vector<Column> products = {
        column(u"ID", CT_Integer, 0, true),
        column(u"CODE", CT_String32, 32, true),
        column(u"NAME", CT_WideString, 60, true),
        column(u"NOTE", CT_NarrowString, 200),
        column(u"SUPPLIER", CT_String, 40),
        column(u"PRICE", CT_Double),
        column(u"ADDED", CT_DateTime),
        column(u"MANUAL", CT_Clob),
        column(u"PICTURE", CT_Blob),
    };
    const std::vector<Column> orders = {
        column(u"ID", CT_Integer, 0, true),     column(u"PRODUCT_ID", CT_Integer, 0, true),
        column(u"QUANTITY", CT_Integer),        column(u"ORDERED", CT_DateTime),
        column(u"CUSTOMER", CT_WideString, 80),
    };

    CSQLGenerator::Columns productColumns, orderColumns;
    for (const Column& c : products)
        productColumns.Append(c);
    for (const Column& c : orders)
        orderColumns.Append(c);
    run(database, generator.GetCreateTable(u"PRODUCTS", productColumns));
    run(database, generator.GetCreateTable(u"ORDERS", orderColumns));
    run(database,
        generator.GetCreateIndex(u"PRODUCTS", CSQLGenerator::Texts{u"CODE"}, u"PRODUCTS_CODE_UX", true));
    run(database, generator.GetCreateIndex(u"ORDERS", CSQLGenerator::Texts{u"PRODUCT_ID", u"ORDERED"},
                                           u"ORDERS_PRODUCT_IX", false));

    // One transaction for all rows: LOB locators returned by an INSERT are written before the
    // commit, while the new rows are still locked by it.
    database.SetAutoCommit(false);
    try {
        insertRow(database, generator, u"PRODUCTS", products,
                  {integer(1), text("W-100"), text("Widget"), text("The plain one."), text("Acme"),
                   real(12.5), when(2024, 1, 15, 9, 30, 0),
                   text("Widget manual\nTurn clockwise to tighten, anticlockwise to loosen."),
                   bytes(pictureBytes(16, 1))});
        insertRow(database, generator, u"PRODUCTS", products,
                  {integer(2), text("G-200"), text(u8"G\u00e4dget \u2013 deluxe"), null(), text("Globex"),
                   real(99.75), when(2024, 2, 29, 17, 5, 30),
                   text(u8"Gr\u00fc\u00dfe! A manual in more than one language."),
                   bytes(pictureBytes(1024, 2))});
        insertRowWithoutLobs(
            database, generator, u"PRODUCTS", products,
            {integer(3), text("S-300"), text("Sprocket"), null(), null(), null(), null(), null(), null()});
        const std::vector<std::vector<SampleValue>> orderRows = {
            {integer(1), integer(1), integer(10), when(2024, 3, 1, 8, 0, 0), text("Ada")},
            {integer(2), integer(1), integer(5), when(2024, 3, 2, 12, 15, 0), text("Grace")},
            {integer(3), integer(2), integer(1), when(2024, 3, 3, 18, 45, 0), text(u8"Zo\u00eb")},
            {integer(4), integer(3), null(), null(), null()},
        };
        for (const auto& row : orderRows)
            insertRow(database, generator, u"ORDERS", orders, row);
        database.Commit();
    } catch (...) {
        try {
            database.Rollback();
        } catch (...) {
            // the first failure is the one to report
        }
        database.SetAutoCommit(true);
        throw;
    }
    database.SetAutoCommit(true);
}

} // namespace dbsh
