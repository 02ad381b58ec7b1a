#pragma once

// The texts the user can see in the error box. They are the system's own
// wording and must stay exactly as they stand (UTF-8).
namespace vistrel::messages {

inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kRangeCheckError = "Range check error";
inline constexpr const char* kCannotCreateFile = "ファイル %s を作成できません";
inline constexpr const char* kStreamWriteError = "ストリームへの書き込みエラー";
inline constexpr const char* kOutOfResources = "システム リソースが足りません";
// Another program holds the combination; %s as the hotkey field writes it.
inline constexpr const char* kCannotRegisterHotKey = "ホットキー %s を登録できません";

}  // namespace vistrel::messages
