/*
 * Plays the receiving end of an upload in memory. A message handed to send() is split into fields,
 * recorded and shown to the test's script, whose answers wait in pending_ with a due time. pump()
 * advances the clock and passes the due answers to language_upload::capture(), so a reply arrives
 * during a later pump and not inside send(). assembled() joins the piece texts that send() kept,
 * using the piece count taken from the begin message.
 */
#include "fake_server.h"

#include <algorithm>

#include "language_upload/language_upload.h"

namespace language_upload_test {

namespace {

// Splits at single blanks and keeps empty fields: "a  b" gives three, and an empty line gives one
// empty field, so send() can read fields[0] without a check.
std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at <= line.size()) {
    const std::size_t blank = line.find(' ', at);
    out.emplace_back(
        line.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at));
    if (blank == std::string_view::npos) break;
    at = blank + 1;
  }
  return out;
}

}  // namespace

void FakeServer::send(const std::string& message) {
  messages_.push_back(message);
  const std::size_t line_end = message.find('\n');
  const std::string head = message.substr(0, line_end);
  const std::vector<std::string> fields = words(head);
  Received received{'?', -1, 0, ""};
  std::string id = fields.size() > 1 ? fields[1] : "";
  if (fields[0] == "langupdate_begin") {
    received.kind = 'B';
    if (fields.size() > 2) total_ = std::stoll(fields[2]);
  } else if (fields[0] == "langupdate_part") {
    received.kind = 'P';
    received.piece = std::stoll(fields.at(2));
    received.text = line_end == std::string::npos ? "" : message.substr(line_end + 1);
  } else if (fields[0] == "langupdate_status") {
    received.kind = 'S';
  } else if (fields[0] == "langupdate_end") {
    received.kind = 'E';
  }
  // Counted before this message is stored, so a first send has 0 and its repeat 1. Messages other
  // than pieces carry piece -1 and are counted by kind alone.
  received.send_of_kind =
      static_cast<int>(std::count_if(received_.begin(), received_.end(), [&](const Received& r) {
        return r.kind == received.kind && r.piece == received.piece;
      }));
  received_.push_back(received);
  const std::vector<Reply> replies = script_(*this, received);
  // The message is already in messages_ and received_, so trace() shows it; its answer and the
  // keeping of its text are what is skipped.
  if (replies.size() == 1 && replies[0].text == LOST[0].text) return;
  for (Reply reply : replies) {
    for (std::size_t at; (at = reply.text.find("{id}")) != std::string::npos;)
      reply.text.replace(at, 4, id);
    pending_.push_back({clock_ + reply.delay, reply.text});
  }
  // The server keeps what reached it, whether or not its script answers.
  if (received.kind == 'P') pieces_.try_emplace(received.piece, received.text);
}

void FakeServer::pump() {
  clock_ += PUMP_STEP;
  std::vector<Pending> due;
  std::vector<Pending> later;
  for (Pending& pending : pending_)
    (pending.due <= clock_ ? due : later).push_back(std::move(pending));
  pending_ = std::move(later);
  // Replies due at the same time keep the order in which they were queued.
  std::stable_sort(due.begin(), due.end(),
                   [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (const Pending& pending : due) language_upload::capture(pending.text);
}

std::string FakeServer::trace() const {
  std::string out;
  for (const Received& r : received_) {
    if (!out.empty()) out += ' ';
    out += r.kind;
    if (r.kind == 'P') out += std::to_string(r.piece);
  }
  return out;
}

std::string FakeServer::assembled() const {
  std::string out;
  for (std::int64_t piece = 0; piece < total_; ++piece) {
    const auto found = pieces_.find(piece);
    if (found == pieces_.end()) return "";
    out += found->second;
  }
  return out;
}

}  // namespace language_upload_test
