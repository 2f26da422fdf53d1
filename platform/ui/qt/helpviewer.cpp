/*
 * Shows the program's HTML help in one QTextBrowser window that is made on the first request,
 * placed beside the program's windows and reused after that. Locate finds the file, and show loads
 * it only when its path differs from the one already on show, then scrolls to a topic's anchor or
 * back to the start. Because the browser deletes itself when closed and browser_ is a QPointer, a
 * closed viewer is rebuilt by the next show.
 */
#include "platform/ui/qt/helpviewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

#include "platform/ui/model.h"
#include "platform/ui/qt/fonts.h"
#include "platform/ui/qt/textlayout.h"

namespace ui::qt {

HelpViewer::~HelpViewer() { delete browser_; }

QString HelpViewer::Locate(const std::string& file) {
  const QString name = ToQ(file);
  // The program's folder is tried first, so a file beside the program wins over one of the same
  // name in the current folder.
  for (const QString& folder : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
    const QFileInfo candidate(QDir(folder), name);
    if (candidate.isFile()) return candidate.absoluteFilePath();
  }
  return {};
}

void HelpViewer::show(const std::string& file, unsigned command, const std::string& key) {
  if (browser_ == nullptr) {
    browser_ = new QTextBrowser;
    browser_->setAttribute(Qt::WA_DeleteOnClose);
    browser_->setOpenExternalLinks(true);
    browser_->setWindowTitle(QStringLiteral("Vantory Help"));
    // A new browser holds no document, so the file must be loaded again even if it is the one
    // shown before.
    shown_.clear();
    // Beside the program's windows rather than over them, where it fits.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect room = screen->availableGeometry();
      // For example, an available area of 1920x1040 gives 680x720, placed at x 1920-680-48 = 1192
      // and y 320/3 = 106 below the top.
      const QSize size(std::min(680, room.width()), std::min(room.height() * 4 / 5, 720));
      browser_->resize(size);
      browser_->move(room.right() + 1 - size.width() - room.width() / 40, room.top() + (room.height() - size.height()) / 3);
    } else {
      browser_->resize(680, 560);
    }
  }
  const QString path = Locate(file);
  if (path.isEmpty()) {
    browser_->setHtml(QStringLiteral("<h2>Help file not found</h2><p>%1 is neither beside the program nor in "
                                     "the current folder.</p>")
                          .arg(ToQ(file).toHtmlEscaped()));
    // Cleared so that once the file turns up, the next show loads it.
    shown_.clear();
  } else {
    // Repeated lookups in the same file scroll without reloading it.
    if (path != shown_) browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
    shown_ = path;
    if (command == HELP_KEY) {
      browser_->scrollToAnchor(ToQ(HelpAnchor(key)));
    } else {
      browser_->verticalScrollBar()->setValue(0);
    }
  }
  browser_->show();
  browser_->raise();
  browser_->activateWindow();
}

}  // namespace ui::qt
