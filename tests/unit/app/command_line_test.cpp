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
           {{"--hotkey"}, "--hotkey needs a combination"},
           {{"--hotkey", "Ctrl+Banana"},
            "unknown combination 'Ctrl+Banana' for --hotkey (such as Ctrl+Shift+F2, or off)"},
           {{"--hotkey=Ctrl"}, "unknown combination 'Ctrl' for --hotkey (such as Ctrl+Shift+F2, or off)"},
           {{"--hotkey=F2", "--hotkey", "F3"}, "--hotkey is given more than once"},
       }) {
    try {
      Parse(c.arguments);
      ADD_FAILURE() << "accepted " << testing::PrintToString(c.arguments);
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// The field's spelling, its rule (a key alone or with Shift alone gets Ctrl),
// and "off" for no hotkey.
TEST(ParseCommandLine, TakesTheHotkeyInTheFieldsSpelling) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::optional<TShortCut> hotKey;
  };
  for (const Case& c : std::vector<Case>{
           {{}, std::nullopt},
           {{"--hotkey", "Ctrl+Shift+F2"}, scCtrl | scShift | 0x71},
           {{"--hotkey=Ctrl + Shift + F2"}, scCtrl | scShift | 0x71},
           {{"--hotkey", "control+alt+prnt scrn"}, scCtrl | scAlt | 0x2C},
           {{"--hotkey", "Alt+Num +"}, scAlt | 0x6B},
           {{"--hotkey", "F9"}, scCtrl | 0x78},
           {{"--hotkey", "Shift+S"}, scCtrl | scShift | 'S'},
           {{"--hotkey", "off"}, TShortCut{0}},
       }) {
    EXPECT_EQ(Parse(c.arguments).hotKey, c.hotKey) << testing::PrintToString(c.arguments);
  }
}

TEST(UsageText, NamesEveryOptionTheSystemsRulesAndAnExampleName) {
  const std::string text = UsageText("Vistrel.exe", "FOLDER RULE.", "SYSTEM NOTES\n");
  for (const char* part : {"Usage: Vistrel.exe [--dir DIR] [--format bmp|png] [--hotkey COMBO]",
                           "--dir DIR", "--format bmp|png", "--hotkey COMBO",
                           "-h, --help", "Vistrel123456.bmp", "FOLDER RULE.", "SYSTEM NOTES"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace vistrel
