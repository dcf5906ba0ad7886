// CommonDlg (0x1001F): a hidden window that shows the platform's open and save dialogs.
#include <algorithm>
#include <cstdint>

#include "window/units.h"
#include "window/runtime_state.h"
#include "window/unit_type_numbers.h"
#include "window/window_unit.h"
#include "platform/ui/ui_window.h"
#include "platform/ui/ui_file_dialog.h"

namespace window {

using namespace platform;

CommonDlg::CommonDlg(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypeCommonDlg) {}

Hwnd CommonDlg::CreateControl(const ControlPlace& place) {
  RegisterRuntimeClass("_ZK_CommonDlg");
  return CreateWindow(0, "_ZK_CommonDlg", "", WsChild, place.left, place.top, place.width, place.height,
                      place.parent, place.controlId);
}

std::string CommonDlg::DialogFilter(const std::string& filter) {
  std::string text = filter;
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
  }
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "||") != 0) text += "||";
  // Every "|" separates two entries; the two closing bars end the list, so a
  // filter of one description gives that description with an empty pattern.
  std::string entries = text.substr(0, text.size() - 2);
  if (entries.empty()) return {};
  size_t bars = 0;
  for (char c : entries) bars += c == '|';
  if (bars % 2 == 0) entries += "|";
  return entries;
}

bool CommonDlg::Open() {
  FileDialogRequest request;
  request.owner = window()->window ? window()->window->hwnd() : 0;
  request.title = Bytes(prop::DialogTitle);
  request.fileName = Bytes(prop::DialogFileName);
  request.filter = DialogFilter(Bytes(prop::DialogFilter));
  // The unit counts filter entries from 0, the dialog from 1; 0 when there is no filter.
  int64_t index = Int(prop::DialogFilterIndex);
  if (request.filter.empty()) request.filterIndex = 0;
  else request.filterIndex = index < 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(index + 1, INT32_MAX));
  request.initialDirectory = Bytes(prop::DialogInitialDir);
  request.defaultExtension = Bytes(prop::DialogDefaultExt);
  request.flags = OfnHideReadOnly;
  // Kinds 2 (font) and 3 (help) have no dialog here.
  uint32_t kind = Word(prop::DialogKind);
  if (kind > 1) return false;
  bool save = kind == 1;
  if (save) request.flags |= OfnOverwritePrompt;
  else request.flags |= OfnFileMustExist | OfnPathMustExist;
  bool confirmed = save ? GetSaveFileName(&request) : GetOpenFileName(&request);
  if (!confirmed || Released()) return false;
  Value(prop::DialogFileName).bytes = request.fileName;
  return true;
}

bool OpenCommonDialog(uint32_t windowId, uint32_t unitId) {
  auto* dialog = dynamic_cast<CommonDlg*>(reinterpret_cast<UnitObject*>(RequestService(RequestObject, windowId, unitId)));
  return dialog && dialog->Open();
}

}  // namespace window
