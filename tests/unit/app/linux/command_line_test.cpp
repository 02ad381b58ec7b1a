#include "app/linux/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::linux_app {
namespace {

CommandLine Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(ParseCommandLine, TakesTheFolderAndHelpInEitherSpelling) {
  struct Case {
    std::vector<std::string_view> arguments;
    bool help;
    std::string folder;
  };
  for (const Case& c : std::vector<Case>{
           {{}, false, ""},
           {{"--dir", "/tmp/caps"}, false, "/tmp/caps"},
           {{"--dir=/tmp/caps"}, false, "/tmp/caps"},
           {{"--dir", "-odd name"}, false, "-odd name"},  // the folder may look like an option
           {{"--help"}, true, ""},
           {{"-h"}, true, ""},
           {{"--dir", "x", "--help"}, true, "x"},
       }) {
    const CommandLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.help, c.help) << testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.captureFolder, c.folder) << testing::PrintToString(c.arguments);
  }
}

TEST(ParseCommandLine, RefusesWhatItDoesNotKnowAndSaysWhat) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{"--bogus"}, "unknown option '--bogus'"},
           {{"-d"}, "unknown option '-d'"},
           {{"--directory=x"}, "unknown option '--directory=x'"},
           {{"pictures"}, "unexpected argument 'pictures'"},
           {{"--dir"}, "--dir needs a folder"},
           {{"--dir="}, "the folder of --dir is empty"},
           {{"--dir", "a", "--dir", "b"}, "--dir is given more than once"},
       }) {
    try {
      Parse(c.arguments);
      ADD_FAILURE() << "accepted " << testing::PrintToString(c.arguments);
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(UsageText, NamesTheOptionsTheFolderRuleAndTheExitCodes) {
  const std::string text = UsageText("vistrel");
  for (const char* part : {"--dir DIR", "--help", "XDG_PICTURES_DIR", "user-dirs.dirs", "~/Pictures",
                           "vistrel123456.bmp", "SIGTERM", "2 for a wrong command line", "X11"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace vistrel::linux_app
