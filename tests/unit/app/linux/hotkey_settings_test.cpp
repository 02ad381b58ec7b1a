#include "app/linux/hotkey_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace vistrel::linux_app {
namespace {

// The files Qt's QSettings wrote (fixtures/write_qsettings_fixtures.cpp).
std::string Fixture(const char* name) {
  std::ifstream in(std::string(VISTREL_SETTINGS_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// [spellings] cXXXX=value of qsettings_spellings.conf: each combination with
// its value as QSettings wrote it.
std::map<TShortCut, std::string> QSettingsSpellings() {
  std::map<TShortCut, std::string> values;
  const std::string text = Fixture("qsettings_spellings.conf");
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() < 7 || line[0] != 'c' || line[5] != '=') continue;
    values[static_cast<TShortCut>(std::stoul(line.substr(1, 4), nullptr, 16))] = line.substr(6);
  }
  return values;
}

// What reading the file of a combination should give: the combination its
// spelling names, when the field takes that one as it is.
std::optional<TShortCut> NamedBy(TShortCut shortCut) {
  const std::optional<TShortCut> named = ParseHotKeyText(HotKeyText(shortCut));
  if (!named || WithTheFieldsRule(*named) != *named) return std::nullopt;
  return named;
}

// KeptHotKey's answer as a text: the combination's spelling, "none", or the
// error.
std::string Reading(std::string_view text) {
  try {
    const std::optional<TShortCut> kept = KeptHotKey(text);
    return kept ? HotKeyText(*kept) : "none";
  } catch (const HotKeySettingsError& e) {
    return std::string("error: ") + e.what();
  }
}

TEST(HotKeySettings, TheFileIsWrittenAsQSettingsWroteIt) {
  const TShortCut shortCut = scCtrl | scShift | 0xBC;  // Ctrl + Shift + ,
  const std::string written = Fixture("qsettings_vistrel.conf");
  EXPECT_EQ(HotKeySettingsText(shortCut), written);
  EXPECT_EQ(KeptHotKey(written), shortCut);
  EXPECT_EQ(HotKeySettingsText(0), "[hotkey]\ncombination=off\n");
  EXPECT_EQ(HotKeySettingsText(scCtrl | scShift | 0x71), "[hotkey]\ncombination=Ctrl + Shift + F2\n");
}

// Every spelling HotKeyText gives, the quoted (",", ";", "=", a final space)
// and the escaped ("\") among them, byte for byte as QSettings wrote it, and
// QSettings' text read back as the combination it names.
TEST(HotKeySettings, EverySpellingIsWrittenAndReadAsQSettingsDoes) {
  const std::map<TShortCut, std::string> spellings = QSettingsSpellings();
  ASSERT_EQ(spellings.size(), 3u * 256u);
  int named = 0;
  for (const auto& [shortCut, value] : spellings) {
    const std::string file = "[hotkey]\ncombination=" + value + "\n";
    EXPECT_EQ(HotKeySettingsText(shortCut), file) << HotKeyText(shortCut);
    if (const std::optional<TShortCut> expected = NamedBy(shortCut)) {
      EXPECT_EQ(KeptHotKey(file), expected) << file;
      ++named;
    } else {
      EXPECT_THROW(KeptHotKey(file), HotKeySettingsError) << file;
    }
  }
  EXPECT_GT(named, 200);
  // The other values of the file, quoted and escaped ones among them, are
  // passed over: it keeps no hotkey.
  EXPECT_EQ(KeptHotKey(Fixture("qsettings_spellings.conf")), std::nullopt);
}

// Each of the 65536 combinations is read back from its file as the
// combination its spelling names (itself, for every one the field can hold),
// or refused when it names none.
TEST(HotKeySettings, EveryCombinationRoundTrips) {
  int itself = 0;
  for (unsigned value = 0; value <= 0xFFFF; ++value) {
    const auto shortCut = static_cast<TShortCut>(value);
    const std::string file = HotKeySettingsText(shortCut);
    const std::optional<TShortCut> expected = NamedBy(shortCut);
    if (!expected) {
      EXPECT_THROW(KeptHotKey(file), HotKeySettingsError) << file;
      continue;
    }
    ASSERT_EQ(KeptHotKey(file), expected) << file;
    if (*expected == shortCut) ++itself;
  }
  // off, and Ctrl or Alt with each of the 110 keys that have names of their
  // own, alone or with the others.
  EXPECT_GT(itself, 600);
}

TEST(HotKeySettings, ReadsWhatTheRulesAllow) {
  struct Case {
    std::string text;
    std::string reading;
  };
  for (const Case& c : std::vector<Case>{
           {"", "none"},
           {"[hotkey]\n", "none"},
           {"[hotkey]\ncombination=Ctrl + Shift + F2", "Ctrl + Shift + F2"},  // no final newline
           {"[hotkey]\r\ncombination=Ctrl + Shift + F2\r\n", "Ctrl + Shift + F2"},
           {"\n; a comment\n# another\n  [hotkey]  \n\tcombination =  Ctrl + F3 \t\n", "Ctrl + F3"},
           {"[hotkey]\ncombination=\"Ctrl + F3\"\n", "Ctrl + F3"},
           {"[hotkey]\ncombination=\"Ctrl + ;\"\n", "Ctrl + ;"},
           {"[hotkey]\ncombination=Ctrl + =\n", "Ctrl + ="},  // QSettings reads it so too
           {"[hotkey]\ncombination=Ctrl + \\\\\n", "Ctrl + \\"},
           {"[hotkey]\ncombination=\"Ctrl + \\\\\"\n", "Ctrl + \\"},
           {"[hotkey]\ncombination=off\n", "off"},
           {"[hotkey]\ncombination=ctrl+shift+f2\n", "Ctrl + Shift + F2"},
           {"[hotkey]\ncombination=Ctrl + F2\ncombination=Ctrl + F3\n", "Ctrl + F3"},
           {"[hotkey]\ncombination=Ctrl + F2\n[other]\nx=1\n[hotkey]\ncombination=Ctrl + F4\n", "Ctrl + F4"},
           // Other keys and sections, and the same key elsewhere or in
           // another case, are passed over.
           {"[General]\ncombination=Ctrl + F5\n", "none"},
           {"combination=Ctrl + F5\n", "none"},
           {"[Hotkey]\ncombination=Ctrl + F5\n", "none"},
           {"[hotkey]\nCombination=Ctrl + F5\nother=\"a, b\" ; c\n", "none"},
           {"[hotkey]\ncombination=Ctrl + F2\n[window]\ngeometry=@Rect(0 0 10 10)\n", "Ctrl + F2"},
       }) {
    EXPECT_EQ(Reading(c.text), c.reading) << c.text;
  }
}

TEST(HotKeySettings, RefusesWhatTheRulesDoNot) {
  struct Case {
    std::string text;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           // QSettings would read a list, or a comment from the ';' on.
           {"[hotkey]\ncombination=Ctrl + ,\n", "line 2: ',' outside double quotes"},
           {"[hotkey]\ncombination=Ctrl + ;\n", "line 2: ';' outside double quotes"},
           {"[hotkey]\ncombination=Ctrl + F2 ; old\n", "line 2: ';' outside double quotes"},
           {"[hotkey]\ncombination=\"Ctrl + F2\n", "line 2: a double quote without its closing one"},
           {"[hotkey]\ncombination=\"\n", "line 2: a double quote without its closing one"},
           {"[hotkey]\ncombination=\"Ctrl\" + F2\n", "line 2: text after the closing double quote"},
           {"[hotkey]\ncombination=\"Ctrl + F2\" x\"\n", "line 2: text after the closing double quote"},
           {"[hotkey]\ncombination=Ctrl + \"\n", "line 2: a double quote inside the value"},
           {"[hotkey]\ncombination=Ctrl + \\x41\n",
            "line 2: a backslash before neither a backslash nor a double quote"},
           {"[hotkey]\ncombination=Ctrl + \\\n", "line 2: a backslash before neither a backslash nor a double quote"},
           {"[hotkey]\ncombination=\"Ctrl + \\\"\n", "line 2: a double quote without its closing one"},
           {"[hotkey]\ncombination=Ctrl + Banana\n", "line 2: \"Ctrl + Banana\" names no hotkey"},
           {"[hotkey]\ncombination=\n", "line 2: \"\" names no hotkey"},
           {"[hotkey]\ncombination=\"Ctrl + \"\n", "line 2: \"Ctrl + \" names no hotkey"},
           {"[hotkey]\ncombination=Ctrl + \x1b[2J\n", "line 2: \"Ctrl + ?[2J\" names no hotkey"},
           {"[hotkey]\ncombination=F5\n", "line 2: \"F5\" is not a combination the hotkey field takes"},
           {"[hotkey]\ncombination=Shift + F5\n",
            "line 2: \"Shift + F5\" is not a combination the hotkey field takes"},
           {"[hotkey]\ncombination=Ctrl + F2\ncombination=Ctrl + Banana\n",
            "line 3: \"Ctrl + Banana\" names no hotkey"},
           // Lines that are nothing an INI file holds, in any section.
           {"[hotkey]\ncombination=Ctrl + F2\nbanana\n",
            "line 3: neither a setting (key=value), a section header nor a comment"},
           {"[other]\n = 1\n", "line 2: neither a setting (key=value), a section header nor a comment"},
           {"[hotkey\ncombination=Ctrl + F2\n", "line 1: a section header without its ']'"},
           {std::string("[hotkey]\ncombination=Ctrl + F2\0\n", 33), "line 2: a NUL byte"},
           {std::string("[other]\nx=\0\n", 12), "line 2: a NUL byte"},
       }) {
    EXPECT_EQ(Reading(c.text), "error: " + c.error) << c.text;
  }
}

}  // namespace
}  // namespace vistrel::linux_app
