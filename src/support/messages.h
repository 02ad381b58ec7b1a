#pragma once

// The texts the user can see in the error box. They are the system's own
// wording and must stay exactly as they stand (UTF-8).
namespace vistrel::messages {

inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kCannotCreateFile = "ファイル %s を作成できません";
inline constexpr const char* kStreamWriteError = "ストリームへの書き込みエラー";
inline constexpr const char* kOutOfResources = "システム リソースが足りません";
// The hidden window of the hotkey registry cannot be made.
inline constexpr const char* kCannotCreateHotKeyWindow = "ホットキー用のウィンドウを作成できません";
// An error that carries no text of its own.
inline constexpr const char* kUnknownError = "Unknown error";
// The program cannot even make the window that shows its errors.
inline constexpr const char* kCannotStart = "Vistrel cannot start.";
// Another program holds the combination; %s as the hotkey field writes it.
inline constexpr const char* kCannotRegisterHotKey = "ホットキー %s を登録できません";

}  // namespace vistrel::messages
