// Builders of catalogue folders for the tests and benchmarks (data.kdb with its
// records, and a picture folder of small pictures, each of one solid colour),
// and the driver of the whole catalogue program in the test process that the
// in-process tests share: its start and stop, the message boxes it shows, the
// events a user raises and what its window shows.
//
// Header only, not part of the library.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue_fields.h"
#include "catalogue/catalogue_password.h"
#include "catalogue/catalogue_program.h"
#include "catalogue/main_window.h"
#include "catalogue/record_access.h"
#include "catalogue/unit_access.h"
#include "database/database.h"
#include "database/database_format.h"
#include "pictures/picture_test_support.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/system.h"
#include "platform/test_directory.h"
#include "platform/test_process.h"
#include "platform/ui/ui_queue.h"
#include "runtime/runtime.h"
#include "window/unit_type_numbers.h"
#include "window/window.h"

namespace catalogue::testing {

struct Record {
  std::string fileName;     // GBK
  std::string description;  // GBK
  std::string category = "0";
  bool common = false;
};

// Writes data.kdb into `directory` (UTF-8, native) with the records in order;
// field 1 of record n holds n. False when the database could not be written.
inline bool WriteCatalogueDatabase(const std::string& directory, const std::vector<Record>& records,
                                   const std::string& password = CataloguePassword()) {
  std::string path = platform::Utf8ToGbk(directory) + "/data.kdb";
  if (database::Create(path, CatalogueFields(), password) != database::Ok) return false;
  database::OpenOptions options;
  options.name = path;
  options.password = password;
  if (database::Open(options) != database::Ok) return false;
  database::Database* db = database::CurrentDatabase();
  bool ok = true;
  for (size_t k = 0; k < records.size() && ok; ++k) {
    std::string number = std::to_string(k + 1);
    const std::string* texts[] = {&number, &records[k].fileName, &records[k].category, &records[k].description};
    ok = database::AddRecord(*db) == database::Ok;
    for (int f = 0; f < 4 && ok; ++f) {
      ok = database::WriteField(*db, f, reinterpret_cast<const uint8_t*>(texts[f]->c_str()), texts[f]->size() + 1) ==
           database::Ok;
    }
    uint8_t common = records[k].common ? 1 : 0;
    ok = ok && database::WriteField(*db, 4, &common, 1) == database::Ok;
  }
  database::Close(db);
  return ok;
}

// The colour of picture n: different for every n below 2^24.
inline uint32_t PictureColour(int n) { return (static_cast<uint32_t>(n) * 0x9E3779u) & 0xFFFFFF; }

// A small 24-bit BMP of one colour.
inline pictures::testing::Bytes SolidBmp(uint32_t colour, int width = 8, int height = 6) {
  return pictures::testing::BuildBmp(width, height, 24, std::vector<uint32_t>(size_t(width) * height, colour));
}

inline void WriteFile(const std::filesystem::path& path, const pictures::testing::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A catalogue of `count` records in `directory`: picture n is data/n.bmp of
// PictureColour(n), described as `describe(n)`; 001.jpg (when `firstPicture`)
// is a picture of its own colour 0xFFFFFF. Returns the records.
template <typename Describe>
std::vector<Record> MakeCatalogue(const std::string& directory, int count, Describe describe,
                                  bool firstPicture = true) {
  std::filesystem::path data = std::filesystem::path(directory) / "data";
  std::filesystem::create_directories(data);
  std::vector<Record> records;
  for (int n = 1; n <= count; ++n) {
    Record record;
    record.fileName = std::to_string(n) + ".bmp";
    record.description = describe(n);
    WriteFile(data / record.fileName, SolidBmp(PictureColour(n)));
    records.push_back(record);
  }
  if (firstPicture) WriteFile(data / "001.jpg", SolidBmp(0xFFFFFF));
  WriteCatalogueDatabase(directory, records);
  return records;
}

// ---- The program in the test process ----

// The program directory of a test process: the runtime records it once, at its
// first use, so each test file names it before main with
//   const bool programFolderNamed = catalogue::testing::NameTestProgramFolder();
// and every test rebuilds its catalogue inside the same folder.
inline platform::testing::TestDirectory& TestProgramFolder() {
  static platform::testing::TestDirectory folder;
  return folder;
}
inline bool NameTestProgramFolder() {
  platform::SetProgramPathForTesting(TestProgramFolder().Gbk() + "/tavric");
  return true;
}

// A message box the program showed.
struct ShownMessage {
  std::string text, caption;
  uint32_t flags = 0;
};
inline std::vector<ShownMessage>& Messages() {
  static std::vector<ShownMessage> messages;
  return messages;
}
// The answers for the next boxes; with none left, OK (or Yes for a Yes/No box).
inline std::deque<int>& Answers() {
  static std::deque<int> answers;
  return answers;
}
// The message box hook that records each box and answers it.
inline int RecordAndAnswer(const platform::MessageBoxRequest& request) {
  Messages().push_back({request.text, request.caption, request.flags});
  if (!Answers().empty()) {
    int answer = Answers().front();
    Answers().pop_front();
    return answer;
  }
  return (request.flags & 0xF) == 4 ? platform::IdYes : platform::IdOk;
}

// Drives the catalogue program in this process: the same start sequence as the
// program's, then events raised as a user raises them, and the window read back.
// Another program on the catalogue in `folder` (UTF-8), in a process of its
// own: it opens data.kdb (under a second name, as one process opens a path
// once), takes the header lock that imports and record steps take, tells this
// process, then runs `whileHeld` and ends with its result, which releases the
// lock. Null when the other program could not take the lock.
inline std::unique_ptr<platform::testing::ChildProcess> HoldHeaderLock(const std::string& folder,
                                                                        std::function<int()> whileHeld) {
  const std::filesystem::path other = std::filesystem::path(folder) / "other.kdb";
  std::filesystem::remove(other);
  std::filesystem::create_hard_link(std::filesystem::path(folder) / "data.kdb", other);
  const std::string name = platform::Utf8ToGbk(other.string());
  auto holder = std::make_unique<platform::testing::ChildProcess>([=](platform::testing::ChildProcess& self) {
    database::OpenOptions options;
    options.name = name;
    options.password = CataloguePassword();
    if (database::Open(options) != database::Ok) return 90;
    if (database::Lock(*database::CurrentDatabase(), database::database_format::HeaderLockPosition) != database::Ok) {
      return 91;
    }
    self.SignalReady();
    return whileHeld();
  });
  if (!holder->WaitReady()) return nullptr;
  return holder;
}

struct ProgramDriver {
  // The catalogue folder, which is the program directory (UTF-8, native).
  static std::string Folder() { return TestProgramFolder().Native(); }
  // A test's beginning: an empty catalogue folder, no message recorded, no
  // answer waiting, and every message box recorded and answered.
  static void BeginTest() {
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) std::filesystem::remove_all(entry.path());
    Messages().clear();
    Answers().clear();
    platform::SetMessageBoxHook(&RecordAndAnswer);
  }
  static void EndTest() {
    StopProgram();
    platform::SetMessageBoxHook(nullptr);
  }

  // "图片n": the description of record n in the catalogues the tests make.
  static std::string Numbered(int n) { return "图片" + std::to_string(n); }
  // A catalogue of `count` records in the catalogue folder (MakeCatalogue).
  static void MakeRecords(int count, const std::function<std::string(int)>& describe = Numbered,
                          bool firstPicture = true) {
    MakeCatalogue(Folder(), count, describe, firstPicture);
  }

  // The program's start up to its message loop: the window loads and its start-up runs.
  static void StartProgram() {
    window::ResetRuntimeForTesting();
    LoadProgram();
    Pump();
  }
  // The same, with the messages of the start-up forgotten.
  static void StartQuietly() {
    StartProgram();
    Messages().clear();
  }
  static void StopProgram() {
    window::UnloadAllWindows();
    database::CloseAll();
    window::ResetRuntimeForTesting();
    for (window::Handler& handler : MainWindowHandlers) handler = nullptr;
  }

  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      platform::ProcessToolkitEvents();
      window::ProcessWaitingMessages();
    }
  }
  static void Raise(uint32_t unitId, int32_t event, std::vector<int32_t> args = {}) {
    window::EventRecord record{MainWindowId, unitId, event, static_cast<int32_t>(args.size())};
    for (size_t k = 0; k < args.size(); ++k) record.arguments[k] = args[k];
    window::RaiseEvent(&record);
    Pump();
  }
  static void Click(uint32_t unitId) { Raise(unitId, 0); }
  static void Type(uint32_t box, const std::string& text) { SetTextProperty(MainUnit(box), text); }

  static std::string Text(uint32_t unitId) { return TextProperty(MainUnit(unitId)); }
  static bool Visible(uint32_t unitId) { return IntegerProperty(MainUnit(unitId), window::prop::Visible) != 0; }
  // Column `column` of every row of the picture list.
  static std::vector<std::string> Column(int column) {
    std::vector<std::string> texts;
    UnitRef list = MainUnit(unit::PictureList);
    for (int row = 0; row < ListItemCount(list); ++row) texts.push_back(ListGetItemText(list, row, column));
    return texts;
  }
  static int CurrentRow() { return ListCurrentRow(MainUnit(unit::PictureList)); }
  // The bytes the picture box was given.
  static pictures::testing::Bytes ShownPicture() {
    runtime::ValueRecord value = window::GetUnitProperty(MainWindowId, unit::PictureBox, window::prop::PicPicture);
    const uint8_t* data = runtime::ByteSetData(value.Pointer());
    pictures::testing::Bytes bytes(data, data + runtime::ByteSetLength(value.Pointer()));
    runtime::RuntimeFree(value.Pointer());
    return bytes;
  }
  static std::string LastMessage() { return Messages().empty() ? "(none)" : Messages().back().text; }

  // A click on a check box: the mark changes, then its event.
  static void Tick(uint32_t box, bool checked) {
    SetChecked(MainUnit(box), checked);
    Click(box);
  }
  // Choosing an item of the category box (-1 for none) raises its selection event.
  static void ChooseQuick(int index) {
    SetComboSelection(MainUnit(unit::QuickCategoryBox), index);
    Raise(unit::QuickCategoryBox, 0);
  }
  static void ChooseRow(int row) {
    SetListCurrentRow(MainUnit(unit::PictureList), row);
    Pump();
  }
  // The items of a combo box: text and data.
  static std::vector<std::pair<std::string, int>> Items(uint32_t box) {
    std::vector<std::pair<std::string, int>> items;
    for (int i = 0; i < ComboItemCount(MainUnit(box)); ++i) {
      items.emplace_back(ComboItemText(MainUnit(box), i), ComboItemData(MainUnit(box), i));
    }
    return items;
  }
  // The fields of record n as the application reads them.
  struct Fields {
    std::string number, fileName, category, description;
    bool common;
  };
  static Fields ReadRecord(int n) {
    GoToRecord(n);
    return {ReadTextField(FieldNumber), ReadTextField(FieldFileName), ReadTextField(FieldCategory),
            ReadTextField(FieldDescription), ReadLogicField(FieldCommon)};
  }

  // The category file 配置.ini of the catalogue folder, written as these bytes.
  static void WriteCategoryFile(const std::string& gbkText) {
    std::ofstream out(std::filesystem::path(Folder()) / "配置.ini", std::ios::binary);
    out << gbkText;
  }
  static pictures::testing::Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return pictures::testing::Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static std::string FileText(const std::filesystem::path& path) {
    pictures::testing::Bytes bytes = FileBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
};

}  // namespace catalogue::testing
