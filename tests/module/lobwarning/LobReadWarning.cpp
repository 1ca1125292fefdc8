// A LOB read whose last piece the client answers with OCI_SUCCESS_WITH_INFO: the piece's bytes
// are data and belong to the value. The process loads a forwarding client (WarningClient.cpp)
// before the module, so that the module's client is that one; it passes every call on to the
// emulator and turns the last piece's OCI_SUCCESS into the warning while told to.
#include "StatementTesting.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace statement_testing;

namespace {

void* LoadWarningClient() {
    void* handle = dlopen(WARNING_CLIENT_PATH, RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        std::fprintf(stderr, "cannot load the warning client: %s\n", dlerror());
        std::_Exit(2);
    }
    return handle;
}

// Loaded before any test makes the module host, so that the module's look-up of the client
// library by its name finds this one first.
void* const g_warningClient = LoadWarningClient();

void WarnOnLastLobPiece(bool on) {
    auto set = reinterpret_cast<void (*)(int)>(dlsym(g_warningClient, "WarningClient_WarnOnLastLobPiece"));
    ASSERT_NE(set, nullptr);
    set(on ? 1 : 0);
}

class LobReadWarning : public StatementTest {
protected:
    void TearDown() override {
        WarnOnLastLobPiece(false);
        StatementTest::TearDown();
    }
};

TEST_F(LobReadWarning, TheLastPieceOfAReadCountsWhenTheClientWarns) {
    REQUIRE_EMULATOR_CONTROL();
    const std::string table = CreateTable("LOBWARN", "ID NUMBER(10), B BLOB, C CLOB");
    const std::string blob(5000, 'b');
    const std::string clob = "€" + std::string(2000, 'c') + "€";
    db->SetAutoCommit(false);
    {
        CStatementRef insert = NewStatement();
        insert->Prepare(Wide("INSERT INTO " + table +
                             " (ID, B, C) VALUES (1, EMPTY_BLOB(), EMPTY_CLOB()) "
                             "RETURNING B, C INTO :1, :2"));
        insert->PredefineRow(2);
        insert->BindParameter(1, CT_Blob, 0);
        insert->BindParameter(2, CT_Clob, 0);
        insert->Execute();
        insert->SetBlob(1, SSimpleBuffer(blob.data(), blob.size()));
        insert->SetClob(2, Wide(clob));
    }
    db->Commit();

    CStatementRef query = Query("SELECT B, C FROM " + table);
    ASSERT_TRUE(query->FetchNext());
    const EmulatorControl* emulator = EmulatorControl::get();
    WarnOnLastLobPiece(true);
    for (unsigned pieceSize : {0u, 1500u}) {
        SCOPED_TRACE(pieceSize ? "several pieces" : "one piece");
        emulator->SetLobPieceSize(pieceSize);
        emulator->ClearCallLog();
        SSimpleBuffer blobRead;
        SWCharString clobRead;
        ASSERT_TRUE(query->GetBlob(1, blobRead));
        ASSERT_TRUE(query->GetClob(2, clobRead));
        EXPECT_EQ(blobRead.getNBytes(), blob.size());
        EXPECT_TRUE(std::string(reinterpret_cast<const char*>(blobRead.getData()), blobRead.getNBytes()) ==
                    blob);
        EXPECT_EQ(Utf8(clobRead), clob);
        // The reads went through the forwarding client to the emulator.
        EXPECT_FALSE(LoggedCallsOf("OCILobRead").empty());
    }
}

TEST_F(LobReadWarning, TheModuleUsesTheForwardingClient) {
    // Making the host loads the module, whose client look-up must have found the forwarding one.
    ModuleHost::instance();
    void* byName = dlopen("libclntsh.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, g_warningClient);
    dlclose(byName);
}

} // namespace
