/*
 * Serializes a Report, session included, into the bytes the child sends the parent, and reads them
 * back. Writer stores every number as eight bytes in machine order and each text as its length
 * followed by its bytes. Reader takes them in the same order, so put and get, and Encode and
 * Decode, must list the fields identically. Decode yields a report only when every field reads and
 * no byte is left over.
 */
#include "tools/vantory-script/session.h"

#include <cstdint>
#include <cstring>

namespace script {
namespace {

class Writer {
 public:
  // Every number takes eight bytes whatever its type; both processes come from one fork, so their
  // byte order matches.
  void num(std::int64_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out_.append(bytes, sizeof value);
  }
  void text(const std::string& value) {
    num(static_cast<std::int64_t>(value.size()));
    out_ += value;
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads what Writer wrote; once anything is short, every read fails.
class Reader {
 public:
  explicit Reader(const std::string& in) : in_(in) {}
  bool num(std::int64_t* value) {
    // Once a read fails, ok_ stays false and every later read fails; at_ never passes the size, so
    // the subtraction cannot wrap.
    if (!ok_ || in_.size() - at_ < sizeof *value) return ok_ = false;
    std::memcpy(value, in_.data() + at_, sizeof *value);
    at_ += sizeof *value;
    return true;
  }
  template <typename T>
  bool num(T* value) {
    // Read as 64 bits, then converted to the field's own type, such as int or bool.
    std::int64_t v = 0;
    if (!num(&v)) return false;
    *value = static_cast<T>(v);
    return true;
  }
  bool text(std::string* value) {
    std::int64_t size = 0;
    // A negative length fails, and so does a length past the bytes that remain.
    if (!num(&size) || size < 0 || in_.size() - at_ < static_cast<size_t>(size)) return ok_ = false;
    value->assign(in_, at_, static_cast<size_t>(size));
    at_ += static_cast<size_t>(size);
    return true;
  }
  // True only when nothing failed and every byte was used.
  bool done() const { return ok_ && at_ == in_.size(); }

 private:
  const std::string& in_;
  size_t at_ = 0;
  bool ok_ = true;
};

void put(Writer& w, const ui::headless::Record& r) {
  w.num(static_cast<std::int64_t>(r.answers.size()));
  for (const auto& a : r.answers) {
    w.num(a.button);
    w.num(a.line);
  }
  w.num(static_cast<std::int64_t>(r.boxes.size()));
  for (const auto& b : r.boxes) {
    w.text(b.caption);
    w.text(b.text);
    w.num(b.flags);
    w.num(b.answer);
  }
  w.num(static_cast<std::int64_t>(r.help.size()));
  for (const auto& h : r.help) {
    w.text(h.file);
    w.num(h.command);
    w.text(h.key);
  }
  // The flag and the text are both always written, the text empty when there is no clipboard, so
  // the layout the reader expects never changes.
  w.num(r.clipboard.has_value());
  w.text(r.clipboard.value_or(""));
  w.num(r.waitCursor);
  w.num(r.beeps);
  w.num(static_cast<std::int64_t>(r.printJobs.size()));
  for (const auto& job : r.printJobs) {
    w.text(job.name);
    w.num(job.ended);
    w.num(static_cast<std::int64_t>(job.pages.size()));
    for (const auto& page : job.pages) {
      w.num(static_cast<std::int64_t>(page.texts.size()));
      for (const auto& t : page.texts) {
        w.num(t.x);
        w.num(t.y);
        w.text(t.text);
      }
    }
  }
}

template <typename T, typename Fill>
bool many(Reader& r, T* items, Fill fill) {
  std::int64_t n = 0;
  if (!r.num(&n) || n < 0) return false;
  for (std::int64_t i = 0; i < n; ++i) {
    typename T::value_type item{};
    if (!fill(item)) return false;
    items->push_back(std::move(item));
  }
  return true;
}

bool get(Reader& r, ui::headless::Record* rec) {
  bool hasClip = false;
  std::string clip;
  const bool ok =
      many(r, &rec->answers, [&](auto& a) { return r.num(&a.button) && r.num(&a.line); }) &&
      many(r, &rec->boxes,
           [&](auto& b) { return r.text(&b.caption) && r.text(&b.text) && r.num(&b.flags) && r.num(&b.answer); }) &&
      many(r, &rec->help, [&](auto& h) { return r.text(&h.file) && r.num(&h.command) && r.text(&h.key); }) &&
      r.num(&hasClip) && r.text(&clip) && r.num(&rec->waitCursor) && r.num(&rec->beeps) &&
      many(r, &rec->printJobs, [&](auto& job) {
        return r.text(&job.name) && r.num(&job.ended) && many(r, &job.pages, [&](auto& page) {
                 return many(r, &page.texts, [&](auto& t) { return r.num(&t.x) && r.num(&t.y) && r.text(&t.text); });
               });
      });
  // The clipboard is set only when the flag was, so an empty clipboard stays distinct from no
  // clipboard.
  if (ok && hasClip) rec->clipboard = clip;
  return ok;
}

}  // namespace

std::string Encode(const Report& report) {
  Writer w;
  w.num(static_cast<std::int64_t>(report.end));
  w.num(report.exitCode);
  w.num(static_cast<std::int64_t>(report.next));
  w.num(report.failedLine);
  w.text(report.failure);
  const Session& s = report.session;
  w.num(s.month);
  w.num(s.day);
  w.num(s.year);
  put(w, s.record);
  w.num(static_cast<std::int64_t>(s.boxesChecked));
  w.num(static_cast<std::int64_t>(s.jobsChecked));
  return w.take();
}

std::optional<Report> Decode(const std::string& bytes) {
  Reader r(bytes);
  Report report;
  Session& s = report.session;
  std::int64_t end = 0;
  // end must be one of the three End values, 0 to 2, before the cast below.
  const bool ok = r.num(&end) && end >= 0 && end <= 2 && r.num(&report.exitCode) && r.num(&report.next) &&
                  r.num(&report.failedLine) && r.text(&report.failure) && r.num(&s.month) && r.num(&s.day) &&
                  r.num(&s.year) && get(r, &s.record) && r.num(&s.boxesChecked) && r.num(&s.jobsChecked);
  if (!ok || !r.done()) return std::nullopt;
  report.end = static_cast<Report::End>(end);
  return report;
}

}  // namespace script
