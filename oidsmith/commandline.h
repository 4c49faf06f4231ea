#pragma once

// The options of a command-line import:
//   oidsmith [-h] [-o LIBRARY.oidlib] [-m MIBFOLDER] MIBFILE...
// Long forms --help, --output, --mibdir; a value follows the option as the
// next argument or after "=" ("-o=x", "--output=x"), or is glued to a single
// letter ("-ox"); single letters may run together ("-ho"). The last value of
// an option given twice wins, options may follow the files, and everything
// after "--" is a file.

#include "oidsmith/text.h"

#include <optional>

struct tcommandline
{
    bool help = false;
    std::optional<std::string> output;
    std::optional<std::string> mibFolder;
    tstrings files;
    std::string error;   // a missing or unexpected value (the last one met)
    tstrings unknown;    // unknown option names, in order
    bool failed = false; // error or unknown options

    // The line printed above the usage when failed.
    std::string ErrorText() const;
};

tcommandline ParseCommandLine(int argc, const char* const* argv);
// The help text, for the program's file name.
std::string UsageText(const std::string& program);
