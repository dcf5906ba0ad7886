// Message boxes: default buttons, the in-process hook, and never waiting when nobody can answer.
#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Each case gives a box's flags and the button the test expects DefaultButton to return; 0xF, a
// button value beyond MbRetryCancel, and MbOkCancel with MbDefaultButton3, a third button that box
// lacks, both expect IdOk.
TEST(MessageBox, DefaultButtonFollowsButtonsAndDefaultBits) {
  struct Case {
    uint32_t flags;
    int button;
  } cases[] = {
      {MbOk, IdOk},          {MbYesNo, IdYes},           {MbYesNo | MbDefaultButton2, IdNo},
      {MbYesNoCancel | MbDefaultButton3, IdCancel}, {MbOkCancel | MbDefaultButton3, IdOk},
      {MbAbortRetryIgnore | MbDefaultButton2, IdRetry}, {MbRetryCancel, IdRetry}, {0xF, IdOk},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultButton(c.flags), c.button) << c.flags;
}

// Lives at namespace scope because the hook is a captureless lambda turned into a plain function
// pointer, so it can only record the request here.
MessageBoxRequest seen;

TEST(MessageBox, HookAnswersAndSeesTheRequest) {
  SetMessageBoxHook([](const MessageBoxRequest& r) {
    seen = r;
    return static_cast<int>(IdNo);
  });
  EXPECT_EQ(ShowMessageBox({7, "内容", "标题", MbYesNo | MbIconQuestion}), IdNo);
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(seen.owner, 7u);
  EXPECT_EQ(seen.text, "内容");
  EXPECT_EQ(seen.caption, "标题");
  EXPECT_EQ(seen.flags, MbYesNo | MbIconQuestion);
}

// Setting the offscreen backend and clearing the answer variable leaves the Qt route, which
// answers with the default button: MbDefaultButton2 on Yes/No/Cancel gives IdNo.
TEST(MessageBox, OffscreenBoxIsAnsweredWithItsDefaultButton) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("TAVRIC_MESSAGE_BOX_ANSWER");
  EXPECT_EQ(ShowMessageBox({0, "text", "caption", MbYesNoCancel | MbDefaultButton2}), IdNo);
}

}  // namespace
}  // namespace platform
