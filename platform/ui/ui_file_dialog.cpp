// The open and save file dialogs on QFileDialog, answerable by a hook or the environment.
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/gbk.h"
#include "platform/qt_application.h"
#include "platform/user_folders.h"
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

// The folder chosen last in this process: where the next dialog without a
// folder of its own opens, as a desktop's dialogs remember it.
std::string lastFolder;

// A pattern that matches names without regard to letter case, as the
// patterns of a Windows filter do: "*.jpg" -> "*.[jJ][pP][gG]".
QString CaseInsensitive(const QString& pattern) {
  QString result;
  for (QChar c : pattern) {
    if (c.isLetter() && c.toLower() != c.toUpper()) {
      result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    } else {
      result += c;
    }
  }
  return result;
}

// The patterns a description lists in parentheses ("图片文件(*.jpg ,*.gif)"),
// space-separated; empty when it lists none.
QString PatternsOfDescription(const QString& description) {
  const qsizetype open = description.lastIndexOf(QLatin1Char('('));
  const qsizetype close = description.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close <= open) return QString();
  QStringList patterns;
  for (QString part : description.mid(open + 1, close - open - 1).split(QRegularExpression(QStringLiteral("[,; ]+")))) {
    part = part.trimmed();
    if (part.contains(QLatin1Char('*')) || part.contains(QLatin1Char('?'))) patterns << part;
  }
  return patterns.join(QLatin1Char(' '));
}

// "desc|pattern|desc|pattern" -> entries. An entry without a pattern takes
// the patterns its description lists in parentheses, else lists everything;
// every pattern matches without regard to letter case.
std::vector<FilterEntry> ParseFilter(const std::string& filter) {
  std::vector<FilterEntry> entries;
  QStringList fields = ToQ(filter).split(QLatin1Char('|'));
  for (qsizetype i = 0; i < fields.size(); i += 2) {
    QString description = fields[i].trimmed();
    QString pattern = i + 1 < fields.size() ? fields[i + 1].trimmed() : QString();
    if (description.isEmpty() && pattern.isEmpty()) continue;
    pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (pattern.isEmpty()) pattern = PatternsOfDescription(description);
    if (pattern.isEmpty()) pattern = QStringLiteral("*");
    QStringList caseless;
    for (const QString& one : pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts)) caseless << CaseInsensitive(one);
    entries.push_back(FilterEntry{description.isEmpty() ? pattern : description, caseless.join(QLatin1Char(' '))});
  }
  return entries;
}

// Where a dialog opens: its own folder when the request names one, else the
// folder chosen last, else the user's pictures folder (else home). Native.
std::string StartFolder(const FileDialogRequest& request) {
  if (!request.initialDirectory.empty()) return NativePath(request.initialDirectory);
  if (!lastFolder.empty()) return lastFolder;
  const std::string pictures = UserPicturesFolderNative();
  return pictures.empty() ? std::string(".") : pictures;
}

void Report(bool save, const FileDialogRequest& request, const char* answer) {
  QStringList patterns;
  for (const FilterEntry& entry : ParseFilter(request.filter)) patterns << entry.patterns;
  std::fprintf(stderr,
               "[file dialog] kind: %s\n[file dialog] title: %s\n[file dialog] filter: %s\n"
               "[file dialog] patterns: %s\n[file dialog] folder: %s\n[file dialog] name: %s\n"
               "[file dialog] answer: %s\n",
               save ? "save" : "open", GbkToUtf8(request.title).c_str(), GbkToUtf8(request.filter).c_str(),
               patterns.join(QLatin1String(" | ")).toStdString().c_str(), StartFolder(request).c_str(),
               GbkToUtf8(request.fileName).c_str(), answer);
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
  dialog.setDirectory(QString::fromStdString(StartFolder(*request)));
  if (!request->defaultExtension.empty()) dialog.setDefaultSuffix(ToQ(request->defaultExtension));
  if (!request->fileName.empty()) dialog.selectFile(QString::fromUtf8(NativePath(request->fileName).c_str()));
  ToolkitScope scope;
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString chosenFile = dialog.selectedFiles().first();
  request->fileName = Utf8ToGbk(chosenFile.toStdString());
  lastFolder = QFileInfo(chosenFile).absolutePath().toStdString();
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
