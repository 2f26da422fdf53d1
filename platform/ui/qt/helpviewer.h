// The help viewer: the program's help file (HTML) in a browser window of its
// own, opened on a topic's anchor or on the contents at its start.
#pragma once

#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <string>

namespace ui::qt {

class HelpViewer {
 public:
  ~HelpViewer();  // closes the viewer
  void show(const std::string& file, unsigned command, const std::string& key);
  QTextBrowser* browser() const { return browser_; }

  // The help file: beside the program, then in the current folder; empty
  // when neither has it.
  static QString Locate(const std::string& file);

 private:
  QPointer<QTextBrowser> browser_;
  QString shown_;  // the file on show
};

}  // namespace ui::qt
