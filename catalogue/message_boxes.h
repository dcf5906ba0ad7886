// The message boxes the handlers show: their flags, the answers ShowMessage
// returns, and the captions.
#pragma once

#include <cstdint>

namespace catalogue {

// Flags: the buttons, plus an icon.
inline constexpr int32_t MbOk = 0, MbYesNo = 4, MbQuestionYesNo = 36, MbWarningOk = 48;
// ShowMessage's answer: the button pressed, counted from OK = 0.
inline constexpr int32_t AnswerOk = 0, AnswerYes = 5;

// Captions.
inline constexpr const char* Attention = "注意：";
inline constexpr const char* UserAttention = "用户请注意";      // start-up: the picture limit, the database
inline constexpr const char* ImportLimitCaption = "用户请注意：";
inline constexpr const char* ImportedCaption = "主人：恭喜你";
inline constexpr const char* MarkedCommonCaption = "恭喜：";
inline constexpr const char* AlreadyCommonCaption = "主人：请勿重复";
inline constexpr const char* AssignModeCaption = "注意：正在修改数据：";

}  // namespace catalogue
