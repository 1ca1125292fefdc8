// Library loading: the file names tried for a base name, the failures with their codes and the
// loader's messages, and a successful load of a small library built beside the tests.
#include "Quillon400/CSharedLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

SWCharString wide(const char* utf8) {
    SWCharString text;
    text << utf8;
    return text;
}

std::string joined(const Strings& names) {
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

TEST(CSharedLibrary, BaseNamesMapToLinuxFileNames) {
    struct Case {
        const char16_t* baseName;
        Strings expected;
    };
    const Case cases[] = {
        {u"oci",
         {"libclntsh.so", "libclntsh.so.23.1", "libclntsh.so.21.1", "libclntsh.so.19.1", "libclntsh.so.18.1",
          "libclntsh.so.12.1", "libclntsh.so.11.1"}},
        {u"dbwrapperwrapper", {"libdbwrapperwrapper.so"}},
        {u"Quillon400", {"libQuillon400.so"}},
        {u"/opt/lib/libx.so", {"/opt/lib/libx.so"}},
        {u"./local/libx.so", {"./local/libx.so"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joined(CSharedLibrary::candidateFileNames(c.baseName)), joined(c.expected))
            << SWCharString(c.baseName).toUtf8();
}

// Runs body, which must throw CSharedLibraryException, and answers the exception.
template <class Body> CSharedLibraryException thrownBy(Body body) {
    try {
        body();
    } catch (const CSharedLibraryException& e) {
        return e;
    }
    ADD_FAILURE() << "no CSharedLibraryException thrown";
    return CSharedLibraryException(0, SWCharString());
}

TEST(CSharedLibrary, MissingLibraryFailsWithTheLoadersMessage) {
    CSharedLibrary library;
    const CSharedLibraryException e =
        thrownBy([&] { library.LoadLibraryW(u"quillon_no_such_library", 1, false); });
    EXPECT_EQ(e.getCode(), CSharedLibraryException::LibraryNotFound);
    EXPECT_NE(e.getMessage().toUtf8().find("libquillon_no_such_library.so"), std::string::npos)
        << e.getMessage().toUtf8();
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.loadedPath(), "");
}

TEST(CSharedLibrary, MissingPathFailsWithTheLoadersMessage) {
    CSharedLibrary library;
    const CSharedLibraryException e =
        thrownBy([&] { library.LoadLibraryW(u"/nonexistent/dir/libq.so", 1, false); });
    EXPECT_EQ(e.getCode(), CSharedLibraryException::LibraryNotFound);
    EXPECT_NE(e.getMessage().toUtf8().find("/nonexistent/dir/libq.so"), std::string::npos)
        << e.getMessage().toUtf8();
}

TEST(CSharedLibrary, LibraryWithAnUnresolvedSymbolFailsAtLoad) {
    CSharedLibrary library;
    const CSharedLibraryException e =
        thrownBy([&] { library.LoadLibraryW(wide(TEST_UNRESOLVED_LIBRARY_PATH), 1, false); });
    EXPECT_EQ(e.getCode(), CSharedLibraryException::LibraryNotFound);
    EXPECT_NE(e.getMessage().toUtf8().find("quillonFunctionDefinedNowhere"), std::string::npos)
        << e.getMessage().toUtf8();
}

TEST(CSharedLibrary, LoadsByPathAndFindsItsFunction) {
    CSharedLibrary library;
    library.LoadLibraryW(wide(TEST_LIBRARY_PATH), 1, false);
    ASSERT_TRUE(library.isLoaded());
    EXPECT_EQ(library.loadedPath(), TEST_LIBRARY_PATH);
    auto answer = reinterpret_cast<int (*)()>(library.GetFunction("quillonTestAnswer", true));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
}

TEST(CSharedLibrary, MissingFunctionFailsWithItsNameOrAnswersNull) {
    CSharedLibrary library;
    library.LoadLibraryW(wide(TEST_LIBRARY_PATH), 1, false);
    const CSharedLibraryException e = thrownBy([&] { library.GetFunction("quillonNoSuchFunction", true); });
    EXPECT_EQ(e.getCode(), CSharedLibraryException::FunctionNotFound);
    EXPECT_NE(e.getMessage().toUtf8().find("quillonNoSuchFunction"), std::string::npos)
        << e.getMessage().toUtf8();
    EXPECT_EQ(library.GetFunction("quillonNoSuchFunction", false), nullptr);
}

TEST(CSharedLibrary, FunctionOfNoLibraryFailsAsNotLoaded) {
    CSharedLibrary library;
    const CSharedLibraryException e = thrownBy([&] { library.GetFunction("quillonTestAnswer", true); });
    EXPECT_EQ(e.getCode(), CSharedLibraryException::NotLoaded);
    EXPECT_NE(e.getMessage().toUtf8().find("quillonTestAnswer"), std::string::npos)
        << e.getMessage().toUtf8();
    EXPECT_EQ(library.GetFunction("quillonTestAnswer", false), nullptr);
}

TEST(CSharedLibrary, LibraryStaysLoadedAfterTheObjectGoes) {
    int (*answer)() = nullptr;
    {
        CSharedLibrary library;
        library.LoadLibraryW(wide(TEST_LIBRARY_PATH), 1, false);
        answer = reinterpret_cast<int (*)()>(library.GetFunction("quillonTestAnswer", true));
    }
    void* stillThere = dlopen(TEST_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(stillThere, nullptr);
    EXPECT_EQ(answer(), 42);
}

TEST(CSharedLibrary, BaseNameFindsALibraryAlreadyLoadedUnderThatName) {
    CSharedLibrary byPath;
    byPath.LoadLibraryW(wide(TEST_LIBRARY_PATH), 1, false);
    // The library's own name is libquillon400_test_library.so; the loader matches it although
    // the file's folder is on no search path.
    CSharedLibrary byName;
    byName.LoadLibraryW(u"quillon400_test_library", 1, false);
    EXPECT_EQ(byName.GetFunction("quillonTestAnswer", true), byPath.GetFunction("quillonTestAnswer", true));
    EXPECT_EQ(byName.loadedPath(), TEST_LIBRARY_PATH);
}

} // namespace
