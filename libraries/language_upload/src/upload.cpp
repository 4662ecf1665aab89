// One upload: begin, the pieces with their recovery passes, end.
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <variant>

#include "language_upload/language_upload.h"
#include "reply_fields.h"

namespace language_upload {

namespace {

// The module's state: one upload at a time per process. The receive loop normally calls
// capture() on the uploading thread, from inside pump(); the lock keeps any other thread safe.
std::mutex state_mutex;
std::deque<std::string> queued_replies;
bool listening_now = false;

constexpr std::string_view ACK_BEGIN = "langupdate_ack begin";
constexpr std::string_view ACK_PART = "langupdate_ack part";
constexpr std::string_view ACK_END = "langupdate_ack end";
constexpr std::string_view REFUSAL = "langupdate_error";
constexpr std::string_view STATUS = "langupdate_status";

// Listening from construction to destruction, with an empty queue at both ends: every way out of
// an upload, an error from a handed-in operation included, leaves the module idle. While another
// upload listens, nothing is claimed and nothing changes: the running upload keeps its queue.
class ListeningGuard {
 public:
  ListeningGuard() {
    const std::lock_guard lock(state_mutex);
    if (listening_now) return;
    queued_replies.clear();
    listening_now = true;
    claimed_ = true;
  }
  ~ListeningGuard() {
    if (!claimed_) return;
    const std::lock_guard lock(state_mutex);
    queued_replies.clear();
    listening_now = false;
  }
  ListeningGuard(const ListeningGuard&) = delete;
  ListeningGuard& operator=(const ListeningGuard&) = delete;

  bool claimed() const { return claimed_; }

 private:
  bool claimed_ = false;
};

std::optional<std::string> take_reply() {
  const std::lock_guard lock(state_mutex);
  if (queued_replies.empty()) return std::nullopt;
  std::string reply = std::move(queued_replies.front());
  queued_replies.pop_front();
  return reply;
}

bool is_refusal(std::string_view reply) { return reply.starts_with(REFUSAL); }

// The piece number an acknowledgement names after the upload id, when it names one.
std::optional<std::int64_t> acknowledged_piece(std::string_view reply) {
  const std::vector<std::string_view> fields = split_fields(reply, 5);
  if (fields.size() < 4) return std::nullopt;
  return parse_count(fields[3]);
}

std::string wall_clock_id() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count());
}

double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

UploadResult failure(std::string reason) { return {false, std::move(reason)}; }

class Upload {
 public:
  Upload(std::string_view text, const SendFunction& send, const PumpFunction& pump, std::string id,
         std::int64_t chunk, const ClockFunction& now, const ProgressFunction& progress)
      : send_(send),
        pump_(pump),
        now_(now),
        progress_(progress),
        id_(std::move(id)),
        packed_(pack(text)) {
    // There is always at least one piece, if only an empty one.
    for (std::size_t at = 0; at == 0 || at < packed_.size();
         at += static_cast<std::size_t>(chunk)) {
      pieces_.push_back(std::string_view(packed_).substr(at, static_cast<std::size_t>(chunk)));
    }
    count_ = static_cast<std::int64_t>(pieces_.size());
  }

  // Runs while the caller holds the module's ListeningGuard.
  UploadResult run() {
    const std::string total = std::to_string(count_);
    std::optional<std::string> reply =
        exchange("langupdate_begin " + id_ + " " + total + " zlib+base64", ACK_BEGIN);
    if (!reply) return failure(std::string(NO_RESPONSE));
    if (is_refusal(*reply)) return failure(refusal_reason(*reply));

    if (std::optional<UploadResult> failed = send_pieces()) return *failed;

    reply = exchange("langupdate_end " + id_, ACK_END);
    if (!reply) return failure(std::string(NO_RESPONSE));
    if (is_refusal(*reply)) return failure(refusal_reason(*reply));
    return {true, ""};
  }

 private:
  // Waits up to the reply time-out for a reply of this upload that begins with `wanted` or is a
  // refusal; other replies are dropped. With `piece`, an acknowledgement naming another piece
  // is dropped too: a late acknowledgement must not confirm a piece that may never have arrived.
  std::optional<std::string> wait(std::string_view wanted, std::optional<std::int64_t> piece = {}) {
    const double deadline = now_() + REPLY_TIMEOUT_SECONDS;
    while (now_() < deadline) {
      pump_();
      while (std::optional<std::string> reply = take_reply()) {
        if (message_session(*reply) != id_) continue;
        if (is_refusal(*reply)) return reply;
        if (!reply->starts_with(wanted)) continue;
        if (piece) {
          const std::optional<std::int64_t> named = acknowledged_piece(*reply);
          if (named && *named != *piece) continue;
        }
        return reply;
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> exchange(const std::string& message, std::string_view wanted) {
    for (int attempt = 0; attempt < PART_ATTEMPTS; ++attempt) {
      send_(message);
      if (std::optional<std::string> reply = wait(wanted)) return reply;
    }
    return std::nullopt;
  }

  std::string piece_message(std::int64_t piece) const {
    std::string message = "langupdate_part " + id_ + " " + std::to_string(piece) + " " +
                          std::to_string(count_) + "\n";
    message.append(pieces_[static_cast<std::size_t>(piece)]);
    return message;
  }

  // Nothing when every piece got through.
  std::optional<UploadResult> send_pieces() {
    std::deque<std::int64_t> outstanding;
    for (std::int64_t piece = 0; piece < count_; ++piece) outstanding.push_back(piece);
    int stalled = 0;
    // An honest server's missing list only shrinks: it can shrink at most n times, with fewer
    // than STALLED_ROUNDS_BEFORE_GIVING_UP stalled passes between, so more passes than that in
    // all mean a server that will never let the upload finish.
    const std::int64_t most_passes = STALLED_ROUNDS_BEFORE_GIVING_UP * (count_ + 1);
    std::int64_t passes = 0;
    while (!outstanding.empty()) {
      const std::int64_t piece = outstanding.front();
      const std::string message = piece_message(piece);
      std::optional<std::string> reply;
      for (int attempt = 0; attempt < PART_ATTEMPTS && !reply; ++attempt) {
        if (progress_) {
          const auto done = count_ - static_cast<std::int64_t>(outstanding.size()) + 1;
          progress_(std::clamp<std::int64_t>(done, 1, count_), count_);
        }
        send_(message);
        reply = wait(ACK_PART, piece);
      }
      if (reply) {
        if (is_refusal(*reply)) return failure(refusal_reason(*reply));
        outstanding.pop_front();
        continue;
      }
      if (++passes > most_passes) return failure(std::string(STALLED));
      const MissingAnswer answer = ask_missing();
      if (std::holds_alternative<std::monostate>(answer)) return failure(std::string(NO_RESPONSE));
      if (const auto* refusal = std::get_if<UploadResult>(&answer)) return *refusal;
      const auto& missing = std::get<std::vector<std::int64_t>>(answer);
      if (missing.size() >= outstanding.size()) {
        if (++stalled >= STALLED_ROUNDS_BEFORE_GIVING_UP) return failure(std::string(STALLED));
      } else {
        stalled = 0;
      }
      outstanding.assign(missing.begin(), missing.end());
    }
    return std::nullopt;
  }

  // No answer, a refusal, or the missing list.
  using MissingAnswer = std::variant<std::monostate, UploadResult, std::vector<std::int64_t>>;

  MissingAnswer ask_missing() {
    for (int attempt = 0; attempt < STATUS_ATTEMPTS; ++attempt) {
      send_("langupdate_status " + id_);
      const std::optional<std::string> reply = wait(STATUS);
      if (!reply) continue;
      if (is_refusal(*reply)) return failure(refusal_reason(*reply));
      return missing_from_status(*reply, count_);
    }
    return std::monostate{};
  }

  const SendFunction& send_;
  const PumpFunction& pump_;
  const ClockFunction& now_;
  const ProgressFunction& progress_;
  const std::string id_;
  const std::string packed_;
  std::vector<std::string_view> pieces_;
  std::int64_t count_ = 0;
};

}  // namespace

void PrintTo(const UploadResult& result, std::ostream* out) {
  *out << (result.success ? "success" : "failure") << " \"" << result.reason << '"';
}

UploadResult upload(std::string_view text, const SendFunction& send, const PumpFunction& pump,
                    std::optional<std::string> session_id, std::int64_t chunk, ClockFunction now,
                    ProgressFunction progress) {
  if (chunk <= 0) {
    throw InvalidChunkSize("the upload piece size must be at least 1 character, not " +
                           std::to_string(chunk));
  }
  // Claimed before anything is packed or sent: a second upload (from inside pump, or from another
  // thread) would empty the running one's queue and stop its listening when it ended.
  const ListeningGuard guard;
  if (!guard.claimed()) return failure(std::string(ALREADY_UPLOADING));
  if (!now) now = monotonic_seconds;
  Upload upload(text, send, pump, session_id ? std::move(*session_id) : wall_clock_id(), chunk, now,
                progress);
  return upload.run();
}

bool capture(std::string_view message) {
  const std::lock_guard lock(state_mutex);
  if (!listening_now) return false;
  if (!message.starts_with("langupdate_ack ") && !message.starts_with("langupdate_error ") &&
      !message.starts_with("langupdate_status ")) {
    return false;
  }
  queued_replies.emplace_back(message);
  return true;
}

bool listening() {
  const std::lock_guard lock(state_mutex);
  return listening_now;
}

std::deque<std::string> _replies() {
  const std::lock_guard lock(state_mutex);
  return queued_replies;
}

}  // namespace language_upload
