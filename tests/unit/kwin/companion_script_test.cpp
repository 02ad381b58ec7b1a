/*
 * Checks where CompanionScriptPath looks for the script, given the executable's path: first in
 * share beside the executable's folder, then in share inside that folder, and otherwise it must
 * throw an Error naming both places. Each test lays out its own small tree under a fresh temporary
 * folder, which the fixture removes afterwards.
 */
#include "platform/kwin/companion_script.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kwin/kwin_texts.h"
#include "support/errors.h"

namespace vistrel::kwin {
namespace {

class ScriptFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/vistrel-kwin-script-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    root_ = folder;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string Put(const std::string& relative) {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path) << "registerShortcut();\n";
    return path.string();
  }
  std::filesystem::path root_;
};

TEST_F(ScriptFolders, TheInstalledScriptUnderTheExecutablesPrefixFirst) {
  const std::string installed = Put("usr/share/vistrel/kwin/vistrel-companion.js");
  // The second candidate exists too, so the test shows the order of the search and not just that a
  // script is found.
  Put("usr/bin/share/vistrel/kwin/vistrel-companion.js");
  EXPECT_EQ(CompanionScriptPath((root_ / "usr/bin/vistrel").string()), installed);
}

TEST_F(ScriptFolders, TheBuildTreesScriptBesideTheExecutable) {
  const std::string built = Put("build/share/vistrel/kwin/vistrel-companion.js");
  EXPECT_EQ(CompanionScriptPath((root_ / "build/vistrel").string()), built);
}

TEST_F(ScriptFolders, NoScriptIsAnErrorNamingWhereItWasLookedFor) {
  // A folder of that name is no script.
  std::filesystem::create_directories(root_ / "usr/share/vistrel/kwin/vistrel-companion.js");
  try {
    CompanionScriptPath((root_ / "usr/bin/vistrel").string());
    // Without this a returned path would let the test pass without checking anything.
    ADD_FAILURE() << "a script was found";
  } catch (const Error& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find((root_ / "usr/share/vistrel/kwin/vistrel-companion.js").string()), std::string::npos) << text;
    EXPECT_NE(text.find((root_ / "usr/bin/share/vistrel/kwin/vistrel-companion.js").string()), std::string::npos)
        << text;
    EXPECT_NE(text.find("Reinstall"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vistrel::kwin
