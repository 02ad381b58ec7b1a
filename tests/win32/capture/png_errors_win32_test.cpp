// What the error box says when the imaging component refuses a step of a PNG
// file: the step and its code, never the text of another failure. The
// system has no text for the component's own codes.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include "platform/win32/png_encoder.h"

namespace vistrel {
namespace {

TEST(WicFailureText, NamesTheStepAndTheCodeInHex) {
  EXPECT_EQ(win32::WicFailureText("writing the rows", WINCODEC_ERR_CODECTOOMANYSCANLINES),
            "PNG encoder: writing the rows failed (error 0x88982F46)");
  EXPECT_EQ(win32::WicFailureText("setting the size", WINCODEC_ERR_WRONGSTATE),
            "PNG encoder: setting the size failed (error 0x88982F04)");
}

TEST(WicFailureText, AddsTheSystemsTextWhereItHasOne) {
  const std::string text =
      win32::WicFailureText("finishing the file", HRESULT_FROM_WIN32(ERROR_DISK_FULL));
  EXPECT_EQ(text.rfind("PNG encoder: finishing the file failed (error 0x80070070: ", 0), 0u) << text;
  EXPECT_GT(text.size(), std::string("PNG encoder: finishing the file failed (error 0x80070070: )").size());
  EXPECT_EQ(text.back(), ')');
}

}  // namespace
}  // namespace vistrel
