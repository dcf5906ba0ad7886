// The unit types behind the controls of a window (the window itself is in window_unit.h).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/ui_messages.h"
#include "window/unit_object.h"

namespace pictures {
struct DecodedPicture;
class GifAnimation;
}  // namespace pictures

namespace window {

class EditBox : public UnitObject {
 public:
  EditBox(WindowRecord* window, uint32_t unitId);
  bool ReadOwn(int position, RawProperty* value) override;
  bool WriteOwn(int position, const RawProperty& value) override;
  void OnCommand(uint16_t code) override;
  bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;
  void SaveLiveState() override;

  // Whether the input mode lets the typed character in.
  static bool Accepts(uint32_t inputMode, uint32_t character);
  // The text after the box lost the focus in the input mode.
  static std::string Normalise(uint32_t inputMode, const std::string& text);

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;

 private:
  uint32_t EditStyle() const;
  bool writing_ = false;
};

// The picture box: keeps the bytes last assigned to its picture property and
// the picture decoded from them, paints it in its display mode, and plays an
// animated GIF on a worker thread while the animate flag is set.
class PicBox : public UnitObject {
 public:
  PicBox(WindowRecord* window, uint32_t unitId);
  ~PicBox() override;
  bool WriteOwn(int position, const RawProperty& value) override;
  bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;
  void OnDetach() override;

  // The decoded picture shown (null for none; an animation marker while a GIF plays).
  const pictures::DecodedPicture* Picture() const { return picture_.get(); }
  // The animation's run state (0 when no animation is loaded or it never started).
  int AnimationState() const;

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;

 private:
  void LoadPicture();
  void PaintPicture(platform::Bitmap& target);
  void PaintAnimation(platform::Bitmap& target);

  std::unique_ptr<pictures::DecodedPicture> picture_;
  std::unique_ptr<pictures::GifAnimation> animation_;
};

class GroupBox : public UnitObject {
 public:
  GroupBox(WindowRecord* window, uint32_t unitId);
  bool ReadOwn(int position, RawProperty* value) override;
  bool WriteOwn(int position, const RawProperty& value) override;
  std::string Caption() override { return Bytes(8); }

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

class Label : public UnitObject {
 public:
  Label(WindowRecord* window, uint32_t unitId);
  bool WriteOwn(int position, const RawProperty& value) override;
  bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;
  std::string Caption() override { return Bytes(8); }

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

class TransLabel : public UnitObject {
 public:
  TransLabel(WindowRecord* window, uint32_t unitId);
  bool WriteOwn(int position, const RawProperty& value) override;
  bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

class Button : public UnitObject {
 public:
  Button(WindowRecord* window, uint32_t unitId);
  bool ReadOwn(int position, RawProperty* value) override;
  bool WriteOwn(int position, const RawProperty& value) override;
  void OnCommand(uint16_t code) override;
  std::string Caption() override { return Bytes(10); }

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

class CheckBox : public UnitObject {
 public:
  CheckBox(WindowRecord* window, uint32_t unitId);
  bool ReadOwn(int position, RawProperty* value) override;
  bool WriteOwn(int position, const RawProperty& value) override;
  void OnCommand(uint16_t code) override;
  void SaveLiveState() override;
  std::string Caption() override { return Bytes(11); }

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

class ComboBox : public UnitObject {
 public:
  ComboBox(WindowRecord* window, uint32_t unitId);
  bool ReadOwn(int position, RawProperty* value) override;
  bool WriteOwn(int position, const RawProperty& value) override;
  void OnCommand(uint16_t code) override;
  bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;
  void SaveLiveState() override;

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

class CommonDlg : public UnitObject {
 public:
  CommonDlg(WindowRecord* window, uint32_t unitId);
  // Shows the dialog modally; true when the user confirmed (then the file name
  // property holds the chosen name).
  bool Open();
  // The filter as the dialog receives it: trailing white space removed, "||"
  // appended unless present, then description / pattern pairs.
  static std::string DialogFilter(const std::string& filter);

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

class Timer : public UnitObject {
 public:
  Timer(WindowRecord* window, uint32_t unitId);
  bool WriteOwn(int position, const RawProperty& value) override;
  bool OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result) override;

  static constexpr uintptr_t TimerId = 1000;

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

class StatusBar : public UnitObject {
 public:
  StatusBar(WindowRecord* window, uint32_t unitId);
  bool WriteOwn(int position, const RawProperty& value) override;

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;

 private:
  void ApplyPanes(platform::Hwnd hwnd);
};

class ListView : public UnitObject {
 public:
  ListView(WindowRecord* window, uint32_t unitId);
  bool ReadOwn(int position, RawProperty* value) override;
  bool WriteOwn(int position, const RawProperty& value) override;
  intptr_t OnNotify(platform::NotifyHeader* header) override;

 protected:
  platform::Hwnd CreateControl(const ControlPlace& place) override;
};

// Frames of the border choice (0 none, 1 sunken, 2 raised, 3 thin sunken, 4
// sunken and raised, 5 one-pixel line): the extended style for a new control
// (adjusting *style), or applied to a live one with the frame redrawn.
uint32_t FrameExStyle(uint32_t border, uint32_t* style);
void ApplyFrame(platform::Hwnd hwnd, uint32_t border);

// Registers a runtime window class once (procedure DefWindowProc; units subclass it).
void RegisterRuntimeClass(const char* name, uint32_t style = 0);

}  // namespace window
