#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel {
namespace {

CommandLine Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(ParseCommandLine, TakesTheFolderTheFormatAndHelpInEitherSpelling) {
  constexpr auto bmp = ImageFormat::Bmp;
  constexpr auto png = ImageFormat::Png;
  struct Case {
    std::vector<std::string_view> arguments;
    bool help;
    std::string folder;
    ImageFormat format = ImageFormat::Bmp;
  };
  for (const Case& c : std::vector<Case>{
           {{}, false, ""},
           {{"--dir", "/tmp/caps"}, false, "/tmp/caps"},
           {{"--dir=/tmp/caps"}, false, "/tmp/caps"},
           {{"--dir", "-odd name"}, false, "-odd name"},  // the folder may look like an option
           {{"--help"}, true, ""},
           {{"-h"}, true, ""},
           {{"--dir", "x", "--help"}, true, "x"},
           {{"--format", "png"}, false, "", png},
           {{"--format=png"}, false, "", png},
           {{"--format", "bmp"}, false, "", bmp},
           {{"--format=bmp", "--dir", "フォルダ"}, false, "フォルダ", bmp},
           {{"--dir", "C:\\Users\\写真", "--format", "png"}, false, "C:\\Users\\写真", png},
       }) {
    const CommandLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.help, c.help) << testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.captureFolder, c.folder) << testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.format, c.format) << testing::PrintToString(c.arguments);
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
           {{"--format"}, "--format needs bmp or png"},
           {{"--format", "gif"}, "unknown format 'gif' (bmp or png)"},
           {{"--format=PNG"}, "unknown format 'PNG' (bmp or png)"},
           {{"--format="}, "unknown format '' (bmp or png)"},
           {{"--format", "png", "--format=bmp"}, "--format is given more than once"},
       }) {
    try {
      Parse(c.arguments);
      ADD_FAILURE() << "accepted " << testing::PrintToString(c.arguments);
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(UsageText, NamesEveryOptionTheSystemsRulesAndAnExampleName) {
  const std::string text = UsageText("Vistrel.exe", "FOLDER RULE.", "SYSTEM NOTES\n");
  for (const char* part : {"Usage: Vistrel.exe [--dir DIR] [--format bmp|png]", "--dir DIR", "--format bmp|png",
                           "-h, --help", "Vistrel123456.bmp", "FOLDER RULE.", "SYSTEM NOTES"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace vistrel
