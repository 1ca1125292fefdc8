#include "Options.h"

namespace dbsh {

std::string VersionText() {
    return "dbsh " DBSH_VERSION "\n";
}

std::string UsageText() {
    return "usage: dbsh [OPTIONS] [CONNECT]\n"
           "\n"
           "Opens an SQL shell on CONNECT, an Oracle connect identifier (on the emulator: a database\n"
           "file). Without CONNECT it opens the demo database in $XDG_DATA_HOME/dbsh (default\n"
           "~/.local/share/dbsh), creating it on first use.\n"
           "\n"
           "  --user NAME            the user to log on as (needed with CONNECT)\n"
           "  --password-file FILE   read the password from the first line of FILE; otherwise it comes\n"
           "                         from DBSH_PASSWORD, or is asked for when input is a terminal\n"
           "  --client PATH          the Oracle client library to load (default: libclntsh.so on the\n"
           "                         loader's path, else the emulator beside the shell)\n"
           "  --module PATH          the back-end module (default: libdbwrapper_oracle.so beside the shell)\n"
           "  --wrap[=FILE]          go through the wrapping library; its trace lines go to FILE\n"
           "                         (default: DBWRAPPERWRAPPER_TRACE, else standard error)\n"
           "  -f FILE                run the statements of FILE (repeatable)\n"
           "  -c SQL                 run SQL (repeatable; a final ; is optional)\n"
           "  --csv                  results as CSV\n"
           "  --stop-on-error        stop at the first statement that fails\n"
           "  --trace                the module's tracing from the start (as \\trace on)\n"
           "  -h, --help             this text\n"
           "  --version              the shell's version\n"
           "\n"
           "The exit status is 1 when a statement of a script failed, 2 when the shell could not start.\n";
}

Options ParseOptions(const std::vector<std::string>& arguments) {
    Options options;
    auto value = [&](std::size_t& i, const std::string& name) -> std::string {
        if (i + 1 >= arguments.size())
            throw OptionError(name + " needs a value");
        return arguments[++i];
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--user")
            options.user = value(i, a);
        else if (a == "--password-file")
            options.passwordFile = value(i, a);
        else if (a == "--client")
            options.client = value(i, a);
        else if (a == "--module")
            options.module = value(i, a);
        else if (a == "--wrap")
            options.wrap = true;
        else if (a.rfind("--wrap=", 0) == 0) {
            options.wrap = true;
            options.wrapTrace = a.substr(7);
            if (options.wrapTrace.empty())
                throw OptionError("--wrap= needs a file");
        } else if (a == "-f")
            options.scripts.push_back({ScriptInput::File, value(i, a)});
        else if (a == "-c")
            options.scripts.push_back({ScriptInput::Text, value(i, a)});
        else if (a == "--csv")
            options.csv = true;
        else if (a == "--stop-on-error")
            options.stopOnError = true;
        else if (a == "--trace")
            options.trace = true;
        else if (a == "-h" || a == "--help")
            options.help = true;
        else if (a == "--version")
            options.version = true;
        else if (a == "--password" || a.rfind("--password=", 0) == 0)
            throw OptionError("a password is never taken from the command line: use --password-file FILE or "
                              "DBSH_PASSWORD");
        else if (!a.empty() && a[0] == '-')
            throw OptionError("unknown option " + a);
        else if (options.connect.empty())
            options.connect = a;
        else
            throw OptionError("more than one connect identifier: " + options.connect + " and " + a);
    }
    if (!options.connect.empty() && options.user.empty())
        throw OptionError("--user NAME is needed with a connect identifier");
    if (options.connect.empty() && (!options.user.empty() || !options.passwordFile.empty()))
        throw OptionError(
            "--user and --password-file go with a connect identifier; the demo database has its own "
            "account");
    return options;
}

} // namespace dbsh
