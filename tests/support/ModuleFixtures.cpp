#include "ModuleFixtures.h"

#include <dlfcn.h>

#include <vector>

DatabasePtr NewDatabase() {
    return DatabasePtr(ModuleHost::instance().exports().CreateDatabase());
}

DatabasePtr ConnectedDatabase() {
    const TestTarget& target = TestTarget::current();
    DatabasePtr db = NewDatabase();
    db->Connect(0, target.connectIdentifier, target.user, target.password, 0);
    return db;
}

GeneratorPtr NewGenerator() {
    const ModuleExports& e = ModuleHost::instance().exports();
    return GeneratorPtr(e.CreateSQLGenerator ? e.CreateSQLGenerator() : nullptr);
}

namespace {

template <class Fn> void resolve(void* client, const char* name, Fn& slot) {
    slot = reinterpret_cast<Fn>(dlsym(client, name));
}

EmulatorControl makeControl(bool& available) {
    EmulatorControl c;
    void* client = ModuleHost::instance().clientHandle();
    resolve(client, "OCIEmu_InjectFailure", c.InjectFailure);
    resolve(client, "OCIEmu_ClearFailures", c.ClearFailures);
    resolve(client, "OCIEmu_EndAllSessions", c.EndAllSessions);
    resolve(client, "OCIEmu_SetServerBanner", c.SetServerBanner);
    resolve(client, "OCIEmu_LiveCount", c.LiveCount);
    resolve(client, "OCIEmu_CallLog", c.CallLog);
    resolve(client, "OCIEmu_ClearCallLog", c.ClearCallLog);
    resolve(client, "OCIEmu_SetLobPieceSize", c.SetLobPieceSize);
    available = c.InjectFailure && c.ClearFailures && c.EndAllSessions && c.SetServerBanner && c.LiveCount &&
                c.CallLog && c.ClearCallLog && c.SetLobPieceSize;
    return c;
}

} // namespace

std::string EmulatorControl::log() const {
    std::size_t length = CallLog(nullptr, 0);
    std::vector<char> buffer(length + 1);
    CallLog(buffer.data(), buffer.size());
    return std::string(buffer.data(), length);
}

const EmulatorControl* EmulatorControl::get() {
    static bool available = false;
    static const EmulatorControl control = makeControl(available);
    return available && TestTarget::current().isEmulator ? &control : nullptr;
}

std::string Utf8(const SWCharString& text) {
    return text.toUtf8();
}

SWCharString Wide(const std::string& utf8) {
    SWCharString text;
    text.copyFrom(utf8.c_str(), utf8.size());
    return text;
}

void RunSql(CDatabase& db, const std::string& sql) {
    CStatementRef statement = db.CreateStatement();
    ASSERT_TRUE(statement) << "no statement for: " << sql;
    statement->ExecuteDirect(Wide(sql));
}

void DropTableIfExists(CDatabase& db, const std::string& table) {
    try {
        RunSql(db, "DROP TABLE " + table);
    } catch (const CDatabase::Error& e) {
        if (e.m_code != 942)
            throw;
    }
}
