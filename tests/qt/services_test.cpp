// What the Qt backend shows besides windows: message boxes, the help viewer,
// the clipboard, the wait cursor, the font measures layouts rest on, and
// printing to a PDF.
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
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/ui/qt/fonts.h"
#include "tests/qt/qtfixture.h"
#include "tests/support/tempdir.h"

namespace qt_testing {
namespace {

// Adds nothing to the base fixture: each test gets the fresh model and Qt backend.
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
  // Each case gives the flags, the icon and buttons they should produce, the button to press
  // (NoButton presses Escape) and the answer expected. Escape on OK/Cancel must answer IDCANCEL.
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
    // MessageBox blocks in a modal loop, so this zero-delay timer fires inside that loop. It
    // records what the box shows, then presses the chosen button or Escape so MessageBox returns.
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
    // Both lists are sorted by enum value before comparing, so only the set of buttons is checked,
    // not their order.
    std::sort(buttons.begin(), buttons.end());
    QList<QMessageBox::StandardButton> expected = c.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(buttons, expected) << c.name;
    // The default button must be the first one listed in the case.
    EXPECT_EQ(defaultButton, c.buttons.front()) << c.name;
  }
}

TEST_F(ServicesTest, HelpOpensOnTheTopic) {
  testing_support::TempDir folder;  // the current folder while it lives
  std::string filler;
  // 200 paragraphs before and after the topic put the anchor well below the top, so reaching it
  // needs a scroll.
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

  // The index opens at the top of the same viewer.
  ui::WinHelp(0, "test.hlp", ui::HELP_INDEX, "");
  EXPECT_EQ(backend_->helpViewer(), viewer);  // raised, not a second one
  EXPECT_EQ(viewer->verticalScrollBar()->value(), 0);

  // Asking again for the topic scrolls there again.
  ui::WinHelp(0, "test.hlp", ui::HELP_KEY, "what's new");
  EXPECT_EQ(viewer->verticalScrollBar()->value(), atTopic);

  // HELP_QUIT closes the viewer, and the backend then returns none.
  ui::WinHelp(0, "test.hlp", ui::HELP_QUIT, "");
  EXPECT_EQ(backend_->helpViewer(), nullptr);
}

TEST_F(ServicesTest, AMissingHelpFileSaysSo) {
  testing_support::TempDir folder;
  // A missing file still opens the viewer, showing a message in place of the contents.
  ui::WinHelp(0, "nowhere.hlp", ui::HELP_INDEX, "");
  ASSERT_NE(backend_->helpViewer(), nullptr);
  EXPECT_TRUE(backend_->helpViewer()->toPlainText().contains("Help file not found"));
}

TEST_F(ServicesTest, ClipboardGetsLinesOfThisDesktop) {
  // CRLF line ends reach Qt's clipboard as LF.
  ui::SetClipboardText("Num\tDate\r\n100\t12/01/92\r\n");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Num\tDate\n100\t12/01/92\n");
  // A full block of a copy arrives whole.
  std::string block;
  while (block.size() + 82 <= 65534) block += std::string(80, 'L') + "\r\n";
  block += std::string(65534 - block.size(), 'x');
  ASSERT_TRUE(ui::OpenClipboard(0));
  ASSERT_TRUE(ui::SetClipboardData(ui::CF_TEXT, block + '\0'));
  ui::CloseClipboard();
  const QString got = QGuiApplication::clipboard()->text();
  // Each CRLF loses its CR, so the text is one character shorter per line: 65534 − 799 = 64735.
  EXPECT_EQ(got.size(), static_cast<qsizetype>(block.size()) - got.count(QChar('\n')));
  EXPECT_TRUE(got.endsWith(QStringLiteral("xxx")));
}

TEST_F(ServicesTest, WaitCursorComesAndGoes) {
  ui::SetCursor(ui::LoadCursor(0, ui::IDC_WAIT));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Going back to the arrow removes the override cursor entirely.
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
  // Dialog base units come from the default font's average width and height.
  EXPECT_EQ(ui::DialogBaseUnits().cx, standard.tmAveCharWidth);
  EXPECT_EQ(ui::DialogBaseUnits().cy, standard.tmHeight);

  const ui::FontSpec bold{"", 14, 700, false};
  // Empty text measures 0, and longer text measures wider.
  EXPECT_EQ(backend_->textWidth(bold, ""), 0);
  EXPECT_GT(backend_->textWidth(bold, "Balance: 1234.50"), backend_->textWidth(bold, "Balance:"));
  EXPECT_GT(backend_->menuBarHeight(), 0);
}

// The text of a PDF as pdftotext lays it out, pages parted by form feeds;
// nullopt when the tool is missing.
std::optional<std::string> pdfText(const std::filesystem::path& pdf) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) return std::nullopt;
  const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  std::array<char, 4096> buffer;
  while (pipe != nullptr && std::fgets(buffer.data(), buffer.size(), pipe.get()) != nullptr) text += buffer.data();
  return text;
}

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == at) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Where each text starts on a line of pdftotext's layout: columns line up
// only if the font is of fixed pitch and tab stops land where they should.
std::size_t columnOf(const std::string& page, const std::string& lineStart, const std::string& text) {
  // rfind(lineStart, 0) == 0 tests that the line starts with lineStart, and an empty lineStart
  // matches every line. It returns the text's position on the first such line, or npos.
  for (const std::string& line : split(page, '\n')) {
    if (line.rfind(lineStart, 0) == 0 && line.find(text) != std::string::npos) return line.find(text);
  }
  return std::string::npos;
}

TEST_F(ServicesTest, PrintsPagesIntoAPdf) {
  testing_support::TempDir folder;
  // The driver is written "pdf" here and "PDF" below, and both open a printer.
  const ui::HDC printer = ui::CreateDC("pdf", "Report", "listing.pdf");
  ASSERT_NE(printer, 0u) << ui::PrintErrorText();
  ui::POINT sheet;
  ASSERT_GT(ui::Escape(printer, ui::GETPHYSPAGESIZE, {}, &sheet), 0);
  EXPECT_EQ(sheet.x, 2550);
  EXPECT_EQ(sheet.y, 3300);
  ui::TEXTMETRIC tm;
  ASSERT_TRUE(ui::GetTextMetrics(printer, &tm));
  // Line height 50 and character width 25 are fixed, so "Page:" is 5 × 25 = 125 units wide.
  EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 50);
  EXPECT_EQ(tm.tmAveCharWidth, 25);
  EXPECT_EQ(ui::GetTextExtent(printer, "Page:").cx, 125);

  ASSERT_GT(ui::StartDoc(printer, "(by Number)"), 0);
  ui::TextOut(printer, 1, 1, "Date:12/01/92   Check Register   Page:    1");
  ui::TextOut(printer, 1, 100, "0101 Grocer          12.50");
  ui::TextOut(printer, 1, 150, "7    Bo               1.00");
  // With tab stops at 250 and 500, C lands at 500 units, column 500 / 25 = 20. The twelve A's
  // reach 300, past the first stop, so D also goes to 500.
  ui::TabbedTextOut(printer, 1, 200, "A\tB\tC", {250, 500}, 1);
  ui::TabbedTextOut(printer, 1, 250, "AAAAAAAAAAAA\tD", {250, 500}, 1);
  // Eighty characters reach exactly as far as eighty cells.
  ui::TextOut(printer, 1, 300, std::string(80, '.') + "Y");
  // The single tab stop at 2000 units puts Z at column 80 too.
  ui::TabbedTextOut(printer, 1, 350, "\tZ", {80 * 25}, 1);
  ASSERT_GT(ui::EndPage(printer), 0);
  ui::TextOut(printer, 1, 1, "Date:12/01/92   Check Register   Page:    2");
  ui::TextOut(printer, 1, 200, "The last line");
  ASSERT_GT(ui::EndPage(printer), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "listing.pdf")) << "nothing is written before the job ends";
  ASSERT_GT(ui::EndDoc(printer), 0) << ui::PrintErrorText();
  EXPECT_TRUE(ui::DeleteDC(printer));

  const std::optional<std::string> text = pdfText(folder / "listing.pdf");
  if (!text) GTEST_SKIP() << "pdftotext is not installed";
  const std::vector<std::string> pages = split(*text, '\f');
  // A trailing form feed makes split return an empty third part.
  ASSERT_EQ(pages.size(), 3u) << *text;  // the last form feed ends page 2
  EXPECT_NE(pages[0].find("Check Register"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Grocer"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("The last line"), std::string::npos) << "on the next page";
  EXPECT_NE(pages[1].find("Page:"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("The last line"), std::string::npos) << pages[1];

  // In both strings the name starts at index 5, so the columns agree only with a fixed pitch.
  EXPECT_EQ(columnOf(pages[0], "0101", "Grocer"), columnOf(pages[0], "7 ", "Bo")) << *text;
  // "12.50" starts at 21 and "1.00" at 22; both end at 26, so equal ends show right alignment.
  EXPECT_EQ(columnOf(pages[0], "0101", "12.50") + 1, columnOf(pages[0], "7 ", "1.00")) << *text;
  EXPECT_EQ(columnOf(pages[0], "A ", "C"), 20u) << "500 units from the origin, 25 to a character\n" << *text;
  EXPECT_EQ(columnOf(pages[0], "AAA", "D"), 20u) << *text;
  EXPECT_EQ(columnOf(pages[0], "", "Y"), 80u) << *text;
  EXPECT_EQ(columnOf(pages[0], "", "Z"), 80u) << *text;
}

TEST_F(ServicesTest, APdfThatCannotBeWrittenIsReportedAndLeavesNothing) {
  testing_support::TempDir folder;
  testing_support::writeFile(folder / "kept.pdf", "the earlier report");
  // Sorted file names in the folder, used to show what a failed job left behind.
  const auto files = [&folder] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto onePage = [](ui::HDC printer) {
    ui::TextOut(printer, 1, 1, "a page");
    return ui::EndPage(printer);
  };

  // A folder that does not exist makes CreateDC fail at once, with a message naming it.
  EXPECT_EQ(ui::CreateDC("PDF", "Report", "gone/listing.pdf"), 0u);
  EXPECT_NE(ui::PrintErrorText().find("gone"), std::string::npos) << ui::PrintErrorText();
  EXPECT_EQ(ui::CreateDC("HPPCL", "No Such Printer", "LPT1:"), 0u);
  EXPECT_EQ(ui::PrintErrorText(), "There is no printer called No Such Printer.");

  // A job dropped halfway leaves the file that was there.
  ui::HDC printer = ui::CreateDC("PDF", "Report", "kept.pdf");
  ASSERT_NE(printer, 0u);
  ASSERT_GT(ui::StartDoc(printer, "dropped"), 0);
  ASSERT_GT(onePage(printer), 0);
  ui::DeleteDC(printer);
  EXPECT_EQ(testing_support::readFile(folder / "kept.pdf"), "the earlier report");

  // The folder goes before the job starts.
  std::filesystem::create_directory(folder / "out");
  // The folder exists when the DC is created and is removed before StartDoc, which then fails with
  // a negative result naming the file.
  printer = ui::CreateDC("PDF", "Report", "out/listing.pdf");
  ASSERT_NE(printer, 0u);
  std::filesystem::remove(folder / "out");
  EXPECT_LT(ui::StartDoc(printer, "no folder"), 0);
  EXPECT_NE(ui::PrintErrorText().find("listing.pdf"), std::string::npos) << ui::PrintErrorText();
  ui::DeleteDC(printer);

  // The file cannot take its place at the end: a folder of that name came.
  printer = ui::CreateDC("PDF", "Report", "late.pdf");
  ASSERT_NE(printer, 0u);
  ASSERT_GT(ui::StartDoc(printer, "late"), 0);
  ASSERT_GT(onePage(printer), 0);
  // A non-empty folder now stands where late.pdf should go, so EndDoc fails.
  std::filesystem::create_directory(folder / "late.pdf");
  testing_support::writeFile(folder / "late.pdf" / "inside", "x");
  EXPECT_LT(ui::EndDoc(printer), 0);
  EXPECT_NE(ui::PrintErrorText().find("late.pdf"), std::string::npos) << ui::PrintErrorText();
  ui::DeleteDC(printer);
  // Only the earlier file and the blocking folder remain; no other file is left in the folder.
  EXPECT_EQ(files(), (std::vector<std::string>{"kept.pdf", "late.pdf"})) << "no half-written file";
}

}  // namespace
}  // namespace qt_testing
