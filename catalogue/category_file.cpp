// The category file as a list, and its changes one category at a time.
#include "catalogue/category_file.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/gbk.h"

namespace catalogue {
namespace {

constexpr const char* ItemKey = "项目文本";
// The reader's limits: section names up to this many bytes together (each
// with its NUL, and a final NUL), a name up to the value limit less its NUL.
constexpr size_t NamesLimit = 204800;
constexpr size_t ValueLimit = 10240;

std::string Padded(const std::string& name) { return "       " + name + "       "; }

// Names compare without regard to the case of Latin letters (the second byte
// of a two-byte character is not a letter).
std::string Folded(const std::string& name) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(folded[i]);
    if (platform::IsGbkLeadByte(c) && i + 1 < folded.size()) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return folded;
}

bool SameName(const std::string& a, const std::string& b) { return Folded(a) == Folded(b); }

}  // namespace

CategoryFileList ParseCategoryFile(platform::ProfileState state, const std::string& content) {
  CategoryFileList list;
  list.state = state;
  if (state != platform::ProfileState::Content) return list;
  const std::vector<platform::ProfileSection> sections = platform::ProfileSections(content, ItemKey);
  size_t namesBytes = 1;
  std::unordered_map<std::string, size_t> firstOfName;  // folded section name -> its first section
  std::unordered_set<std::string> seen;                 // folded category names
  for (size_t k = 0; k < sections.size(); ++k) {
    // The value comes from the first section of this name, as a lookup by name finds it.
    const size_t first = firstOfName.emplace(Folded(sections[k].name), k).first->second;
    namesBytes += sections[k].name.size() + 1;
    if (namesBytes > NamesLimit) {
      list.unwritable = "分类名过多";
      break;
    }
    std::string name = sections[first].value;
    if (name.size() >= ValueLimit) {
      list.unwritable = "分类名过长";
      name = name.substr(0, ValueLimit - 1);
    }
    if (first != k) {
      list.unwritable = "有两个分类同名（" + sections[k].name + "）";
    } else if (!sections[k].found || name.empty()) {
      list.unwritable = "有分类没有名字（" + sections[k].name + "）";
    } else if (!seen.insert(Folded(name)).second) {
      list.unwritable = "有两个分类同名（" + name + "）";
    }
    list.names.push_back(name);
  }
  return list;
}

CategoryFileList ReadCategoryFile(const std::string& file) {
  std::string content;
  const platform::ProfileState state = platform::ReadProfileFile(file, &content);
  return ParseCategoryFile(state, content);
}

std::string CategoryFileText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += "[" + Padded(name) + "]\r\n" + ItemKey + "=" + Padded(name) + "\r\n";
  }
  return text;
}

namespace {

// Changes the list as the file holds it now, under the writers' lock; `change`
// edits the names and gives the outcome, Done to write them.
template <typename Change>
CategoryChange ChangeFile(const std::string& file, CategoryFileList* now, Change change) {
  CategoryChange outcome = CategoryChange::Done;
  CategoryFileList list;
  const bool written =
      platform::UpdateProfileFile(file, [&](platform::ProfileState state, std::string* content) {
        list = ParseCategoryFile(state, *content);
        if (state == platform::ProfileState::Unreadable) {
          outcome = CategoryChange::Unreadable;
        } else if (!list.unwritable.empty()) {
          outcome = CategoryChange::Unwritable;
        } else {
          outcome = change(&list.names);
        }
        if (outcome != CategoryChange::Done) return platform::ProfileUpdate::Keep;
        *content = CategoryFileText(list.names);
        list.state = platform::ProfileState::Content;
        return platform::ProfileUpdate::Replace;
      });
  if (!written) {
    *now = ReadCategoryFile(file);
    return CategoryChange::WriteFailed;
  }
  *now = list;
  return outcome;
}

}  // namespace

CategoryChange AddCategoryToFile(const std::string& file, const std::string& name, CategoryFileList* now) {
  return ChangeFile(file, now, [&](std::vector<std::string>* names) {
    for (const std::string& existing : *names) {
      if (SameName(existing, name)) return CategoryChange::NameTaken;
    }
    names->push_back(name);
    return CategoryChange::Done;
  });
}

CategoryChange RenameCategoryInFile(const std::string& file, int value, const std::string& oldName,
                                    const std::string& newName, CategoryFileList* now) {
  return ChangeFile(file, now, [&](std::vector<std::string>* names) {
    if (value < 1 || static_cast<size_t>(value) > names->size() || (*names)[value - 1] != oldName) {
      return CategoryChange::Changed;
    }
    for (size_t k = 0; k < names->size(); ++k) {
      if (static_cast<int>(k) != value - 1 && SameName((*names)[k], newName)) return CategoryChange::NameTaken;
    }
    (*names)[value - 1] = newName;
    return CategoryChange::Done;
  });
}

}  // namespace catalogue
