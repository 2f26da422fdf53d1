// What the Qt backend shows besides windows: message boxes, the help viewer,
// the clipboard, the wait cursor, and the font measures layouts rest on.
#include <QAbstractButton>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/ui/qt/fonts.h"
#include "tests/qt/qtfixture.h"
#include "tests/support/tempdir.h"

namespace qt_testing {
namespace {

class ServicesTest : public QtBackendTest {};

TEST_F(ServicesTest, MessageBoxesShowTheirButtonsAndAnswer) {
  struct Case {
    const char* name;
    unsigned flags;
    QMessageBox::Icon icon;
    QList<QMessageBox::StandardButton> buttons;  // in the order shown
    QMessageBox::StandardButton press;           // NoButton: Escape
    int answer;
  };
  const std::vector<Case> cases = {
      {"OK alone", ui::MB_OK, QMessageBox::NoIcon, {QMessageBox::Ok}, QMessageBox::Ok, ui::IDOK},
      {"stop sign, OK/Cancel", ui::MB_OKCANCEL | ui::MB_ICONSTOP, QMessageBox::Critical,
       {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::Cancel, ui::IDCANCEL},
      {"Escape cancels", ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION, QMessageBox::Warning,
       {QMessageBox::Ok, QMessageBox::Cancel}, QMessageBox::NoButton, ui::IDCANCEL},
      {"question, yes/no", ui::MB_YESNO | ui::MB_ICONQUESTION, QMessageBox::Question,
       {QMessageBox::Yes, QMessageBox::No}, QMessageBox::No, ui::IDNO},
      {"yes/no/cancel", ui::MB_YESNOCANCEL | ui::MB_ICONINFORMATION, QMessageBox::Information,
       {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}, QMessageBox::Yes, ui::IDYES},
  };
  for (const Case& c : cases) {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* button : box->buttons()) buttons << box->standardButton(button);
      if (box->defaultButton() != nullptr) defaultButton = box->standardButton(box->defaultButton());
      if (c.press == QMessageBox::NoButton) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        box->button(c.press)->click();
      }
    });
    const int answer = ui::MessageBox(0, "Account table already exists\nAre you sure?", "Warning!!!", c.flags);
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(caption, "Warning!!!") << c.name;
    EXPECT_EQ(text, "Account table already exists\nAre you sure?") << c.name;
    EXPECT_EQ(icon, c.icon) << c.name;
    std::sort(buttons.begin(), buttons.end());
    QList<QMessageBox::StandardButton> expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(buttons, expected) << c.name;
    EXPECT_EQ(defaultButton, c.buttons.front()) << c.name;
  }
}

TEST_F(ServicesTest, HelpOpensOnTheTopic) {
  testing_support::TempDir folder;  // the current folder while it lives
  std::string filler;
  for (int i = 0; i < 200; ++i) filler += "<p>Line " + std::to_string(i) + " of the contents.</p>\n";
  testing_support::writeFile(folder / "test.hlp",
                             "<html><body><h1>Contents</h1>\n" + filler +
                                 "<h2><a name=\"WHAT_S_NEW\"></a>What's new</h2>\n" + filler + "</body></html>");

  ui::WinHelp(0, "test.hlp", ui::HELP_KEY, "WHAT'S NEW");
  QTextBrowser* viewer = backend_->helpViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->toPlainText().contains("Line 199 of the contents"));
  const int atTopic = viewer->verticalScrollBar()->value();
  EXPECT_GT(atTopic, 0);

  ui::WinHelp(0, "test.hlp", ui::HELP_INDEX, "");
  EXPECT_EQ(backend_->helpViewer(), viewer);  // raised, not a second one
  EXPECT_EQ(viewer->verticalScrollBar()->value(), 0);

  // Asking again for the topic scrolls there again.
  ui::WinHelp(0, "test.hlp", ui::HELP_KEY, "what's new");
  EXPECT_EQ(viewer->verticalScrollBar()->value(), atTopic);

  ui::WinHelp(0, "test.hlp", ui::HELP_QUIT, "");
  EXPECT_EQ(backend_->helpViewer(), nullptr);
}

TEST_F(ServicesTest, AMissingHelpFileSaysSo) {
  testing_support::TempDir folder;
  ui::WinHelp(0, "nowhere.hlp", ui::HELP_INDEX, "");
  ASSERT_NE(backend_->helpViewer(), nullptr);
  EXPECT_TRUE(backend_->helpViewer()->toPlainText().contains("Help file not found"));
}

TEST_F(ServicesTest, ClipboardGetsLinesOfThisDesktop) {
  ui::SetClipboardText("Num\tDate\r\n100\t12/01/92\r\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Num\tDate\n100\t12/01/92\n");
}

TEST_F(ServicesTest, WaitCursorComesAndGoes) {
  ui::SetCursor(ui::LoadCursor(0, ui::IDC_WAIT));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  ui::SetCursor(ui::LoadCursor(0, ui::IDC_ARROW));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ServicesTest, FontMeasures) {
  // The inquiry's "System" font stays readable however small it is asked for.
  EXPECT_GE(QFontInfo(ui::qt::FontOf(ui::FontSpec{"System", 8, 400, false})).pixelSize(), 12);
  EXPECT_EQ(QFontInfo(ui::qt::FontOf(ui::FontSpec{"System", 16, 400, false})).pixelSize(), 16);

  const ui::TEXTMETRIC standard = backend_->fontMetrics(ui::FontSpec{});
  EXPECT_GT(standard.tmAveCharWidth, 0);
  EXPECT_GE(standard.tmHeight, standard.tmAscent + standard.tmDescent);
  EXPECT_EQ(ui::DialogBaseUnits().cx, standard.tmAveCharWidth);
  EXPECT_EQ(ui::DialogBaseUnits().cy, standard.tmHeight);

  const ui::FontSpec bold{"", 14, 700, false};
  EXPECT_EQ(backend_->textWidth(bold, ""), 0);
  EXPECT_GT(backend_->textWidth(bold, "Balance: 1234.50"), backend_->textWidth(bold, "Balance:"));
  EXPECT_GT(backend_->menuBarHeight(), 0);
}

}  // namespace
}  // namespace qt_testing
