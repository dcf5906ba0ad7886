// The clipboard: CF_TEXT blocks of global memory in GBK, the desktop's text in UTF-8.
#include <QClipboard>
#include <QGuiApplication>

#include <cstring>
#include <string>

#include "platform/gbk.h"
#include "platform/modules.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_internal.h"

namespace platform {
namespace {

bool open = false;
uint32_t lastHandedOut = 0;  // the block GetClipboardData returned; the clipboard owns it

QClipboard* Clipboard() {
  ui::EnsureRuntime();
  return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

void ForgetHandedOut() {
  if (lastHandedOut) GlobalFree(lastHandedOut);
  lastHandedOut = 0;
}

// The text of a block: its bytes up to the first zero byte (or its end).
std::string BlockText(uint32_t memory, bool* ok) {
  uint64_t size = 0;
  const void* data = GlobalData(memory, &size);
  *ok = data != nullptr;
  if (!data) return std::string();
  const char* bytes = static_cast<const char*>(data);
  const void* zero = std::memchr(bytes, 0, size);
  return std::string(bytes, zero ? static_cast<const char*>(zero) - bytes : static_cast<size_t>(size));
}

}  // namespace

bool OpenClipboard(Hwnd) {
  if (open) return false;
  open = true;
  return true;
}

bool EmptyClipboard() {
  if (!open) return false;
  ForgetHandedOut();
  if (QClipboard* clipboard = Clipboard()) clipboard->clear();
  return true;
}

uint32_t SetClipboardData(uint32_t format, uint32_t memory) {
  if (!open || format != CfText) return 0;
  bool ok = false;
  std::string text = BlockText(memory, &ok);
  if (!ok) return 0;
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return 0;
  std::u16string wide = GbkToUtf16(text);
  clipboard->setText(QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size())));
  // The clipboard owns the block from now on; its text lives in the desktop's clipboard.
  GlobalFree(memory);
  return memory;
}

uint32_t GetClipboardData(uint32_t format) {
  if (!open || format != CfText) return 0;
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return 0;
  QString text = clipboard->text();
  if (text.isNull()) return 0;
  std::string gbk = ui::FromQ(text);
  ForgetHandedOut();
  uint32_t handle = GlobalAlloc(GmemMoveable, gbk.size() + 1);
  void* p = GlobalLock(handle);
  if (!p) return 0;
  std::memcpy(p, gbk.data(), gbk.size());
  static_cast<char*>(p)[gbk.size()] = '\0';
  GlobalUnlock(handle);
  lastHandedOut = handle;
  return handle;
}

bool IsClipboardFormatAvailable(uint32_t format) {
  if (format != CfText) return false;
  QClipboard* clipboard = Clipboard();
  return clipboard && !clipboard->text().isEmpty();
}

bool CloseClipboard() {
  if (!open) return false;
  open = false;
  return true;
}

}  // namespace platform
