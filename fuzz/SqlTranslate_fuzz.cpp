// The emulator's SQL translation (parse, analysis against a small dictionary, emission) on
// arbitrary text: it never crashes, and every SQLite text it produces is prepared on a session with the dialect installed without crashing either.
#include "sql/Translator.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace {
sqlite3* session() {
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        ociemu::sql::InstallDialect(handle, "FUZZ");
        sqlite3_exec(handle, "CREATE TABLE T(A \"NUMBER\", B \"VARCHAR2(10 BYTE)\", D \"DATE\", C \"CLOB\")",
                     nullptr, nullptr, nullptr);
        return handle;
    }();
    return db;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ociemu::sql::Translation translation;
    ociemu::sql::SqlError error;
    if (!ociemu::sql::Translate(text, session(), translation, error))
        return 0;
    for (const std::string& sql : translation.sqlite) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(session(), sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
        sqlite3_finalize(statement);
    }
    return 0;
}
