/*
 * Stands in for the Ui service in tests: each override first records its call in a public vector
 * or counter, then takes the next answer from the front of its queue. When the queue is empty, a
 * message box gives its first button and the dialogs report cancel. A queued nullopt is also taken
 * as cancel. ShowModal alone passes the dialog on to the static ModalRunner.
 */
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include "platform/SaveDialogName.h"

namespace {
// Maps a button set to the result of its first button: mbYesNo gives mrYes, mbAbort gives mrAbort,
// and every other set counts as OK-first.
int FirstButton(TMsgDlgButtons b) {
  switch (b) {
    case mbYesNo: return mrYes;
    case mbAbort: return mrAbort;
    default: return mrOk;
  }
}

template <class T>
std::optional<T> Take(std::deque<std::optional<T>>& q) {
  if (q.empty()) return std::nullopt;
  auto v = q.front();
  q.pop_front();
  return v;
}
}  // namespace

int ScriptedUi::MessageBox(TMsgDlgType kind, TMsgDlgButtons buttons, const std::string& text,
                           const std::string& caption) {
  Messages.push_back({kind, buttons, text, caption});
  // The hook runs after the message is recorded and before an answer is taken, so it can inspect
  // Messages or fail the test.
  if (OnMessage) OnMessage(Messages.back());
  if (Answers.empty()) return FirstButton(buttons);
  const int a = Answers.front();
  Answers.pop_front();
  return a;
}

bool ScriptedUi::InputQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  InputCaptions.push_back(caption);
  InputPrompts.push_back(prompt);
  // The text is recorded before the answer replaces it, which is what InputTexts promises.
  InputTexts.push_back(text);
  const auto v = Take(Inputs);
  if (!v) return false;
  text = *v;
  return true;
}

bool ScriptedUi::OpenPictureDialog(TFileDialog& d) {
  OpenDialogs.push_back(d);
  const auto v = Take(OpenAnswers);
  if (!v) return false;
  d.FileName = v->FileName;
  d.FilterIndex = v->FilterIndex;
  return true;
}

bool ScriptedUi::SaveDialog(TFileDialog& d) {
  SaveDialogs.push_back(d);
  const auto v = Take(SaveAnswers);
  if (!v) return false;
  d.FilterIndex = v->FilterIndex;
  // FilterIndex must be set first, because SaveDialogName reads the chosen filter to complete a
  // typed name that has no extension.
  d.FileName = SaveDialogName(d, v->FileName);
  return true;
}

bool ScriptedUi::PrintDialog(QPrinter&) {
  ++PrintDialogs;
  // Both an empty queue and a queued false report that printing was cancelled.
  if (PrintAnswers.empty()) return false;
  const bool a = PrintAnswers.front();
  PrintAnswers.pop_front();
  return a;
}

bool ScriptedUi::ColorDialog(TColor& color) {
  ++ColorDialogs;
  ColorDialogStarts.push_back(color);
  const auto v = Take(ColorAnswers);
  if (!v) return false;
  color = *v;
  return true;
}

int ScriptedUi::ShowModal(QDialog& dialog) {
  if (!ModalRunner) {
    ADD_FAILURE() << "a window-free test showed a dialog";
    return mrCancel;
  }
  return ModalRunner(*this, dialog);
}

bool ScriptedUi::ShellOpen(const std::string& target) {
  ShellOpened.push_back(target);
  return true;
}

bool ScriptedUi::StartElevated(const std::string& program, const std::string& params) {
  // Program and params are joined by one space; with no params only the program is recorded.
  ElevatedStarts.push_back(program + (params.empty() ? "" : " " + params));
  return true;
}
