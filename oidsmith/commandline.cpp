/*
 * Turns argv into a tcommandline holding the files, the option values, the unknown names and the
 * last value error, and builds the texts printed from it. ParseCommandLine sorts each argument
 * into file, long option or run of letters. OptionNamed maps a short or long name to its kind, and
 * TakeValue with SetValue fetch and store the value. An error sets failed but never stops the
 * parse, so every argument is still seen.
 */
#include "oidsmith/commandline.h"

std::string tcommandline::ErrorText() const
{
    // A value error is reported before any unknown names.
    if (!error.empty())
        return error;
    if (unknown.size() == 1)
        return "Unknown option '" + unknown[0] + "'.";
    return "Unknown options: " + Join(unknown, ", ") + ".";
}

std::string UsageText(const std::string& program)
{
    return "Usage: " + program +
           " [options] mibfile...\n"
           "Imports SMIv1/SMIv2 MIB modules into an OID library file.\n"
           "\n"
           "Options:\n"
           "  -h, --help             Displays help on commandline options.\n"
           "  -o, --output <file>    OID library file to write.\n"
           "  -m, --mibdir <folder>  Folder searched for imported modules.\n"
           "\n"
           "Arguments:\n"
           "  mibfile                MIB module files to import.\n";
}

namespace {

enum class toptionkind { none, help, output, mibdir };

toptionkind OptionNamed(std::string_view name)
{
    if (name == "h" || name == "help")
        return toptionkind::help;
    if (name == "o" || name == "output")
        return toptionkind::output;
    if (name == "m" || name == "mibdir")
        return toptionkind::mibdir;
    return toptionkind::none;
}

// Any kind other than output is stored as the mib folder, so only output or mibdir may be passed.
void SetValue(tcommandline& cli, toptionkind kind, std::string value)
{
    (kind == toptionkind::output ? cli.output : cli.mibFolder) = std::move(value);
}

// The value of a found option: after "=" in the argument, else the next
// argument. An option without a value must not be given one.
void TakeValue(tcommandline& cli, toptionkind kind, const std::string& arg, int& i, int argc,
               const char* const* argv)
{
    // Returning here consumes no argument, so in "--bogus x" the "x" becomes a file.
    if (kind == toptionkind::none)
        return; // already counted as unknown
    const size_t assign = arg.find('=');
    if (kind == toptionkind::help) {
        cli.help = true;
        if (assign != std::string::npos) {
            // The name keeps its dashes, e.g. "--help=1" gives "Unexpected value after '--help'.".
            cli.error = "Unexpected value after '" + arg.substr(0, assign) + "'.";
            cli.failed = true;
        }
        return;
    }
    if (assign != std::string::npos) {
        SetValue(cli, kind, arg.substr(assign + 1));
    } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, so "-o -m" sets the output to "-m".
        SetValue(cli, kind, argv[++i]);
    } else {
        cli.error = "Missing value after '" + arg + "'.";
        cli.failed = true;
    }
}

} // namespace

tcommandline ParseCommandLine(int argc, const char* const* argv)
{
    tcommandline cli;
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Arguments shorter than two characters, such as "" and "-", are files.
        if (filesOnly || arg.size() < 2 || arg[0] != '-') {
            cli.files.push_back(arg); // "-" alone is a file name too
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg[1] == '-') {
            // The name ends at '='. Without one, find gives npos and the count wraps, so substr
            // takes the rest of the argument: "--output=x" gives "output" and "--mibdir" gives
            // "mibdir".
            const std::string name = arg.substr(2, arg.find('=') - 2);
            const toptionkind kind = OptionNamed(name);
            if (kind == toptionkind::none) {
                cli.unknown.push_back(name);
                cli.failed = true;
            }
            TakeValue(cli, kind, arg, i, argc, argv);
        } else {
            // Single letters run together ("-ho"); a letter taking a value
            // takes the rest of the argument ("-ofile", "-o=file") or the
            // next argument.
            toptionkind kind = toptionkind::none;
            bool valueFound = false;
            for (size_t pos = 1; pos < arg.size(); ++pos) {
                kind = OptionNamed(arg.substr(pos, 1));
                if (kind == toptionkind::none) {
                    cli.unknown.push_back(arg.substr(pos, 1));
                    cli.failed = true;
                    continue;
                }
                if (kind == toptionkind::output || kind == toptionkind::mibdir) {
                    if (pos + 1 < arg.size()) {
                        // "-o=file" skips the '=', and "-o=" stores an empty value.
                        if (arg[pos + 1] == '=')
                            ++pos;
                        SetValue(cli, kind, arg.substr(pos + 1));
                        valueFound = true;
                    }
                    // A value letter ends the run: "-mo" sets the mib folder to "o" rather than
                    // reading 'o' as an option.
                    break;
                }
                cli.help = true;
                // A help letter followed by '=' stops the run, so TakeValue then sees the '=' and
                // reports "-h=1" as an unexpected value.
                if (pos + 1 < arg.size() && arg[pos + 1] == '=')
                    break;
            }
            // kind is the last letter examined. An output or mibdir letter at the end of the run,
            // as in "-ho", takes the next argument. A trailing unknown letter takes nothing.
            if (!valueFound)
                TakeValue(cli, kind, arg, i, argc, argv);
        }
    }
    return cli;
}
