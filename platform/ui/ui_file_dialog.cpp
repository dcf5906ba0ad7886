// The open and save file dialogs on QFileDialog, answerable by a hook or the environment.
#include <QFileDialog>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/qt_application.h"
#include "platform/ui/ui_file_dialog.h"
#include "platform/ui/ui_internal.h"

namespace platform {
namespace ui {
namespace {

FileDialogHook hook = nullptr;
size_t environmentAnswers = 0;  // answers taken from TAVRIC_FILE_DIALOG_ANSWER so far

struct FilterEntry {
  QString description;
  QString patterns;  // space-separated, as QFileDialog wants them
};

// "desc|pattern|desc|pattern" -> entries; an entry with an empty pattern lists everything.
std::vector<FilterEntry> ParseFilter(const std::string& filter) {
  std::vector<FilterEntry> entries;
  QStringList fields = ToQ(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i < fields.size(); i += 2) {
    QString description = fields[i].trimmed();
    QString pattern = i + 1 < fields.size() ? fields[i + 1].trimmed() : QString();
    if (description.isEmpty() && pattern.isEmpty()) continue;
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (pattern.isEmpty()) pattern = QStringLiteral("*");
    entries.push_back(FilterEntry{description.isEmpty() ? pattern : description, pattern});
  }
  return entries;
}

void Report(bool save, const FileDialogRequest& request, const char* answer) {
  std::fprintf(stderr,
               "[file dialog] kind: %s\n[file dialog] title: %s\n[file dialog] filter: %s\n"
               "[file dialog] folder: %s\n[file dialog] name: %s\n[file dialog] answer: %s\n",
               save ? "save" : "open", GbkToUtf8(request.title).c_str(), GbkToUtf8(request.filter).c_str(),
               GbkToUtf8(request.initialDirectory).c_str(), GbkToUtf8(request.fileName).c_str(), answer);
  std::fflush(stderr);
}

bool AnswerFromEnvironment(bool save, FileDialogRequest* request, bool* answered) {
  const char* value = std::getenv("TAVRIC_FILE_DIALOG_ANSWER");
  *answered = value != nullptr;
  if (!value) return false;
  std::vector<std::string> answers;
  std::string all = value;
  size_t start = 0;
  for (;;) {
    size_t end = all.find('\n', start);
    answers.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const std::string& answer = answers[std::min(environmentAnswers, answers.size() - 1)];
  ++environmentAnswers;
  Report(save, *request, answer.empty() ? "cancel" : answer.c_str());
  if (answer.empty()) return false;
  request->fileName = Utf8ToGbk(answer);
  return true;
}

bool ShowDialog(bool save, FileDialogRequest* request) {
  EnsureRuntime();
  if (hook) return hook(save, request);
  bool answered = false;
  bool confirmed = AnswerFromEnvironment(save, request, &answered);
  if (answered) return confirmed;
  if (HeadlessDisplay()) {
    Report(save, *request, "cancel (nobody can see the dialog)");
    return false;
  }
  Window* owner = Find(request->owner);
  QWidget* parent = owner && owner->widget ? owner->widget->window() : nullptr;
  QString title = request->title.empty() ? QString::fromUtf8(save ? "Save As" : "Open") : ToQ(request->title);
  QFileDialog dialog(parent, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && (request->flags & OfnFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (save && !(request->flags & OfnOverwritePrompt)) dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  std::vector<FilterEntry> entries = ParseFilter(request->filter);
  QStringList filters;
  for (const FilterEntry& e : entries) filters << QStringLiteral("%1 (%2)").arg(e.description, e.patterns);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    int start = request->filterIndex > 0 ? request->filterIndex - 1 : 0;
    if (start < filters.size()) dialog.selectNameFilter(filters[start]);
  }
  std::string folder = request->initialDirectory.empty() ? std::string(".") : request->initialDirectory;
  dialog.setDirectory(QString::fromUtf8(NativePath(folder).c_str()));
  if (!request->defaultExtension.empty()) dialog.setDefaultSuffix(ToQ(request->defaultExtension));
  if (!request->fileName.empty()) dialog.selectFile(QString::fromUtf8(NativePath(request->fileName).c_str()));
  ToolkitScope scope;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  request->fileName = Utf8ToGbk(dialog.selectedFiles().first().toStdString());
  qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  request->filterIndex = chosen >= 0 ? static_cast<int32_t>(chosen) + 1 : 0;
  return true;
}

}  // namespace
}  // namespace ui

bool GetOpenFileName(FileDialogRequest* request) { return request && ui::ShowDialog(false, request); }
bool GetSaveFileName(FileDialogRequest* request) { return request && ui::ShowDialog(true, request); }
void SetFileDialogHook(FileDialogHook hook) { ui::hook = hook; }

}  // namespace platform
