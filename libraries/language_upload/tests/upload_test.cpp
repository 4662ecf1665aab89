// The whole upload protocol against an in-process server on a manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fake_server.h"
#include "language_upload/language_upload.h"

namespace {

using language_upload::ALREADY_UPLOADING;
using language_upload::NO_RESPONSE;
using language_upload::REFUSED;
using language_upload::STALLED;
using language_upload::UploadResult;
using language_upload_test::FakeServer;
using language_upload_test::LOST;
using language_upload_test::Received;
using language_upload_test::Reply;

// A language text that packs to about a kilobyte and a half.
std::string language_text() {
  // 7919 shares no factor with 1000, so the 300 lines get distinct keys in scattered order: 0,
  // 919, 838 and so on.
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "line " + std::to_string(i * 7919 % 1000) + "=Zeile é " + std::to_string(i) + "\n";
  return text;
}

// The piece size that cuts the packed text into exactly `pieces` pieces.
std::int64_t chunk_for(std::int64_t pieces) {
  // Rounds the division up, so that no short extra piece is left over. A packed size of 1501 in 2
  // pieces gives (1501 + 1) / 2 = 751, which cuts it into 751 and 750; rounding down to 750 would
  // leave a third piece of one character.
  const auto size = static_cast<std::int64_t>(language_upload::pack(language_text()).size());
  return (size + pieces - 1) / pieces;
}

// Answers as a well-behaved server: every message acknowledged, nothing missing.
std::vector<Reply> acknowledge(const Received& r) {
  // The "{id}" stays in the text for FakeServer::send() to fill in. The status answer ends in a
  // blank, so its fourth field is there but empty and names no missing piece. An unknown kind
  // falls out of the switch and gets no answer.
  switch (r.kind) {
    case 'B':
      return {{"langupdate_ack begin {id}"}};
    case 'P':
      return {{"langupdate_ack part {id} " + std::to_string(r.piece)}};
    case 'S':
      return {{"langupdate_status {id} 0 "}};
    case 'E':
      return {{"langupdate_ack end {id}"}};
  }
  return {};
}

// The tests compare whole results, so a success must also come with an empty reason.
UploadResult success() { return {true, ""}; }
UploadResult failure(std::string_view reason) { return {false, std::string(reason)}; }

// One run of the protocol: the script decides the answers, and the fields after it state what
// upload() must return, send and report. Times are seconds on the server's manual clock, with the
// lower bound included and the upper one not.
struct Scenario {
  const char* label;
  std::int64_t pieces;
  FakeServer::Script script;
  UploadResult result;
  std::string trace;  // the messages the server saw, one letter each
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;  // checked when not empty
  double seconds_at_least = 0;                                  // fake time the upload took
  double seconds_below = 60;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its label instead
// of dumping the bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.label; }

// Scripts can tell a first send from its repeat by send_of_kind, so they need no state of their
// own. In the traces an unanswered begin, piece or end goes out twice in a row, an unanswered
// status query up to three times. The silent server's two begins take 6.0 to 6.6 seconds, about 3
// for one try, with some slack because the clock moves in steps of 0.25.
std::vector<Scenario> scenarios() {
  return {
      {"silent server",
       1,
       [](FakeServer&, const Received&) { return std::vector<Reply>{}; },
       failure(NO_RESPONSE),
       "B B",
       {},
       6.0,
       6.6},
      {"refusal with a reason",
       1,
       [](FakeServer&, const Received&) {
         return std::vector<Reply>{{"langupdate_error {id} file too large"}};
       },
       failure("file too large"),
       "B",
       {}},
      {"refusal without a reason",
       1,
       [](FakeServer&, const Received&) { return std::vector<Reply>{{"langupdate_error {id}"}}; },
       failure(REFUSED),
       "B",
       {}},
      {"refusal of a piece",
       2,
       [](FakeServer&, const Received& r) {
         // The refusal ends the upload at once: piece 0 is not tried again, piece 1 is not sent,
         // and neither is a status query or an end.
         return r.kind == 'P' ? std::vector<Reply>{{"langupdate_error {id} bad piece"}}
                              : acknowledge(r);
       },
       failure("bad piece"),
       "B P0",
       {}},
      {"replies for other uploads are dropped",
       1,
       [](FakeServer&, const Received& r) {
         // The foreign replies arrive at the first pump and the real one half a second later. If
         // the id were not compared, the foreign error would end the upload before its own
         // acknowledgement came. The trace without repeats shows that the wait simply went on.
         std::vector<Reply> replies = {{"langupdate_ack begin 999"},
                                       {"langupdate_error 999 not yours"},
                                       {"langupdate_ack part 999 0"},
                                       {"langupdate_ack end 999"}};
         for (Reply reply : acknowledge(r)) replies.push_back({reply.text, 0.5});
         return replies;
       },
       success(),
       "B P0 E",
       {}},
      {"a piece acknowledged on its second try",
       2,
       [](FakeServer&, const Received& r) {
         // Progress is reported for a repeated send too, which is why {1, 2} stands twice. The
         // time is one unanswered wait of about 3 seconds plus four answered ones of one 0.25
         // step, near 4.0 in all.
         return r.kind == 'P' && r.piece == 0 && r.send_of_kind == 0 ? std::vector<Reply>{}
                                                                     : acknowledge(r);
       },
       success(),
       "B P0 P0 P1 E",
       {{1, 2}, {1, 2}, {2, 2}},
       3.0,
       4.5},
      {"acknowledgements without a piece number",
       2,
       [](FakeServer&, const Received& r) {
         // Without a number the acknowledgement counts for the piece being waited for, so nothing
         // is sent twice.
         return r.kind == 'P' ? std::vector<Reply>{{"langupdate_ack part {id}"}} : acknowledge(r);
       },
       success(),
       "B P0 P1 E",
       {{1, 2}, {2, 2}}},
      {"status names one piece: the server holds the other",
       2,
       [](FakeServer&, const Received& r) {
         // The server keeps piece 0 but stays silent about it, so after two tries the client asks
         // for the status before it goes on to piece 1.
         if (r.kind == 'P' && r.piece == 0) return std::vector<Reply>{};
         // Only piece 1 is listed as missing, so piece 0 counts as delivered although it was not
         // acknowledged. The client sends piece 1 alone, and its progress starts at {2, 2}.
         if (r.kind == 'S') return std::vector<Reply>{{"langupdate_status {id} 1 1"}};
         return acknowledge(r);
       },
       success(),
       "B P0 P0 S P1 E",
       {{1, 2}, {1, 2}, {2, 2}}},
      {"status names every outstanding piece: three stalled passes",
       2,
       [](FakeServer&, const Received& r) {
         if (r.kind == 'P') return std::vector<Reply>{};
         // Both pieces stay missing after a pass, so the list has not become shorter. The third
         // such status in a row ends the upload as stalled. A pass stops at its first
         // unacknowledged piece, so P1 does not appear in the trace.
         if (r.kind == 'S') return std::vector<Reply>{{"langupdate_status {id} 2 0,1"}};
         return acknowledge(r);
       },
       failure(STALLED),
       "B P0 P0 S P0 P0 S P0 P0 S",
       {}},
      {"empty missing list goes to the end",
       1,
       [](FakeServer&, const Received& r) {
         if (r.kind == 'P') return std::vector<Reply>{};
         // The fourth field is a single blank, which trims to an empty list. The server then holds
         // everything, and the end can follow without an acknowledgement of piece 0.
         if (r.kind == 'S') return std::vector<Reply>{{"langupdate_status {id} 0  "}};
         return acknowledge(r);
       },
       success(),
       "B P0 P0 S E",
       {}},
      {"status without a fourth field goes to the end",
       1,
       [](FakeServer&, const Received& r) {
         if (r.kind == 'P') return std::vector<Reply>{};
         // A missing fourth field is read like an empty one: nothing is outstanding.
         if (r.kind == 'S') return std::vector<Reply>{{"langupdate_status {id} 0"}};
         return acknowledge(r);
       },
       success(),
       "B P0 P0 S E",
       {}},
      {"bad and repeated entries of the missing list are skipped",
       3,
       [](FakeServer&, const Received& r) {
         // Stays silent for the first two sends of piece 0 only; the third, which the status asks
         // for, is acknowledged.
         if (r.kind == 'P' && r.piece == 0 && r.send_of_kind < 2) return std::vector<Reply>{};
         // Of the entries, x, -1, 0x1 and the empty one are not plain digits, 7 is not below the
         // total of 3, and the later 2s are repeats. With three pieces left, progress starts again
         // at 1 for piece 2 and reaches 3 at piece 0.
         if (r.kind == 'S')
           return std::vector<Reply>{{"langupdate_status {id} x  2 ,x,7,-1,2,0x1,,1,2,0"}};
         return acknowledge(r);
       },
       // Read as 2, 1, 0: with its repeats the list would have pushed the progress below 1.
       success(),
       "B P0 P0 S P2 P1 P0 E",
       {{1, 3}, {1, 3}, {1, 3}, {2, 3}, {3, 3}}},
      {"status queries time out, then an answer",
       1,
       [](FakeServer&, const Received& r) {
         if (r.kind == 'P') return std::vector<Reply>{};
         // Silent for the queries numbered 0 and 1; the third and last try gets the answer.
         if (r.kind == 'S' && r.send_of_kind < 2) return std::vector<Reply>{};
         if (r.kind == 'S') return std::vector<Reply>{{"langupdate_status {id} 0 "}};
         return acknowledge(r);
       },
       success(),
       "B P0 P0 S S S E",
       {}},
      {"no answer to any status query",
       1,
       [](FakeServer&, const Received& r) {
         // Five waits run out, two for the piece and three for the status. At about 3 seconds each
         // that is 15, and the begin and the clock steps add the rest below 16.5.
         return r.kind == 'P' || r.kind == 'S' ? std::vector<Reply>{} : acknowledge(r);
       },
       failure(NO_RESPONSE),
       "B P0 P0 S S S",
       {},
       15.0,
       16.5},
      {"a refused status query",
       1,
       [](FakeServer&, const Received& r) {
         if (r.kind == 'P') return std::vector<Reply>{};
         // An error ends a status wait just as it ends the wait for a piece, so the query is not
         // repeated and its reason is passed on.
         if (r.kind == 'S') return std::vector<Reply>{{"langupdate_error {id} gone"}};
         return acknowledge(r);
       },
       failure("gone"),
       "B P0 P0 S",
       {}},
      {"a late piece acknowledgement during a status wait is dropped",
       1,
       [](FakeServer&, const Received& r) {
         if (r.kind == 'P' && r.send_of_kind == 0) return std::vector<Reply>{};
         // The delay of 3.5 seconds outlasts the second try's wait, so this acknowledgement turns
         // up while the client is waiting for the status.
         if (r.kind == 'P' && r.send_of_kind == 1)
           return std::vector<Reply>{{"langupdate_ack part {id} 0", 3.5}};
         // The immediate acknowledgement has the right id but is no answer to a status query. The
         // real answer comes half a second later and still lists piece 0, so the client must send
         // it a third time, which acknowledge() then confirms.
         if (r.kind == 'S')
           return std::vector<Reply>{{"langupdate_ack part {id} 0"},
                                     {"langupdate_status {id} 0 0", 0.5}};
         return acknowledge(r);
       },
       success(),
       "B P0 P0 S P0 E",
       {}},
      {"a late acknowledgement of one piece does not confirm the next",
       2,
       [](FakeServer&, const Received& r) {
         // Piece 0 is acknowledged too late for its first wait, so that acknowledgement arrives
         // during the second try, and the second try's own acknowledgement while piece 1 waits.
         // Piece 1's first send is lost on the way.
         if (r.kind == 'P' && r.piece == 0) {
           // With a wait of about 3 seconds, the first acknowledgement lands some 0.5 seconds into
           // the second try and completes piece 0. The second lands 2.0 seconds after that try was
           // sent, when piece 1 has been waiting for about 1.5.
           return std::vector<Reply>{
               {"langupdate_ack part {id} 0", r.send_of_kind == 0 ? 3.5 : 2.0}};
         }
         // A lost piece is not kept by the server. If the spare acknowledgement of piece 0
         // confirmed piece 1, the client would go on to the end, assembled() would be empty, and
         // the check on successful uploads would fail.
         if (r.kind == 'P' && r.piece == 1 && r.send_of_kind == 0) return LOST;
         return acknowledge(r);
       },
       success(),
       "B P0 P0 P1 P1 E",
       {}},
      {"a refused end",
       1,
       [](FakeServer&, const Received& r) {
         // All pieces are delivered by now, yet the result is still a failure: the server has the
         // last word at the end.
         return r.kind == 'E' ? std::vector<Reply>{{"langupdate_error {id} checksum"}}
                              : acknowledge(r);
       },
       failure("checksum"),
       "B P0 E",
       {}},
      {"the end acknowledged on its second try",
       1,
       [](FakeServer&, const Received& r) {
         // An unanswered end is repeated like a begin or a piece, without a status query in
         // between.
         return r.kind == 'E' && r.send_of_kind == 0 ? std::vector<Reply>{} : acknowledge(r);
       },
       success(),
       "B P0 E E",
       {}},
      {"an acknowledgement of the wrong kind does not end a wait",
       1,
       [](FakeServer&, const Received& r) {
         // The first reply has the right id and the wrong kind. The begin acknowledgement follows
         // after one second, well within the wait, so the trace must hold a single B. Taking the
         // first reply for an answer would show up in the elapsed time only, not in the trace.
         if (r.kind == 'B')
           return std::vector<Reply>{{"langupdate_ack end {id}"},
                                     {"langupdate_ack begin {id}", 1.0}};
         return acknowledge(r);
       },
       success(),
       "B P0 E",
       {}},
  };
}

class UploadScenario : public ::testing::TestWithParam<Scenario> {};

// Runs one scenario with the fake server as the caller's connection, receive loop and clock. Time
// passes only when upload() calls pump, so a wait that did not pump would never run out.
TEST_P(UploadScenario, EndsAsTheServerDecides) {
  const Scenario& scenario = GetParam();
  FakeServer server(scenario.script);
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  const std::string text = language_text();
  // The manual clock does not start at zero, so elapsed time is taken as a difference.
  const double start = server.now();
  const UploadResult result = language_upload::upload(
      text, [&](const std::string& message) { server.send(message); },
      [&] {
        // Replies are accepted only while the module listens, so it must be listening whenever the
        // receive loop runs.
        EXPECT_TRUE(language_upload::listening());
        server.pump();
      },
      "4711", chunk_for(scenario.pieces), [&] { return server.now(); },
      [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); });

  EXPECT_EQ(result, scenario.result);
  EXPECT_EQ(server.trace(), scenario.trace);
  // Confirms that chunk_for() cut the text as the scenario assumes. It is an assertion because the
  // traces and progress pairs mean nothing for another number of pieces.
  ASSERT_EQ(server.total_pieces(), scenario.pieces);
  if (!scenario.progress.empty()) {
    EXPECT_EQ(progress, scenario.progress);
  }
  // Holds for scenarios without a progress list too: the count includes the piece being sent, so
  // it starts at 1 and does not pass the total.
  for (const auto& [done, total] : progress) {
    EXPECT_GE(done, 1);
    EXPECT_LE(done, total);
  }
  EXPECT_GE(server.now() - start, scenario.seconds_at_least);
  EXPECT_LT(server.now() - start, scenario.seconds_below);
  // Success is reported only when the server holds the whole packed text.
  if (result.success) {
    // Compares the joined pieces with a fresh packing of the same text, which catches a piece that
    // was skipped, cut wrongly or put in the wrong place.
    EXPECT_EQ(server.assembled(), language_upload::pack(text));
  }
  // The listening flag and the reply queue outlive a call, so a leftover here would leak into the
  // next upload.
  EXPECT_FALSE(language_upload::listening());
  EXPECT_TRUE(language_upload::_replies().empty());
}

INSTANTIATE_TEST_SUITE_P(Server, UploadScenario, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and needs them to be unique. "silent server" becomes "silent_server",
                           // so two labels must differ in more than their punctuation.
                           std::string name = info.param.label;
                           for (char& c : name) {
                             // The cast is needed because isalnum() is undefined for negative
                             // values, which a plain char can hold.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(Upload, WireMessagesAreExact) {
  FakeServer server([](FakeServer&, const Received& r) { return acknowledge(r); });
  const std::string text = language_text();
  const std::string packed = language_upload::pack(text);
  const std::int64_t chunk = chunk_for(2);
  const UploadResult result = language_upload::upload(
      text, [&](const std::string& m) { server.send(m); }, [&] { server.pump(); }, "123", chunk,
      [&] { return server.now(); });
  EXPECT_EQ(result, success());
  // Pins the number and order of the messages as well as their text. Pieces are numbered from 0,
  // the total is repeated in their header, and the packed text begins right after the line feed;
  // the last piece takes whatever remains.
  EXPECT_THAT(server.messages(),
              ::testing::ElementsAre("langupdate_begin 123 2 zlib+base64",
                                     "langupdate_part 123 0 2\n" + packed.substr(0, chunk),
                                     "langupdate_part 123 1 2\n" + packed.substr(chunk),
                                     "langupdate_end 123"));
}

TEST(Upload, WithoutAnIdTheWallClockNamesTheUpload) {
  FakeServer server([](FakeServer&, const Received& r) { return acknowledge(r); });
  // Taken before the upload, in microseconds since the epoch, as a lower bound for the id. The
  // server's manual clock starts at 1000 seconds, so an id drawn from the clock argument would
  // fall far below it.
  const auto before = std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  language_upload::upload(
      "a=b", [&](const std::string& m) { server.send(m); }, [&] { server.pump(); }, std::nullopt,
      language_upload::CHUNK_CHARACTERS, [&] { return server.now(); });
  // message_session() returns the second field for anything but an acknowledgement, so it reads
  // the id of a begin message as well.
  const std::string id = language_upload::message_session(server.messages().at(0));
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
  EXPECT_GE(std::stoll(id), before);
  EXPECT_EQ(server.trace(), "B P0 E");
}

// A server whose missing lists alternate between longer and shorter ones resets the stall count
// at every other pass; the passes are bounded all the same.
TEST(Upload, AlternatingMissingListsCannotHoldTheCallerForever) {
  FakeServer server([](FakeServer&, const Received& r) {
    if (r.kind == 'P') return std::vector<Reply>{};
    if (r.kind == 'S') {
      // Even-numbered queries report one missing piece and odd ones two, so the list goes 1, 2, 1,
      // 2 and every other answer looks like progress although no piece is ever acknowledged.
      return std::vector<Reply>{{r.send_of_kind % 2 == 0 ? "langupdate_status {id} 1 0"
                                                         : "langupdate_status {id} 2 0,1"}};
    }
    return acknowledge(r);
  });
  const UploadResult result = language_upload::upload(
      language_text(), [&](const std::string& m) { server.send(m); }, [&] { server.pump(); }, "9",
      chunk_for(2), [&] { return server.now(); });
  EXPECT_EQ(result, failure(STALLED));
  const std::string trace = server.trace();
  // Three passes for every piece and one more round: 3 * (2 + 1).
  EXPECT_EQ(std::count(trace.begin(), trace.end(), 'S'), 9);
}

TEST(Upload, PieceSizeBelowOneIsRefusedBeforeAnythingIsSent) {
  for (const std::int64_t chunk : {0, -1, -200000}) {
    int sent = 0;
    // The empty pump and the clock left out do not matter, since the size is checked before any
    // wait. The module must not be left listening either, or later uploads would be turned away.
    EXPECT_THROW(language_upload::upload(
                     "text", [&](const std::string&) { ++sent; }, [] {}, "1", chunk),
                 language_upload::InvalidChunkSize);
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(language_upload::listening());
  }
}

// The game may start another upload while one waits: from inside pump, or on another thread. The
// second one is refused before it sends anything, and the first goes on as if it had not come.
TEST(Upload, ASecondUploadWhileOneRunsIsRefusedAndTheFirstGoesOn) {
  struct Case {
    const char* label;
    bool on_another_thread;
  };
  for (const Case& c : {Case{"nested in pump", false}, Case{"on another thread", true}}) {
    SCOPED_TRACE(c.label);
    FakeServer server([](FakeServer&, const Received& r) { return acknowledge(r); });
    int second_sent = 0;
    double second_clock = 0;
    // Stays empty until the second upload has returned, so it also tells the pump below whether
    // that upload still has to be started.
    std::optional<UploadResult> second;
    auto start_second = [&] {
      second = language_upload::upload(
          "x=y", [&](const std::string&) { ++second_sent; }, [] {}, "2",
          language_upload::CHUNK_CHARACTERS, [&] { return second_clock += 1.0; });
    };
    const UploadResult first = language_upload::upload(
        language_text(), [&](const std::string& m) { server.send(m); },
        [&] {
          if (!second) {
            if (c.on_another_thread) {
              // Joined at once, so the first upload is still in its pump while the second runs,
              // and the captured variables are not touched by two threads at a time.
              std::thread(start_second).join();
            } else {
              start_second();
            }
          }
          server.pump();
        },
        "1", chunk_for(2), [&] { return server.now(); });

    // An empty optional does not equal a result, so this also proves that the second upload was
    // attempted.
    EXPECT_EQ(second, failure(ALREADY_UPLOADING));
    EXPECT_EQ(second_sent, 0);
    EXPECT_EQ(first, success());
    // A trace without repeats shows that the first upload lost no reply to the second one.
    EXPECT_EQ(server.trace(), "B P0 P1 E");
    EXPECT_FALSE(language_upload::listening());
  }
}

TEST(Upload, ErrorsOfTheCallersOperationsLeaveTheModuleIdle) {
  // A type of its own makes sure that the exception thrown in the pump passes through upload()
  // unchanged, not wrapped or replaced by another runtime_error.
  struct PumpFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  FakeServer server([](FakeServer&, const Received& r) { return acknowledge(r); });
  int pumps = 0;
  EXPECT_THROW(language_upload::upload(
                   language_text(), [&](const std::string& m) { server.send(m); },
                   [&] {
                     server.pump();
                     // A reply is waiting in the queue when the pump fails.
                     ASSERT_TRUE(language_upload::capture("langupdate_status 1 0 0"));
                     // The first pump acknowledges the begin, so the throw comes in the second,
                     // while piece 0 waits. The queue then holds replies that nobody will read,
                     // and leaving upload() has to clear them.
                     if (++pumps == 2) throw PumpFailure("window closed");
                   },
                   "1", chunk_for(2), [&] { return server.now(); }),
               PumpFailure);
  EXPECT_FALSE(language_upload::listening());
  EXPECT_TRUE(language_upload::_replies().empty());

  // Here the very first message fails, before any pump, and the module must be idle again all the
  // same.
  EXPECT_THROW(language_upload::upload(
                   "text", [](const std::string&) { throw std::runtime_error("connection lost"); },
                   [] {}, "1"),
               std::runtime_error);
  EXPECT_FALSE(language_upload::listening());
}

TEST(Capture, TakesOnlyReplyTextsAndOnlyDuringAnUpload) {
  // With no upload running, even a well-formed reply is refused and not queued.
  EXPECT_FALSE(language_upload::capture("langupdate_ack begin 1"));
  EXPECT_TRUE(language_upload::_replies().empty());

  std::vector<std::pair<std::string, bool>> taken;
  FakeServer server([](FakeServer&, const Received& r) { return acknowledge(r); });
  language_upload::upload(
      "a=b", [&](const std::string& m) { server.send(m); },
      [&] {
        // These texts are offered at every pump. Those that are taken carry another id or none, so
        // they are dropped and do not disturb the upload named 1.
        for (const char* message :
             {"langupdate_ack", "langupdate_ack ", "langupdate_error 5", "langupdate_status 5 0 1",
              "langupdate_statusx 5", "chat hello", "LANGUPDATE_ACK begin 5", ""}) {
          taken.emplace_back(message, language_upload::capture(message));
        }
        server.pump();
      },
      "1", language_upload::CHUNK_CHARACTERS, [&] { return server.now(); });
  ASSERT_GE(taken.size(), 8u);
  // The pump runs once per wait and adds eight entries each time, so only the first round is
  // compared. The assertion above keeps the range inside the vector.
  const std::vector<std::pair<std::string, bool>> first_pass(taken.begin(), taken.begin() + 8);
  // A reply is known by its lower-case first word followed by a blank. The bare word is refused,
  // the word with a blank is taken even without an id, and a longer word such as
  // "langupdate_statusx" does not match.
  EXPECT_THAT(first_pass, ::testing::ElementsAre(::testing::Pair("langupdate_ack", false),
                                                 ::testing::Pair("langupdate_ack ", true),
                                                 ::testing::Pair("langupdate_error 5", true),
                                                 ::testing::Pair("langupdate_status 5 0 1", true),
                                                 ::testing::Pair("langupdate_statusx 5", false),
                                                 ::testing::Pair("chat hello", false),
                                                 ::testing::Pair("LANGUPDATE_ACK begin 5", false),
                                                 ::testing::Pair("", false)));
  // The upload has returned, so a reply that comes late goes back to the caller as not taken.
  EXPECT_FALSE(language_upload::capture("langupdate_ack end 1"));
}

}  // namespace
