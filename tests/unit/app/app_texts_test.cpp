#include "app/app_texts.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "support/errors.h"

namespace vistrel {
namespace {

TEST(ApplicationTitle, IsTheFileNameCutAtItsFirstDotWithTheRestInLowerCase) {
  struct Case { std::string path; std::string title; };
  for (const Case& c : {
           Case{"ABC.DEF.EXE", "Abc"},
           Case{"Vistrel.exe", "Vistrel"},
           Case{R"(C:\Program Files\Vistrel\VISTREL.EXE)", "Vistrel"},
           Case{R"(C:\tools.d\vIsTrEl.exe)", "vistrel"},   // the first character stays as it is
           Case{"/home/user/bin/Capture Tool.exe", "Capture tool"},
           Case{"Z:Noext", "Noext"},
           Case{R"(C:\dir\.hidden.exe)", ""},
           Case{"ÜBUNG.EXE", "Übung"},
           Case{"ПРИ.exe", "При"},
           Case{"画面.EXE", "画面"},                                     // no case to change
           Case{"ＡＢＣ.exe", "Ａｂｃ"},                                   // full-width letters
           Case{"A\xFF" "B.exe", "A\xFF" "b"},                          // a broken byte stays
       }) {
    EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
  }
}

TEST(ErrorBoxText, AppendsAPeriodUnlessEmptyOrEndingAtOrBelowPeriod) {
  struct Case { std::string message; std::string text; };
  for (const Case& c : {
           Case{"Range check error", "Range check error."},
           Case{"Integer overflow", "Integer overflow."},
           Case{"Already ends.", "Already ends."},
           Case{"", ""},
           Case{"Hyphen-", "Hyphen-"},       // '-' is 0x2D, below '.'
           Case{"Space ", "Space "},
           Case{"Bang!", "Bang!"},
           Case{"Slash/", "Slash/."},        // '/' is 0x2F, just above '.'
           Case{"Number 7", "Number 7."},
           Case{"ストリームへの書き込みエラー", "ストリームへの書き込みエラー."},
           Case{"ファイル C:\\x.bmp を作成できません", "ファイル C:\\x.bmp を作成できません."},
       }) {
    EXPECT_EQ(ErrorBoxText(c.message), c.text) << c.message;
  }
}

TEST(ErrorMessage, OutOfMemorySaysResourcesRunOutAndOtherErrorsKeepTheirText) {
  struct Case { std::exception_ptr error; std::string message; };
  for (const Case& c : {
           Case{std::make_exception_ptr(std::bad_alloc()), "システム リソースが足りません"},
           Case{std::make_exception_ptr(std::bad_array_new_length()), "システム リソースが足りません"},
           Case{std::make_exception_ptr(RangeCheckError()), "Range check error"},
           Case{std::make_exception_ptr(FileCreateError("C:\\x.bmp")), "ファイル C:\\x.bmp を作成できません"},
           Case{std::make_exception_ptr(std::runtime_error("disk gone")), "disk gone"},
           Case{std::make_exception_ptr(42), "Unknown error"},
       }) {
    EXPECT_EQ(ErrorMessage(c.error), c.message) << c.message;
  }
  // Through the box's rule it reads like the class library's resource error.
  EXPECT_EQ(ErrorBoxText(ErrorMessage(std::make_exception_ptr(std::bad_alloc()))), "システム リソースが足りません.");
}

}  // namespace
}  // namespace vistrel
