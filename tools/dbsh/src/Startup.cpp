#include "Startup.h"

#include "Credentials.h"
#include "DemoDatabase.h"
#include "ErrorReport.h"
#include "Paths.h"
#include "Text.h"

#include <cstdlib>

namespace dbsh {

namespace {

void chooseWrapperTrace(const Options& options) {
    // The wrapping library reads where to write when it is loaded.
    if (!options.wrapTrace.empty())
        setenv("DBWRAPPERWRAPPER_TRACE", options.wrapTrace.c_str(), 1);
    else if (!std::getenv("DBWRAPPERWRAPPER_TRACE"))
        setenv("DBWRAPPERWRAPPER_TRACE", "stderr", 1);
}

} // namespace

Connection Start(const Options& options, std::FILE* info) {
    Connection connection;
    std::string libraries = LibraryDirectory();
    connection.client = LoadClient(options.client, libraries);
    std::fprintf(info, "%s\n", connection.client.describe().c_str());

    if (options.wrap)
        chooseWrapperTrace(options);
    connection.module = std::make_unique<Module>(
        options.module.empty() ? ModuleFile(libraries) : options.module);
    connection.module->initialize(options.wrap);

    std::string database, password;
    if (options.connect.empty()) {
        if (!connection.client.isEmulator)
            throw StartupError(
                "without a connect identifier the shell opens the demo database, which lives on the "
                "OCI emulator; " +
                connection.client.path +
                " is an Oracle client: give a connect identifier and --user, or --client " +
                EmulatorFile(libraries));
        DemoLogon demo = PrepareDemoDatabase(*connection.module, DataDirectory());
        if (demo.created)
            std::fprintf(info, "Created the demo database %s (its password is kept in %s).\n",
                         demo.database.c_str(), demo.passwordFile.c_str());
        database = demo.database;
        connection.user = demo.user;
        password = ReadPasswordFile(demo.passwordFile);
        connection.target = "the demo database " + demo.database;
    } else {
        database = options.connect;
        connection.user = options.user;
        password = ObtainPassword(options.passwordFile, options.user);
        connection.target = options.connect;
    }

    connection.database = connection.module->newDatabase();
    connection.generator = connection.module->newGenerator();
    std::optional<ErrorReport> failure = RunReportingErrors(
        [&] { connection.database->Connect(0, Wide(database), Wide(connection.user), Wide(password), 0); });
    password.assign(password.size(), '\0');
    if (failure)
        throw StartupError("cannot log on to " + connection.target + " as " + connection.user + ": " +
                           failure->describe());
    std::fprintf(info, "Connected to %s as %s.\n", connection.target.c_str(), connection.user.c_str());
    std::fflush(info);
    return connection;
}

} // namespace dbsh
