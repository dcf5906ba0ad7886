// The runtime commands that the import, the categories and the feedback panel
// call beyond those of unit_access.h: files, INI files, the reverse text
// search, the common dialog, the combo boxes' items, check marks, the
// open-address command, and the catalogue record's writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/unit_access.h"

namespace catalogue {

// ---- Files (FileCopy, FileDelete) ----
bool CopyFileTo(const std::string& source, const std::string& target);
bool DeleteFileNamed(const std::string& path);

// ---- INI files (IniReadText, IniWriteText, IniSectionNames) ----
std::string IniRead(const std::string& file, const std::string& section, const char* key);
// A null key deletes the section, a null value the key.
bool IniWrite(const std::string& file, const std::string& section, const char* key, const char* value);
std::vector<std::string> IniSections(const std::string& file);

// FindTextReverse of `sought` in `text`, comparing bytes exactly: position from 1, or -1.
int32_t FindTextFromEnd(const char* text, const char* sought);

// ---- Unit methods ----
// DialogOpen: true when the user confirmed a file.
bool OpenDialog(UnitRef dialog);
int32_t ComboItemCount(UnitRef box);
int32_t ComboItemData(UnitRef box, int32_t index);
std::string ComboItemText(UnitRef box, int32_t index);
bool ComboSetItemText(UnitRef box, int32_t index, const std::string& text);
int32_t ComboInsertItem(UnitRef box, int32_t index, const std::string& text, int32_t data);
// The current item of a combo box (-1 for none); written as a property, it raises no event.
int32_t ComboSelection(UnitRef box);
void SetComboSelection(UnitRef box, int32_t index);

bool IsChecked(UnitRef box);
void SetChecked(UnitRef box, bool checked);
void SetEnabled(UnitRef unit, bool enabled);
bool IsEnabled(UnitRef unit);

// OpenAddress of the application-interface library.
void OpenAddressInShell(const std::string& address);

// ---- The current record's fields (WriteField, ReadField of field 5) ----
bool WriteTextField(int32_t field, const std::string& text);
bool WriteLogicField(int32_t field, bool value);
// ReadField of a logic field; another kind is the runtime's data type mismatch.
bool ReadLogicField(int32_t field);

}  // namespace catalogue
