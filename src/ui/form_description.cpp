#include "ui/form_description.h"

#include <array>
#include <stdexcept>
#include <string>

// Each entry names only the properties stored for it; the others keep their
// defaults on purpose, which GCC's -Wextra would report one by one.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace vistrel {

namespace {

// Full-width "ＭＳ" (U+FF2D U+FF33), a plain space, katakana "ゴシック".
constexpr std::string_view kMsGothic = "ＭＳ ゴシック";
constexpr std::string_view kChange = "変更";

constexpr std::array kForm1{
    TObjectDescription{
        .name = "Form1",
        .className = "TForm1",
        .left = 192,
        .top = 107,
        .width = 344,
        .height = 367,
        .caption = "Form1",
        .onCreate = "FormCreate",
        .color = TColor::clBtnFace,
        .font = {.charset = kShiftJisCharset,
                 .color = TColor::clWindowText,
                 .height = -13,
                 .name = kMsGothic,
                 .style = 0},
        .oldCreateOrder = false,
        .pixelsPerInch = 96,
        .textHeight = 13,
    },
    TObjectDescription{
        .name = "Panel1",
        .className = "TPanel",
        .parent = "Form1",
        .left = 0,
        .top = 0,
        .width = 336,
        .height = 41,
        .align = TAlign::alTop,
        .tabOrder = 0,
    },
    TObjectDescription{
        .name = "Button1",
        .className = "TButton",
        .parent = "Panel1",
        .left = 144,
        .top = 8,
        .width = 75,
        .height = 25,
        .caption = kChange,
        .tabOrder = 0,
        .onClick = "Button1Click",
    },
    TObjectDescription{
        .name = "HotKey1",
        .className = "THotKey",
        .parent = "Panel1",
        .left = 8,
        .top = 8,
        .width = 121,
        .height = 18,
        .tabOrder = 1,
        .hotKey = 16496,  // 0x4070: Ctrl+F1
        .invalidKeys = hcNone | hcShift,
        .modifiers = hkCtrl,
    },
    TObjectDescription{
        .name = "ScrollBox1",
        .className = "TScrollBox",
        .parent = "Form1",
        .left = 0,
        .top = 41,
        .width = 336,
        .height = 299,
        .align = TAlign::alClient,
        .tabOrder = 1,
    },
    TObjectDescription{
        .name = "Image1",
        .className = "TImage",
        .parent = "ScrollBox1",
        .left = 0,
        .top = 0,
        .width = 332,
        .height = 295,
    },
};

}  // namespace

TFormDescription Form1Description() { return kForm1; }

const TObjectDescription& FindObject(TFormDescription form, std::string_view name) {
  for (const auto& object : form) {
    if (object.name == name) return object;
  }
  throw std::out_of_range("no object named " + std::string(name) + " in the form description");
}

}  // namespace vistrel
