// The command line of an import: option forms, values, files, and the error
// line above the usage for what it does not accept.

#include "oidsmith/commandline.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Puts the program name first, as in a real argv. The c_str pointers point into args, which stays
// alive for the whole ParseCommandLine call.
tcommandline Parse(const tstrings& args)
{
    std::vector<const char*> argv{"oidsmith"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return ParseCommandLine(int(argv.size()), argv.data());
}

TEST(CommandLine, OptionFormsAndValues)
{
    // An empty optional means the option was not given; an empty string means it was given with an
    // empty value.
    struct tcase
    {
        tstrings args;
        std::optional<std::string> output, mibFolder;
        tstrings files;
        bool help = false;
    };
    // Rules shown by these cases: a value may be the next word, follow '=' or be glued to a short
    // option; the last repeat wins; '--' ends option parsing; '-' and '' are plain files; and -h
    // can share a cluster with a short option that takes a value.
    const tcase cases[] = {
        {{"a.mib", "b.mib"}, {}, {}, {"a.mib", "b.mib"}},
        {{"-o", "x.oidlib", "-m", "dir", "a.mib"}, "x.oidlib", "dir", {"a.mib"}},
        {{"--output", "x", "--mibdir", "d", "a"}, "x", "d", {"a"}},
        {{"-o=x", "--output=y=z", "a"}, "y=z", {}, {"a"}},
        {{"-ox", "a"}, "x", {}, {"a"}},
        {{"-mo", "a"}, {}, "o", {"a"}}, // -m takes the rest: "o"
        {{"-o=", "a"}, "", {}, {"a"}},  // given, empty
        {{"a", "-o", "x", "b"}, "x", {}, {"a", "b"}},
        {{"-o", "f", "-o", "g", "a"}, "g", {}, {"a"}},
        {{"--", "-o", "-h"}, {}, {}, {"-o", "-h"}},
        {{"-", ""}, {}, {}, {"-", ""}},
        {{"-h", "a"}, {}, {}, {"a"}, true},
        {{"--help"}, {}, {}, {}, true},
        {{"-hm", "d"}, {}, "d", {}, true},
    };
    for (const tcase& c : cases) {
        const tcommandline cli = Parse(c.args);
        const std::string what = Join(c.args, " ");
        EXPECT_FALSE(cli.failed) << what << ": " << cli.ErrorText();
        EXPECT_EQ(cli.output, c.output) << what;
        EXPECT_EQ(cli.mibFolder, c.mibFolder) << what;
        EXPECT_EQ(cli.files, c.files) << what;
        EXPECT_EQ(cli.help, c.help) << what;
    }
}

TEST(CommandLine, RefusedArgumentsSayWhy)
{
    // In a cluster of short options each character is checked, so '=' and digits count as unknown
    // letters. Several unknown letters get the plural list, and a single one gets the quoted form.
    const std::pair<tstrings, std::string> cases[] = {
        {{"-x", "a"}, "Unknown option 'x'."},
        {{"-xy"}, "Unknown options: x, y."},
        {{"-x=5"}, "Unknown options: x, =, 5."},
        {{"-xh"}, "Unknown option 'x'."},
        {{"-h", "-x"}, "Unknown option 'x'."},
        {{"--bogus=1"}, "Unknown option 'bogus'."},
        {{"--help-all"}, "Unknown option 'help-all'."},
        {{"--=x"}, "Unknown option ''."},
        {{"-h=x"}, "Unexpected value after '-h'."},
        {{"--help=x"}, "Unexpected value after '--help'."},
        {{"a", "-o"}, "Missing value after '-o'."},
        {{"--mibdir"}, "Missing value after '--mibdir'."},
        {{"-ho"}, "Missing value after '-ho'."},
        // A value error is named before unknown options.
        {{"-x", "--help=1", "-y"}, "Unexpected value after '--help'."},
    };
    for (const auto& [args, message] : cases) {
        const tcommandline cli = Parse(args);
        EXPECT_TRUE(cli.failed) << Join(args, " ");
        EXPECT_EQ(cli.ErrorText(), message) << Join(args, " ");
    }
}

TEST(CommandLine, UsageNamesTheProgram)
{
    // The first line of the usage text names the program given, and the text ends with a newline.
    const std::string usage = UsageText("oidsmith2");
    EXPECT_EQ(usage.substr(0, usage.find('\n')), "Usage: oidsmith2 [options] mibfile...");
    EXPECT_EQ(usage.back(), '\n');
}

} // namespace
