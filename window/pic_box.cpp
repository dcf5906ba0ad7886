// PicBox (0x10006): the picture box's window, its picture property, painting in the three display modes and the GIF animation.
#include <algorithm>

#include "pictures/gif_animation.h"
#include "pictures/pictures.h"
#include "platform/ui/ui_paint.h"
#include "platform/ui/ui_window.h"
#include "window/unit_type_numbers.h"
#include "window/units.h"

namespace window {
namespace {

using namespace platform;

// Border styles run from 0 to 5 and display modes from 0 to 2; values outside are clamped.
void Clamp(RawProperty& value, int32_t highest) {
  value.bits = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(value.bits), 0, highest));
}

}  // namespace

PicBox::PicBox(WindowRecord* window, uint32_t unitId) : UnitObject(window, unitId, TypePicBox) {}

PicBox::~PicBox() = default;  // the animation stops before its player goes

Hwnd PicBox::CreateControl(const ControlPlace& place) {
  RegisterRuntimeClass("_ZK_PicBox", CsDblClks);
  Clamp(Value(prop::PicBorder), 5);
  Clamp(Value(prop::PicDisplayMode), 2);
  uint32_t style = WsChild | WsClipChildren | (place.style & (WsVisible | WsDisabled));
  uint32_t exStyle = FrameExStyle(Word(prop::PicBorder), &style);
  Hwnd hwnd = CreateWindow(exStyle, "_ZK_PicBox", "", style, place.left, place.top, place.width, place.height,
                           place.parent, place.controlId);
  if (hwnd) LoadPicture();
  return hwnd;
}

void PicBox::OnDetach() {
  if (animation_) animation_->Stop();
}

int PicBox::AnimationState() const { return animation_ ? animation_->State() : 0; }

// Replaces the shown picture with the one of the kept bytes. A GIF with the
// animate flag set goes to the animation, which keeps its own copy of the bytes
// and decodes one frame at a time; the picture is then only a marker of the
// animation (kind 5 without pixels).
void PicBox::LoadPicture() {
  if (animation_) animation_->Stop();
  picture_.reset();
  const std::string& bytes = Bytes(prop::PicPicture);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  if (!bytes.empty() && Word(prop::PicAnimate) != 0 &&
      pictures::DetectPictureFormat(data, bytes.size()) == pictures::Gif) {
    if (!animation_) animation_ = std::make_unique<pictures::GifAnimation>();
    if (animation_->Load(data, bytes.size())) {
      picture_ = std::make_unique<pictures::DecodedPicture>();
      picture_->kind = pictures::Gif;
      picture_->width = animation_->ScreenWidth();
      picture_->height = animation_->ScreenHeight();
      return;
    }
  }
  animation_.reset();
  if (!bytes.empty()) picture_ = pictures::DecodePicture(data, bytes.size());
}

bool PicBox::WriteOwn(int position, const RawProperty& value) {
  UnitObject::WriteOwn(position, value);
  switch (position) {
    case prop::PicBorder:
      Clamp(Value(position), 5);
      ApplyFrame(hwnd(), Word(position));
      break;
    case prop::PicDisplayMode: Clamp(Value(position), 2); break;
    case prop::PicPicture: LoadPicture(); break;
    case prop::PicAnimate:
      // A GIF is loaded again under the new setting, which starts or ends its animation.
      if (picture_ && picture_->kind == pictures::Gif) LoadPicture();
      break;
    default: break;
  }
  InvalidateRect(hwnd());
  return false;
}

// A still picture is prepared afresh from the kept decoded picture at every
// paint (PNG pixels over the current background) and released afterwards.
void PicBox::PaintPicture(Bitmap& target) {
  // A photograph shrunk into the box with smoothing is averaged straight from
  // its pixels: the same picture without a bitmap of its full size in between.
  const StretchMode stretch = pictures::DisplayStretchMode();
  if (stretch == StretchMode::Halftone) {
    pictures::Placement place = pictures::PlacePicture(Int(prop::PicDisplayMode), target.Width(), target.Height(),
                                                       picture_->width, picture_->height);
    if (pictures::DrawShrunk(target, *picture_, place.x, place.y, place.width, place.height)) return;
  }
  auto prepared = pictures::PreparePicture(*picture_, ResolveColour(Word(prop::PicBackColour)));
  if (!prepared) return;
  pictures::Placement place = pictures::PlacePicture(Int(prop::PicDisplayMode), target.Width(), target.Height(),
                                                     prepared->Width(), prepared->Height());
  pictures::DrawPicture(target, *prepared, place.x, place.y, place.width, place.height, stretch);
}

void PicBox::PaintAnimation(Bitmap& target) {
  const int mode = Int(prop::PicDisplayMode);
  const StretchMode stretch = pictures::DisplayStretchMode();
  animation_->ReadCanvas([&](const Bitmap* canvas) {
    if (!canvas) return;
    pictures::Placement place =
        pictures::PlacePicture(mode, target.Width(), target.Height(), canvas->Width(), canvas->Height());
    target.StretchFrom(*canvas, place.x, place.y, place.width, place.height, stretch);
  });
}

bool PicBox::OnMessage(uint32_t message, uintptr_t, intptr_t, intptr_t* result) {
  if (message != WmPaint) return false;
  *result = 0;
  PaintContext* context = BeginPaint(hwnd());
  if (!context) return true;
  Rect client;
  GetClientRect(hwnd(), &client);
  const ColorRef background = ResolveColour(Word(prop::PicBackColour));
  const bool animated = picture_ && animation_ && picture_->pixels.empty() && Word(prop::PicAnimate) != 0;
  // The picture is put together with the background in a bitmap of the client
  // size, which then goes to the window in one copy.
  auto target = Bitmap::Create(client.Width(), client.Height(), background);
  if (target) {
    if (animated) PaintAnimation(*target);
    else if (picture_) PaintPicture(*target);
    DrawBitmap(context, *target, client, client, StretchMode::ColorOnColor);
  } else {
    FillRect(context, client, background);
  }
  EndPaint(hwnd(), context);
  // The first paint after loading starts the animation.
  if (animated && animation_->State() != pictures::GifAnimation::Playing) {
    const Hwnd box = hwnd();
    animation_->Start(background, [box]() { PostRepaint(box); });
  }
  return true;
}

}  // namespace window
