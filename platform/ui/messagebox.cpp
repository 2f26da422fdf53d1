/*
 * Hands each ui::MessageBox call to the installed handler when one is set; otherwise it records
 * the call and answers with the default button. Handler and record are function-local statics
 * shared by every call. A handled box is never recorded.
 */
#include "platform/ui/messagebox.h"

#include <utility>

namespace ui {
namespace {

MessageBoxHandler& handler() {
  static MessageBoxHandler h;
  return h;
}

std::vector<MessageBoxCall>& recorded() {
  static std::vector<MessageBoxCall> calls;
  return calls;
}

// The masked flags are compared with MB_YESNO and MB_YESNOCANCEL; any other set answers IDOK.
int defaultButton(unsigned flags) {
  switch (flags & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler h) {
  return std::exchange(handler(), std::move(h));
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  MessageBoxCall call{text, caption, flags};
  if (handler()) return handler()(call);
  recorded().push_back(std::move(call));
  return defaultButton(flags);
}

const std::vector<MessageBoxCall>& RecordedMessageBoxes() { return recorded(); }

void ClearRecordedMessageBoxes() { recorded().clear(); }

}  // namespace ui
