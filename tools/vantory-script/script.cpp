/*
 * Turns scenario lines into words and back: SplitWords reads the quoting that Escape and Quote
 * write, and Words uses Escape to decide which words need quotes when a line is printed again.
 */
#include "tools/vantory-script/script.h"

#include <cstdio>

namespace script {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::vector<std::string> Line::args() const {
  // For expect the check's name is skipped too: expect text 5 hi gives 5 and hi.
  const size_t skip = command() == "expect" ? 2 : 1;
  if (words.size() <= skip) return {};
  return {words.begin() + static_cast<std::ptrdiff_t>(skip), words.end()};
}

bool SplitWords(std::string_view text, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::string word;
    bool quoted = false;
    // A quote toggles quoting without ending the word, so ab"c d"e is a single word, abc de.
    while (i < text.size() && (quoted || !isBlank(text[i]))) {
      const char c = text[i++];
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      // Outside quotes a backslash is an ordinary character.
      if (c != '\\' || !quoted) {
        word += c;
        continue;
      }
      // A backslash at the very end leaves the quote open, so the check below reports it.
      if (i >= text.size()) break;
      const char e = text[i++];
      switch (e) {
        case '"':
        case '\\':
          word += e;
          break;
        case 'n':
          word += '\n';
          break;
        case 't':
          word += '\t';
          break;
        case 'x': {
          const int high = i < text.size() ? hexDigit(text[i]) : -1;
          const int low = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
          if (high < 0 || low < 0) {
            *error = "\\x needs two hex digits";
            return false;
          }
          // Two digits make one byte: \x41 gives 4*16+1, which is 65.
          word += static_cast<char>(high * 16 + low);
          i += 2;
          break;
        }
        default:
          *error = std::string("unknown escape \\") + e + " (escapes: \\\" \\\\ \\n \\t \\xHH)";
          return false;
      }
    }
    if (quoted) {
      *error = "a double quote is not closed";
      return false;
    }
    words->push_back(std::move(word));
  }
  return true;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Other control characters and DEL become \xHH, so a carriage return prints as \x0D.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string Quote(std::string_view text) { return "\"" + Escape(text) + "\""; }

std::string Words(const Line& line) {
  std::string text;
  for (const std::string& word : line.words) {
    // An empty word is written as "" so a new split keeps it; any word that Escape would change is
    // quoted as well.
    const bool plain = !word.empty() && word.find_first_of(" \t\"\\") == std::string::npos && Escape(word) == word;
    text += (text.empty() ? "" : " ") + (plain ? word : Quote(word));
  }
  return text;
}

std::string DropTrailingSpaces(std::string_view text) {
  // A text made only of spaces becomes empty.
  const size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

}  // namespace script
