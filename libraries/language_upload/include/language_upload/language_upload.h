#pragma once
// Sends the whole text of a language file to the game server over the game's own connection,
// which stops delivering after roughly half a megabyte in total without reporting it. The text
// is packed (UTF-8, zlib level 9, base64) and sent in large pieces that the server acknowledges
// one by one; when acknowledgements stop, the server is asked which pieces it lacks and only
// those are sent again.
//
// The caller hands in the means to send a message, to run one pass of the game's loop (which
// must serve the network, so that replies reach capture(), and the window's events), a
// monotonic clock in seconds and an optional progress report. One upload runs at a time per
// process: one started while another runs (from inside pump, or on another thread) fails with
// ALREADY_UPLOADING before it sends anything, and the running one goes on. upload() blocks its
// caller until the upload ends and returns a result, whatever the server does. Errors raised by the
// handed-in operations reach the caller; either way listening stops and the reply queue is emptied
// first.
//
// Beyond the plain protocol: a piece acknowledgement that names a piece number confirms only that
// piece; repeats in the server's missing list are dropped (the first wins), so progress stays
// within 1..n; recovery passes are bounded in all, so a server whose missing lists keep changing
// cannot hold the caller forever; a piece size below 1 raises InvalidChunkSize.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/export.h"
#include "language_upload/errors.h"

TARNWICK_EXPORT_BEGIN
namespace language_upload {

inline constexpr std::int64_t CHUNK_CHARACTERS = 200000;
inline constexpr double REPLY_TIMEOUT_SECONDS = 3.0;
inline constexpr int PART_ATTEMPTS = 2;
inline constexpr int STATUS_ATTEMPTS = 3;
inline constexpr int STALLED_ROUNDS_BEFORE_GIVING_UP = 3;

// The failure reasons of the upload itself; a refusal carries the server's own reason.
inline constexpr std::string_view NO_RESPONSE = "no response from the server";
inline constexpr std::string_view REFUSED = "the server refused the upload";
inline constexpr std::string_view STALLED = "the upload stopped going through";
inline constexpr std::string_view ALREADY_UPLOADING = "another language upload is already running";

// Success with an empty reason, or failure with its reason.
struct UploadResult {
  bool success = false;
  std::string reason;
  friend bool operator==(const UploadResult&, const UploadResult&) = default;
};
void PrintTo(const UploadResult& result, std::ostream* out);

using SendFunction = std::function<void(const std::string& message)>;
using PumpFunction = std::function<void()>;
using ClockFunction = std::function<double()>;
using ProgressFunction = std::function<void(std::int64_t done, std::int64_t total)>;

// Uploads `text`. Without `session_id` the upload id is the wall-clock time in whole
// microseconds since the Unix epoch; without `now` a monotonic clock serves.
UploadResult upload(std::string_view text, const SendFunction& send, const PumpFunction& pump,
                    std::optional<std::string> session_id = std::nullopt,
                    std::int64_t chunk = CHUNK_CHARACTERS, ClockFunction now = {},
                    ProgressFunction progress = {});

// For the game's receive loop, with every incoming text message: while an upload runs, a reply
// that begins with "langupdate_ack ", "langupdate_error " or "langupdate_status " is queued for
// it and true returned (the caller must not process it further); otherwise false, and nothing
// changes.
bool capture(std::string_view message);
// True while an upload runs.
bool listening();
// The replies captured and not yet read, oldest first (a copy; for inspection).
std::deque<std::string> _replies();

// The packed text: zlib (RFC 1950, level 9) of the text's bytes, then base64 (standard
// alphabet, padded, no line breaks).
std::string pack(std::string_view text);

// The piece numbers a status reply names as missing, in the server's order, each below
// `total_parts` and each once; empty when the reply has no list.
std::vector<std::int64_t> missing_from_status(std::string_view reply, std::int64_t total_parts);
// The upload id a reply names; empty when it names none.
std::string message_session(std::string_view reply);
// The reason a refusal gives, or the general refusal text when it gives none.
std::string refusal_reason(std::string_view reply);

}  // namespace language_upload
TARNWICK_EXPORT_END
