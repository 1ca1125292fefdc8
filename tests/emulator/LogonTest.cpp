// Log-on: files made on first use, the first user becoming the first account, Oracle's answers
// for wrong passwords, unknown users and connect identifiers that cannot be opened.
#include "OciTestSupport.h"

#include <fstream>
#include <iterator>

using namespace ocitest;

namespace {

TEST(Logon, NewFileMakesFirstAccountThatLogsOnAgain) {
    TempFolder folder;
    std::string db = folder.File("new.db");
    {
        Session first(db, "scott", "Secret-Pw-7");
        ASSERT_TRUE(first.ok()) << first.LastError().text;
    }
    std::ifstream created(db, std::ios::binary);
    ASSERT_TRUE(created.good()) << "the file was made";
    Session again(db, "SCOTT", "Secret-Pw-7");
    EXPECT_TRUE(again.ok()) << "unquoted user names are upper-cased: " << again.LastError().text;
}

TEST(Logon, PasswordIsStoredOnlyAsSaltedHash) {
    TempFolder folder;
    std::string db = folder.File("hash.db");
    const std::string password = "Unmistakable-Pass-4242";
    {
        Session s(db, "scott", password);
        ASSERT_TRUE(s.ok());
    }
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(db + suffix, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(std::string::npos, bytes.find(password)) << "plain password found in " << db + suffix;
    }
}

struct RefusedLogon {
    const char* name;
    const char* user;
    const char* password;
    const char* file; // relative to the test folder, or absolute
    sb4 code;
    const char* text;
};

// Printed by its text, so that test listings show no bytes of the case.
inline void PrintTo(const RefusedLogon& c, std::ostream* os) {
    *os << c.name;
}

class RefusedLogonTest : public ::testing::TestWithParam<RefusedLogon> {};

TEST_P(RefusedLogonTest, AnswersOracleError) {
    const RefusedLogon& c = GetParam();
    TempFolder folder;
    std::string db = folder.File("accounts.db");
    {
        Session owner(db, "scott", "tiger");
        ASSERT_TRUE(owner.ok());
    }
    std::string target = c.file[0] == '/' || c.file[0] == '\0' ? c.file : folder.File(c.file);
    Session s(target, c.user, c.password);
    EXPECT_EQ(OCI_ERROR, s.logonResult());
    EXPECT_FALSE(s.ok());
    OraErr e = s.LastError();
    EXPECT_EQ(c.code, e.code);
    EXPECT_EQ(c.text, e.text);
}

INSTANTIATE_TEST_SUITE_P(
    Logon, RefusedLogonTest,
    ::testing::Values(RefusedLogon{"WrongPassword", "scott", "lion", "accounts.db", 1017,
                                   "ORA-01017: invalid username/password; logon denied\n"},
                      RefusedLogon{"PasswordCaseMatters", "scott", "TIGER", "accounts.db", 1017,
                                   "ORA-01017: invalid username/password; logon denied\n"},
                      RefusedLogon{"UnknownUser", "adams", "tiger", "accounts.db", 1017,
                                   "ORA-01017: invalid username/password; logon denied\n"},
                      RefusedLogon{"MissingFolder", "scott", "tiger", "/nonexistent-folder-ociemu/x.db",
                                   12154,
                                   "ORA-12154: TNS:could not resolve the connect identifier specified\n"},
                      RefusedLogon{"EmptyIdentifier", "scott", "tiger", "", 12154,
                                   "ORA-12154: TNS:could not resolve the connect identifier specified\n"},
                      RefusedLogon{"FolderNotFile", "scott", "tiger", "/tmp", 12154,
                                   "ORA-12154: TNS:could not resolve the connect identifier specified\n"}),
    [](const ::testing::TestParamInfo<RefusedLogon>& info) { return info.param.name; });

TEST(Logon, UriIdentifierOpensTheSameFile) {
    TempFolder folder;
    std::string db = folder.File("uri.db");
    {
        Session s(db);
        ASSERT_TRUE(s.ok());
    }
    Session viaUri("file:" + db + "?mode=rw");
    EXPECT_TRUE(viaUri.ok()) << viaUri.LastError().text;
    Session wrong("file:" + db + "?mode=rw", "scott", "nope");
    EXPECT_EQ(1017, wrong.LastError().code);
}

TEST(Logon, FailedLogonLeavesNoServiceContext) {
    TempFolder folder;
    int before = OCIEmu_LiveCount(OCI_HTYPE_SVCCTX);
    {
        Session s("/nonexistent-folder-ociemu/x.db");
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(before, OCIEmu_LiveCount(OCI_HTYPE_SVCCTX));
    }
}

} // namespace
